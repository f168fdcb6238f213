#pragma once
// CNamedItem / CNamedList: the program's singly linked list of named, reference-counted objects (sounds,
// textures, tank meshes, music tracks, file-search results).
//
// Ownership: the list owns its items. Putting an item into the list gives it one reference; every user
// that keeps the item adds one with AddRef. Release(item) decrements while the count is above 2 and
// otherwise unlinks and destroys the item, so the list's own reference and the last user's go together.
// Clear and the list's destructor destroy every item. Items are destroyed through the virtual destructor,
// so sounds, textures and meshes derive from CNamedItem.
#include <string>

class CNamedItem {
public:
    explicit CNamedItem(const std::string& name) : m_name(name) {}
    virtual ~CNamedItem() = default;
    CNamedItem(const CNamedItem&) = delete;
    CNamedItem& operator=(const CNamedItem&) = delete;

    const std::string& Name() const { return m_name; }
    int RefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    CNamedItem* Next() const { return m_next; }

private:
    friend class CNamedList;
    std::string m_name; // a copy; compared ignoring case
    int m_refCount = 0;
    CNamedItem* m_next = nullptr;
    bool m_linked = false;
};

class CNamedList {
public:
    CNamedList() = default;
    ~CNamedList() { Clear(); }
    CNamedList(const CNamedList&) = delete;
    CNamedList& operator=(const CNamedList&) = delete;

    // Each insertion takes ownership of an item that is in no list and gives it one reference.
    void AddFront(CNamedItem* item);
    void AddEnd(CNamedItem* item);
    // Before/after `where`, which must be in this list; false (the item is not taken) otherwise.
    bool InsertBefore(CNamedItem* item, CNamedItem* where);
    bool InsertAfter(CNamedItem* item, CNamedItem* where);

    // The first item whose name equals `name` ignoring case, or null.
    CNamedItem* Find(const std::string& name) const;
    // Position of the item from 0, or -1 when it is not in this list.
    int IndexOf(const CNamedItem* item) const;
    // The item at `index` from 0, or null.
    CNamedItem* At(int index) const;

    CNamedItem* First() const { return m_first; }
    int Count() const { return m_count; }

    // Takes the item out of the list without destroying it; the caller owns it. False if not in this list.
    bool Unlink(CNamedItem* item);
    // The release rule above. Ignores an item that is not in this list.
    void Release(CNamedItem* item);
    // Destroys every item.
    void Clear();

private:
    void Link(CNamedItem* item, CNamedItem* previous);
    CNamedItem* Previous(const CNamedItem* item, bool* found) const;

    CNamedItem* m_first = nullptr;
    int m_count = 0;
};
