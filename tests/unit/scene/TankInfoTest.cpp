// A tank package's display name and "TankSet", read from package files.
#include <gtest/gtest.h>

#include <cstring>

#include "content/vmf/VmfWriter.h"
#include "package/Path.h"
#include "package/VmfPackage.h"
#include "platform/FileSystem.h"
#include "scene/TankInfo.h"

#include "tests/unit/UniqueTempName.h"
namespace {

// Writes small tank packages into a temporary folder of its own, then reads the display name and
// the tank set back from them. Write builds a package and notes its path, and TearDown uses those
// notes to delete the files before it removes the folder. A null argument to Write leaves that
// member out, which sets up the missing-member cases.
class TankInfoTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    folder = UniqueTempName("lr_scene_tankinfo_");
    MakeFolder(folder);
  }
  void TearDown() override
  {
    for (const std::string& f : written)
      RemoveFile(f);
    RemoveFolder(folder);
  }
  std::string Write(const std::string& name, const char* info, const std::vector<uint8_t>* tankSet)
  {
    CVmfWriter w;
    if (info)
      w.Add("Info.txt", std::vector<uint8_t>(info, info + std::strlen(info)), false, kContentFileTime);
    if (tankSet)
      w.Add("TankSet", *tankSet, true, kContentFileTime);
    w.Add("FS.m8", {1, 2, 3}, true, kContentFileTime);
    const std::string path = JoinPath(folder, name + ".vmf");
    // A fatal ASSERT needs a void function and this one returns the path, so a failed write is
    // reported here and the test runs on.
    EXPECT_TRUE(w.Write(path)) << w.LastError();
    written.push_back(path);
    return path;
  }
  std::string folder;
  std::vector<std::string> written;
};

TEST_F(TankInfoTest, DisplayName)
{
  const std::string reef = Write("Tank0000", "Coral Reef", nullptr);
  const std::string plain = Write("Tank0003", nullptr, nullptr);
  std::string name;
  ASSERT_TRUE(TankDisplayName(reef, &name));
  EXPECT_EQ(name, "Coral Reef");
  ASSERT_TRUE(TankDisplayName(plain, &name));
  EXPECT_EQ(name, "Tank0003");  // no "Info.txt": the package name
  // A marker value: a failed call that still wrote to the name would show up below.
  name = "unchanged";
  EXPECT_FALSE(TankDisplayName(JoinPath(folder, "Tank0009.vmf"), &name));
  EXPECT_EQ(name, "unchanged");
}

TEST_F(TankInfoTest, TankSetFromThePackage)
{
  // 14 floats of 4 bytes each make up the record.
  std::vector<uint8_t> bytes(56);
  const float values[14] = {-60, 60, 9.38f, 36, 0, -1, 0.5f, -55, 55, 12.67f, 68.55f, -25, 45, 0.85f};
  std::memcpy(bytes.data(), values, 56);
  const std::string with = Write("Tank0001", "Rocky Lagoon", &bytes);
  const std::string without = Write("Tank0002", "Sunken Ruins", nullptr);
  CVmfPackage package;
  ASSERT_TRUE(package.Open(with, 2));
  STankSet set;
  EXPECT_EQ(ReadTankSet(package, &set), ETankSetResult::Ok);
  EXPECT_FLOAT_EQ(set[TANKSET_BUBBLE_Y], 9.38f);
  EXPECT_EQ(package.CurrentIndex(), 0);  // the member is not kept
  package.Close();
  CVmfPackage other;
  ASSERT_TRUE(other.Open(without, 2));
  // A nonzero value goes in first, so the zero read afterwards proves that a missing member clears
  // the set.
  set[0] = 5.0f;
  EXPECT_EQ(ReadTankSet(other, &set), ETankSetResult::Missing);
  EXPECT_EQ(set[0], 0.0f);
}

}  // namespace
