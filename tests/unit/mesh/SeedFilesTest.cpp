/*
 * Runs the seed corpus in the source tree through the two mesh loaders and expects them to accept
 * it. A seed is read whole into memory and handed to its loader; a failure prints the path with
 * the loader's reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mesh/MeshModelData.h"
#include "mesh/TankMesh.h"

namespace {
std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
  // Binary mode matters: newline translation would change the byte count that BytesRead is
  // compared with.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
const std::filesystem::path kCorpus = std::filesystem::path(LR_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
} // namespace

// The fuzz seeds are valid files: the .x seeds load as models, the .m8 seeds read to their exact end.
TEST(MeshSeedFiles, XFilesLoad)
{
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "xfile_fuzz")) {
    auto bytes = ReadAll(entry.path());
    MeshModelData model;
    const char* reason = "";
    EXPECT_TRUE(LoadMeshModelData(bytes.data(), bytes.size(), model, &reason)) << entry.path() << ": " << reason;
    EXPECT_FALSE(model.subsets.empty()) << entry.path();
    ++count;
  }
  // An emptied directory would skip the loop without a failure, so the count sets a floor.
  EXPECT_GE(count, 3);
}

TEST(MeshSeedFiles, TankMeshesReadToTheExactEnd)
{
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "m8_fuzz")) {
    auto bytes = ReadAll(entry.path());
    CTankMesh mesh;
    const char* reason = "";
    EXPECT_TRUE(ReadTankMesh(bytes.data(), bytes.size(), mesh, &reason)) << entry.path() << ": " << reason;
    EXPECT_EQ(mesh.BytesRead(), bytes.size()) << entry.path();
    ++count;
  }
  EXPECT_GE(count, 2);
}
