// The aquarium page's tank list over a folder of real packages.
#include <gtest/gtest.h>

#include <cstring>

#include "content/vmf/VmfWriter.h"
#include "dialog/TankList.h"
#include "package/Path.h"
#include "platform/FileSystem.h"

#include "tests/unit/UniqueTempName.h"

namespace {

// Gives each test its own temporary folder and fills it with package files, which BuildTankList
// then reads from disk. The write helpers note the path of each file they create, and TearDown
// uses that list to delete the files before it removes the folder. A file created without being
// noted would be left behind in it.
class TankListTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    folder = UniqueTempName("lr_dialog_tanks_");
    ASSERT_TRUE(MakeFolder(folder));
  }
  void TearDown() override
  {
    for (const std::string& f : written)
      RemoveFile(f);
    RemoveFolder(folder);
  }
  // A package; `info` null leaves "Info.txt" out.
  void WritePackage(const std::string& fileName, const std::vector<uint8_t>* info)
  {
    CVmfWriter w;
    if (info)
      w.Add("Info.txt", *info, false, kContentFileTime);
    // Added in both cases, so a package without "Info.txt" still has an entry.
    w.Add("FS.m8", {1, 2, 3}, true, kContentFileTime);
    const std::string path = JoinPath(folder, fileName);
    // A failed assertion leaves only this helper, not the calling test, and the path is then not
    // noted for deletion.
    ASSERT_TRUE(w.Write(path)) << w.LastError();
    written.push_back(path);
  }
  void WriteText(const std::string& fileName, const std::string& info)
  {
    // Copies by iterator, so a zero byte inside the text reaches the package.
    const std::vector<uint8_t> bytes(info.begin(), info.end());
    WritePackage(fileName, &bytes);
  }
  void WriteRaw(const std::string& fileName, const char* bytes)
  {
    const std::string path = JoinPath(folder, fileName);
    // The length comes from strlen, so the content ends at the first zero byte.
    ASSERT_TRUE(WriteFileAtomically(path, bytes, std::strlen(bytes)));
    written.push_back(path);
  }
  std::string folder;
  std::vector<std::string> written;
};

TEST_F(TankListTest, ListsOpeningPackagesSortedByName)
{
  // Only the first line becomes the list text.
  WriteText("Tank0001.vmf", "Rocky Lagoon\r\nsecond line");
  WriteText("Tank0002.vmf", "coral reef  ");  // sorts before "Rocky" ignoring case
  WritePackage("Tank0003.vmf", nullptr);        // no "Info.txt": the file name
  WriteText("Tank0004.vmf", "   ");             // nothing left after the spaces: the file name
  WriteText("Tank0007.vmf", "Twin");
  WriteText("Tank0008.vmf", "Twin");            // same text: by file name
  // The length 10 covers "Abyss", the zero byte and "junk"; without it the string would end at the
  // zero. The list text stops there too.
  WriteText("Tank0010.vmf", std::string("Abyss\0junk", 10));
  WriteRaw("Tank0009.vmf", "not a package");    // dropped
  WriteText("Fish0001.vmf", "A fish");          // not a tank name
  // Would sort first if it were accepted, so matching "Tank" anywhere in the name would shift
  // every index.
  WriteText("MyTank0005.vmf", "Aardvark");

  const std::vector<STankEntry> list = BuildTankList(folder + "\\");
  const struct {
    const char* text;
    const char* fileName;
  } expected[] = {
      {"Abyss", "Tank0010.vmf"},        {"coral reef", "Tank0002.vmf"},   {"Rocky Lagoon", "Tank0001.vmf"},
      {"Tank0003.vmf", "Tank0003.vmf"}, {"Tank0004.vmf", "Tank0004.vmf"}, {"Twin", "Tank0007.vmf"},
      {"Twin", "Tank0008.vmf"},
  };
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].text, expected[i].text) << i;
    EXPECT_EQ(list[i].fileName, expected[i].fileName) << i;
  }

  // Names are given without extension and match in any case. An unknown or empty name gives 0, the
  // first entry, as does Tank0009, which was dropped from the list.
  const struct {
    const char* tankName;
    int index;
  } finds[] = {{"Tank0002", 1}, {"TANK0001", 2}, {"tank0008", 6}, {"Tank0099", 0}, {"", 0}, {"Tank0009", 0}};
  for (const auto& f : finds)
    EXPECT_EQ(FindTankEntry(list, f.tankName), f.index) << f.tankName;
}

TEST_F(TankListTest, EmptyFolderAndEmptyList)
{
  EXPECT_TRUE(BuildTankList(folder + "\\").empty());
  EXPECT_TRUE(BuildTankList(folder + "\\missing\\").empty());
  // Only an empty list gives -1; with entries present even a null name falls back to 0.
  EXPECT_EQ(FindTankEntry({}, "Tank0001"), -1);
  EXPECT_EQ(FindTankEntry({{"Reef", "Tank0001.vmf"}}, nullptr), 0);
}

}  // namespace
