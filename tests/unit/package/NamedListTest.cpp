/*
 * Checks a linked list of named items that owns what is put into it: placement, search by name,
 * unlinking and reference counts. Adding an item hands it to the list, which destroys it on Clear,
 * in its own destructor or through Release. Unlink gives the item back to the caller, who must
 * delete it or add it again. Counted items make each destruction visible, and Names() joins the
 * names into one string for comparing the order.
 */
#include "package/NamedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts destructions, so the tests see when the list destroys an item.
struct CCountedItem : CNamedItem {
    // The counter belongs to the test and must outlive the item. The tests declare it before the
    // list, so it is still there when the list's destructor runs.
    CCountedItem(const std::string& name, int* destroyed) : CNamedItem(name), m_destroyed(destroyed) {}
    ~CCountedItem() override { ++*m_destroyed; }
    int* m_destroyed;
};

std::string Names(const CNamedList& list)
{
    std::string names;
    for (const CNamedItem* at = list.First(); at; at = at->Next())
        names += (names.empty() ? "" : " ") + at->Name();
    return names;
}

} // namespace

TEST(NamedList, Placement)
{
    CNamedList list;
    CNamedItem* b = new CNamedItem("b");
    list.AddEnd(b);
    list.AddFront(new CNamedItem("a"));
    CNamedItem* d = new CNamedItem("d");
    list.AddEnd(d);
    // The list grows as b, then a b, a b d, a b c d, a b c d e, and last 0 in front. Inserting
    // before First() must move the head of the list.
    EXPECT_TRUE(list.InsertBefore(new CNamedItem("c"), d));
    EXPECT_TRUE(list.InsertAfter(new CNamedItem("e"), d));
    EXPECT_TRUE(list.InsertBefore(new CNamedItem("0"), list.First()));
    EXPECT_EQ(Names(list), "0 a b c d e");
    EXPECT_EQ(list.Count(), 6);

    CNamedList other;
    CNamedItem* stray = new CNamedItem("stray");
    // A refused insertion does not take the item over, so the test still owns `stray` and deletes
    // it below.
    EXPECT_FALSE(list.InsertBefore(stray, nullptr));
    other.AddEnd(new CNamedItem("elsewhere"));
    EXPECT_FALSE(list.InsertAfter(stray, other.First())) << "the anchor must be in this list";
    delete stray;

    EXPECT_EQ(list.IndexOf(b), 2);
    EXPECT_EQ(list.IndexOf(other.First()), -1);
    EXPECT_EQ(list.At(0)->Name(), "0");
    EXPECT_EQ(list.At(5)->Name(), "e");
    EXPECT_EQ(list.At(6), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);
}

TEST(NamedList, FindIgnoresCaseAndCopiesTheName)
{
    CNamedList list;
    std::string name = "Water.wav";
    list.AddEnd(new CNamedItem(name));
    list.AddEnd(new CNamedItem("WATER.WAV"));
    // Changes the caller's string after the item was made from it.
    name[0] = 'X';
    EXPECT_EQ(list.First()->Name(), "Water.wav") << "the item keeps its own copy";
    EXPECT_EQ(list.Find("water.WAV"), list.First()) << "the first match";
    // Names must match over their full length; a beginning is not enough.
    EXPECT_EQ(list.Find("Water.wa"), nullptr);
    EXPECT_EQ(list.Find(""), nullptr);
}

TEST(NamedList, UnlinkAndClear)
{
    int destroyed = 0;
    CNamedList list;
    CNamedItem* first = new CCountedItem("first", &destroyed);
    CNamedItem* middle = new CCountedItem("middle", &destroyed);
    CNamedItem* last = new CCountedItem("last", &destroyed);
    list.AddEnd(first);
    list.AddEnd(middle);
    list.AddEnd(last);
    EXPECT_TRUE(list.Unlink(middle));
    EXPECT_FALSE(list.Unlink(middle));
    EXPECT_EQ(Names(list), "first last");
    // Unlinking also clears the item's own link, so it no longer points into the list.
    EXPECT_EQ(middle->Next(), nullptr);
    EXPECT_TRUE(list.Unlink(first));
    EXPECT_EQ(Names(list), "last");
    list.AddEnd(middle); // an unlinked item can be put back
    EXPECT_EQ(Names(list), "last middle");
    EXPECT_EQ(destroyed, 0);
    // `first` was unlinked above and belongs to the test. Deleting it while it was still in the
    // list would leave a dangling link.
    delete first;
    EXPECT_EQ(destroyed, 1);
    // Destroys the two items still in the list, last and middle, which takes the counter from 1 to
    // 3.
    list.Clear();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
    {
        CNamedList scoped;
        scoped.AddEnd(new CCountedItem("scoped", &destroyed));
    }
    EXPECT_EQ(destroyed, 4) << "the list's destructor destroys its items";
}

// The list's own reference counts as 1. Release lowers the count, and when only the list's
// reference would remain, it unlinks and destroys the item. With one user the count goes from 2
// straight to destruction; with two it drops from 3 to 2 and the item stays findable.
TEST(NamedList, ReleaseRule)
{
    // count on entry -> references left, or destroyed (-1)
    struct {
        int users;   // AddRef calls after insertion (the list gives 1)
        int count;   // expected count right after the AddRefs
        int afterOne; // after one Release
    } const cases[] = {
        {0, 1, -1}, // only the list's reference: destroyed
        {1, 2, -1}, // the list's and one user's: destroyed together
        {2, 3, 2},
        {5, 6, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users);
        int destroyed = 0;
        CNamedList list;
        CNamedItem* item = new CCountedItem("tex", &destroyed);
        list.AddEnd(item);
        for (int i = 0; i < c.users; ++i)
            item->AddRef();
        EXPECT_EQ(item->RefCount(), c.count);
        list.Release(item);
        // The item is gone in this case, so only the counter and the list may be looked at, not
        // `item` itself.
        if (c.afterOne < 0) {
            EXPECT_EQ(destroyed, 1);
            EXPECT_EQ(list.Count(), 0);
        } else {
            EXPECT_EQ(destroyed, 0);
            EXPECT_EQ(item->RefCount(), c.afterOne);
            EXPECT_EQ(list.Find("tex"), item);
        }
    }
    int destroyed = 0;
    CNamedList list;
    CNamedList other;
    CNamedItem* elsewhere = new CCountedItem("elsewhere", &destroyed);
    other.AddEnd(elsewhere);
    // The item's count is 1, which would destroy it in its own list. Release must first see that
    // it is not in this one.
    list.Release(elsewhere);
    list.Release(nullptr);
    EXPECT_EQ(destroyed, 0) << "an item of another list is left alone";
}
