/*
 * Checks the path helpers, first as plain string functions and then, for the folder and existence
 * helpers, against the real file system. One table sends the same path through four helpers, so
 * their rules for folder, base name and extension can be compared row by row. The other tests pin
 * down the length limit and the joining of folder and file name.
 */
#include "package/Path.h"

#include "PackageFixtures.h"

#include <gtest/gtest.h>

TEST(Path, Parts)
{
    // Only a dot after the last separator starts an extension: "a.b.c" has the base "a.b", while
    // the dot in "C:\my.packs\Tank0001" belongs to the folder. A bare drive such as "D:" gives the
    // folder ".\", yet ReplaceExtension keeps the drive.
    struct {
        const char* path;
        const char* file;
        const char* base;
        const char* folder;
        const char* vmf;
    } const cases[] = {
        {"C:\\Lumareef\\Tank0001.vmf", "Tank0001.vmf", "Tank0001", "C:\\Lumareef\\", "C:\\Lumareef\\Tank0001.vmf"},
        {"Tank0001", "Tank0001", "Tank0001", ".\\", "Tank0001.vmf"},
        {"System.vmf", "System.vmf", "System", ".\\", "System.vmf"},
        {"D:Fish1011.vmf", "Fish1011.vmf", "Fish1011", ".\\", "D:Fish1011.vmf"},
        {"a.b.c", "a.b.c", "a.b", ".\\", "a.b.vmf"},
        {"C:\\my.packs\\Tank0001", "Tank0001", "Tank0001", "C:\\my.packs\\", "C:\\my.packs\\Tank0001.vmf"},
        {"C:\\Lumareef\\", "", "", "C:\\Lumareef\\", "C:\\Lumareef\\.vmf"},
        {"/tmp/packs/Fish1011.vmf", "Fish1011.vmf", "Fish1011", "/tmp/packs/", "/tmp/packs/Fish1011.vmf"},
        {"", "", "", ".\\", ".vmf"},
        {".lr", ".lr", "", ".\\", ".vmf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FilePart(c.path), c.file);
        EXPECT_EQ(BaseName(c.path), c.base);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(ReplaceExtension(c.path, "vmf"), c.vmf);
    }
}

TEST(Path, BuffersHold260Characters)
{
    // The limit is 259 characters, which leaves one of 260 for the terminator: 250 + 9 = 259 fits
    // exactly, and one more is refused with the path unchanged.
    std::string path(250, 'a');
    EXPECT_TRUE(AppendPath(path, "123456789"));
    EXPECT_EQ(path.size(), kMaxPathLength);
    EXPECT_FALSE(AppendPath(path, "x")) << "an append that would not fit is skipped";
    EXPECT_EQ(path.size(), kMaxPathLength);
    EXPECT_EQ(LimitPath(std::string(300, 'b')).size(), kMaxPathLength);
    // A cut name keeps its extension rule: the ".vmf" that does not fit is skipped.
    EXPECT_EQ(ReplaceExtension(std::string(300, 'c'), "vmf"), std::string(kMaxPathLength, 'c'));
    // 255 + 4 = 259 still fits; 256 + 4 = 260 does not, so the name comes back without a partial
    // extension.
    EXPECT_EQ(ReplaceExtension(std::string(255, 'c'), "vmf"), std::string(255, 'c') + ".vmf");
    EXPECT_EQ(ReplaceExtension(std::string(256, 'c'), "vmf"), std::string(256, 'c'));
}

TEST(Path, JoinAndFolders)
{
    EXPECT_EQ(JoinPath("C:\\Lumareef", "Musics.txt"), "C:\\Lumareef\\Musics.txt");
    EXPECT_EQ(JoinPath("C:\\Lumareef\\", "Musics.txt"), "C:\\Lumareef\\Musics.txt");
    EXPECT_EQ(JoinPath("", "Musics.txt"), "Musics.txt");
    const std::string current = CurrentFolderPath();
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), '\\');
    const std::string windows = WindowsFolderPath();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back(), '\\');

    CScratchFolder folder("path");
    folder.Put("RandomFish", BytesOf("1043"));
    EXPECT_TRUE(PathFileExists(folder.File("RandomFish")));
    EXPECT_FALSE(PathFileExists(folder.File("Musics.txt")));
    EXPECT_FALSE(PathFileExists(folder.Path())) << "a folder is not a file";
    EXPECT_FALSE(PathFileExists(""));
}
