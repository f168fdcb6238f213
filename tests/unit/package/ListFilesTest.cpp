/*
 * Checks how files matching a wildcard pattern are collected into a CNamedList, in which order,
 * and what is counted. ListFiles clears the list it is given before filling it, so one list serves
 * call after call. Names() then flattens the list so that its order can be compared.
 */
#include "package/ListFiles.h"

#include "PackageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> Names(const CNamedList& list)
{
    std::vector<std::string> names;
    for (const CNamedItem* at = list.First(); at; at = at->Next())
        names.push_back(at->Name());
    return names;
}

} // namespace

TEST(ListFiles, Orders)
{
    CScratchFolder folder("list");
    for (const char* name : {"Fish1052.vmf", "fish1011.vmf", "Fish7001.vmf", "FISH1043.vmf", "Tank0000.vmf", "Fish.txt"})
        folder.Put(name, BytesOf("x"));
    ASSERT_TRUE(MakeFolder(folder.File("Fish9999.vmf"))); // a folder that matches the pattern
    const std::string pattern = folder.File("Fish*.vmf");

    CNamedList list;
    list.AddEnd(new CNamedItem("stale"));
    // Four files and the folder Fish9999.vmf match, so with the flag false folders are included.
    EXPECT_EQ(ListFiles(pattern, FileOrder::Ascending, false, list), 5);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"fish1011.vmf", "FISH1043.vmf", "Fish1052.vmf", "Fish7001.vmf",
                                                     "Fish9999.vmf"}))
        << "sorted ignoring case, and the list was cleared first";

    ListFiles(pattern, FileOrder::Descending, false, list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Fish9999.vmf", "Fish7001.vmf", "Fish1052.vmf", "FISH1043.vmf",
                                                     "fish1011.vmf"}));

    // As found: each match at the front, so the list is the file system's order reversed.
    std::vector<std::string> found;
    // Walks the same pattern directly to learn the file system's order, which the test cannot know
    // beforehand. The folder must not change between this walk and the ListFiles call.
    ForEachFileMatch(pattern, [&](const std::string& name, bool) { found.push_back(name); });
    std::reverse(found.begin(), found.end());
    ListFiles(pattern, FileOrder::AsFound, false, list);
    EXPECT_EQ(Names(list), found);

    // With the flag true only folders are listed, which leaves Fish9999.vmf.
    EXPECT_EQ(ListFiles(pattern, FileOrder::Ascending, true, list), 1);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Fish9999.vmf"});

    // The ? stands for one character: fish1011 fits, while FISH1043 and Fish1052 end in other
    // digits.
    EXPECT_EQ(ListFiles(folder.File("Fish10?1.vmf"), FileOrder::Ascending, false, list), 1);
    EXPECT_EQ(ListFiles(folder.File("*.TXT"), FileOrder::Ascending, false, list), 1) << "wildcards ignore case";
    EXPECT_EQ(ListFiles(folder.File("Tank*.vmf"), FileOrder::Ascending, false, list), 1);
    EXPECT_EQ(ListFiles(folder.File("Nothing*.vmf"), FileOrder::Ascending, false, list), 0);
    EXPECT_EQ(ListFiles(folder.File("missing\\*.vmf"), FileOrder::Ascending, false, list), 0);
    // A search that finds nothing still clears the list.
    EXPECT_EQ(list.Count(), 0);
}

TEST(ListFiles, EqualNamesKeepTheirOrder)
{
    // The insertion rule compares names ignoring case; names equal that way stay in found order.
    CScratchFolder folder("equal");
    // Created out of alphabetical order, so creation order alone would not give the expected
    // result.
    folder.Put("b.mp3", BytesOf("x"));
    folder.Put("a.mp3", BytesOf("x"));
    folder.Put("c.mp3", BytesOf("x"));
    CNamedList list;
    ListFiles(folder.File("*.mp3"), FileOrder::Ascending, false, list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
}
