// The catalogue from fish packages in a folder, and the "RandomFish" file on disk.
#include <gtest/gtest.h>

#include <cstring>

#include "content/vmf/VmfWriter.h"
#include "package/Path.h"
#include "platform/FileSystem.h"
#include "scene/FishPackages.h"

#include "tests/unit/UniqueTempName.h"
namespace {

// Writes small packages into a temporary folder, lists them with EnumerateFish, and checks which
// species appear, in what order, and how their candidate flags are set, saved and loaded. Package
// and Garbage note the paths they write, so that TearDown can delete those files and the candidate
// file before it removes the folder.
class FishPackagesTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ResetSettings(settings);
    folder = UniqueTempName("lr_scene_fish_");
    MakeFolder(folder);
  }
  void TearDown() override
  {
    for (const std::string& f : written)
      RemoveFile(f);
    RemoveFile(JoinPath(folder, RANDOM_FISH_FILE));
    RemoveFolder(folder);
  }
  // The info text goes in without its terminating zero; a null infoMember leaves it out. A failed
  // ASSERT here ends only this helper, not the calling test, and the path is then not noted.
  void Package(const std::string& name, const char* infoMember, const char* info)
  {
    CVmfWriter w;
    if (infoMember)
      w.Add(infoMember, std::vector<uint8_t>(info, info + std::strlen(info)), false, kContentFileTime);
    w.Add("Att.txt", {'1'}, false, kContentFileTime);
    const std::string path = JoinPath(folder, name);
    ASSERT_TRUE(w.Write(path)) << w.LastError();
    written.push_back(path);
  }
  void Garbage(const std::string& name)
  {
    const std::string path = JoinPath(folder, name);
    ASSERT_TRUE(WriteFileAtomically(path, "not a package", 13));
    written.push_back(path);
  }
  AppSettings settings;
  std::string folder;
  std::vector<std::string> written;
};

TEST_F(FishPackagesTest, EnumerateFish)
{
  Package("Fish1151.vmf", "Info1151.txt", "4 0 Moorish idol");
  Package("Fish1011.vmf", "Info1011.txt", "1 0 Neon tetra");
  Package("Fish7001.vmf", "Info7001.txt", "7 0 Blacktip reef shark");
  Package("Fish1043.vmf", "Info1043.txt", "4 0 Blue tang");
  Package("Fish2000.vmf", "Info9999.txt", "2 0 Wrong member");  // no Info2000.txt: not listed
  Garbage("Fish3000.vmf");                                      // does not open: not listed
  const auto cat = EnumerateFish(folder);
  ASSERT_EQ(cat.size(), 4u);
  // Sorted by group, not in the order of writing; within group 4, 1043 comes before 1151.
  const int32_t order[] = {1011, 1043, 1151, 7001};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(cat[i].number, order[i]);
  EXPECT_EQ(cat[2].name, "Moorish idol");
  EXPECT_EQ(cat[3].group, 7);
  EXPECT_TRUE(EnumerateFish(JoinPath(folder, "none")).empty());
}

TEST_F(FishPackagesTest, RandomCandidatesSaveAndLoad)
{
  Package("Fish1011.vmf", "Info1011.txt", "1 0 Neon tetra");
  Package("Fish1043.vmf", "Info1043.txt", "4 0 Blue tang");
  Package("Fish1052.vmf", "Info1052.txt", "2 0 Angelfish");
  auto cat = EnumerateFish(folder);
  ASSERT_EQ(cat.size(), 3u);

  // No file: every species when a slot holds 9999, none otherwise.
  settings.fishSlots[3] = FISH_SLOT_RANDOM;
  LoadRandomCandidates(folder, cat, settings);
  for (const auto& f : cat)
    EXPECT_EQ(f.candidate, 1);
  // The flags are still 1 from the load above, so this also shows that loading clears them.
  settings.fishSlots[3] = 0;
  LoadRandomCandidates(folder, cat, settings);
  for (const auto& f : cat)
    EXPECT_EQ(f.candidate, 0);

  cat[1].candidate = 1;  // 1052 (group 2 sorts second)
  ASSERT_TRUE(SaveRandomCandidates(folder, cat));
  // A fresh catalogue, so the flags checked below can only come from the load and not from the
  // line that set cat[1].
  auto again = EnumerateFish(folder);
  settings.fishSlots[3] = FISH_SLOT_RANDOM;  // the file wins over the 9999 rule
  LoadRandomCandidates(folder, again, settings);
  EXPECT_EQ(again[0].candidate, 0);
  EXPECT_EQ(again[1].candidate, 1);
  EXPECT_EQ(again[1].number, 1052);
  EXPECT_EQ(again[2].candidate, 0);
}

}  // namespace
