/*
 * Keeps a singly linked chain in which insertions go through Link and the removal of a single item
 * through Unlink, so that the head, the linked flag and the count change together. Items have no
 * back pointer, so Previous walks from the head to find the neighbour to patch, which also shows
 * whether the item belongs to this list.
 */
#include "package/NamedList.h"

#include "package/TextCompare.h"

#include <cassert>

void CNamedList::Link(CNamedItem* item, CNamedItem* previous)
{
    assert(item && !item->m_linked);
    if (previous) {
        item->m_next = previous->m_next;
        previous->m_next = item;
    } else {
        item->m_next = m_first;
        m_first = item;
    }
    item->m_linked = true;
    // This is the list's own reference. It replaces whatever count the item had, so AddRef belongs
    // after the insertion.
    item->m_refCount = 1;
    ++m_count;
}

// The separate flag is needed because null is also the answer for the first item. A null item is
// never found.
CNamedItem* CNamedList::Previous(const CNamedItem* item, bool* found) const
{
    CNamedItem* previous = nullptr;
    for (CNamedItem* at = m_first; at; previous = at, at = at->m_next) {
        if (at == item) {
            *found = true;
            return previous;
        }
    }
    *found = false;
    return nullptr;
}

void CNamedList::AddFront(CNamedItem* item)
{
    Link(item, nullptr);
}

void CNamedList::AddEnd(CNamedItem* item)
{
    CNamedItem* last = m_first;
    while (last && last->m_next)
        last = last->m_next;
    Link(item, last);
}

bool CNamedList::InsertBefore(CNamedItem* item, CNamedItem* where)
{
    bool found = false;
    CNamedItem* previous = Previous(where, &found);
    if (!found || !where)
        return false;
    Link(item, previous);
    return true;
}

bool CNamedList::InsertAfter(CNamedItem* item, CNamedItem* where)
{
    bool found = false;
    Previous(where, &found);
    if (!found || !where)
        return false;
    Link(item, where);
    return true;
}

CNamedItem* CNamedList::Find(const std::string& name) const
{
    for (CNamedItem* at = m_first; at; at = at->m_next) {
        if (EqualNoCase(at->m_name, name))
            return at;
    }
    return nullptr;
}

int CNamedList::IndexOf(const CNamedItem* item) const
{
    int index = 0;
    for (const CNamedItem* at = m_first; at; at = at->m_next, ++index) {
        if (at == item)
            return index;
    }
    return -1;
}

CNamedItem* CNamedList::At(int index) const
{
    if (index < 0)
        return nullptr;
    CNamedItem* at = m_first;
    while (at && index-- > 0)
        at = at->m_next;
    return at;
}

bool CNamedList::Unlink(CNamedItem* item)
{
    bool found = false;
    CNamedItem* previous = Previous(item, &found);
    if (!found || !item)
        return false;
    if (previous)
        previous->m_next = item->m_next;
    else
        m_first = item->m_next;
    item->m_next = nullptr;
    item->m_linked = false;
    --m_count;
    return true;
}

void CNamedList::Release(CNamedItem* item)
{
    if (!item || IndexOf(item) < 0)
        return;
    // After insertion and two AddRef calls the count is 3: the first Release lowers it to 2, the
    // second destroys the item.
    if (item->m_refCount > 2) {
        --item->m_refCount;
        return;
    }
    Unlink(item);
    delete item;
}

void CNamedList::Clear()
{
    CNamedItem* at = m_first;
    m_first = nullptr;
    m_count = 0;
    while (at) {
        // The link must be read before the item is deleted.
        CNamedItem* next = at->m_next;
        delete at;
        at = next;
    }
}
