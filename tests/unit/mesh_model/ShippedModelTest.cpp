/*
 * Generates the fish packages and loads the models in them through the fixture's texture cache,
 * then compares what the recording device saw with the draw plan. The package files are shared by
 * the tests of one process, while device, manager and cache are new for each test. Texture
 * lifetime is followed by creating and dropping models in a fixed order, since textures belong to
 * whoever still uses them. Loading from a package that was never opened covers the failure path.
 */
#include <algorithm>
#include <filesystem>

#include "content/fish/FishPackages.h"
#include "mesh/DrawPlan.h"
#include "mesh/VertexFormat.h"
#include "package/VmfPackage.h"
#include "tests/unit/mesh_model/ModelFixture.h"

namespace fs = std::filesystem;

namespace {

// The shipped fish packages, generated once per test process into a folder of its own.
const std::vector<fs::path>& FishPackages()
{
  // The lambda runs on the first call only. Its folder is named after the test that happens to ask
  // first, so processes started for different tests do not empty each other's folder.
  static const std::vector<fs::path> files = [] {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(LR_BINARY_DIR) / "test-output" / "mesh_model" /
                         (std::string(info->test_suite_name()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    // A fatal ASSERT cannot be used in a lambda that returns a value, so the callers assert that
    // the list is not empty.
    EXPECT_TRUE(GenerateFishPackages(dir.string(), error)) << error;
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".vmf")
        found.push_back(entry.path());
    // A directory is listed in no fixed order; sorting makes front() the same package on each run.
    std::sort(found.begin(), found.end());
    return found;
  }();
  return files;
}

using ShippedFish = model_test::ModelFixture;

TEST_F(ShippedFish, EveryModelLoadsTexturedAndDrawsBothPasses)
{
  ASSERT_FALSE(FishPackages().empty());
  for (const fs::path& file : FishPackages()) {
    SCOPED_TRACE(file.filename().string());
    CVmfPackage package;
    ASSERT_TRUE(package.Open(file.string(), 2));
    const char* reason = nullptr;
    auto model = LoadModel(package, cache, &reason);
    ASSERT_NE(model, nullptr) << (reason ? reason : "");
    EXPECT_EQ(model->SourceFormat(), Fvf::SourceMesh);
    ASSERT_FALSE(model->Subsets().empty());
    size_t textured = 0;
    for (size_t m = 0; m < model->MaterialCount(); ++m) {
      if (model->TextureNames()[m].empty())
        continue;
      EXPECT_NE(model->Texture(m), nullptr) << model->TextureNames()[m];
      ++textured;
    }
    EXPECT_GT(textured, 0u);
    EXPECT_FALSE(model->FindSubsets("-mo1", false).empty());
    MeshBox box;
    ASSERT_TRUE(model->BoundingBox(box));
    EXPECT_GT(model->BoundingRadius(), 0.0f);

    ASSERT_EQ(model->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_OK);
    ASSERT_EQ(model->CloneRenderMeshWithDetailCoordinates(device.Get()), GFX_OK);
    const std::vector<MeshDrawCall> plan = PlanModelDraw(model->Data(), true);
    // Without this the draws of the previous package would be counted too, and the records could
    // not be matched with the plan by index.
    device->ClearLog();
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    ASSERT_EQ(model->Draw(device.Get()), GFX_OK);
    device->EndScene();
    ASSERT_EQ(device->Draws().size(), plan.size());
    uint32_t faces = 0;
    for (size_t i = 0; i < plan.size(); ++i) {
      const SGfxDrawRecord& d = device->Draws()[i];
      EXPECT_EQ(d.startIndex, plan[i].startIndex);
      EXPECT_EQ(d.primitiveCount, plan[i].primitiveCount);
      EXPECT_EQ(d.fvf, Fvf::RenderMesh);
      EXPECT_EQ(d.state.TextureId(0), CRecordingDevice::IdOf(model->Texture(plan[i].material)));
      // The plan's translucent flag must agree with the material that was set: an alpha of 0.5
      // needs true, an alpha of 1.0 needs false.
      EXPECT_EQ(d.state.material.Diffuse.a < 1.0f, plan[i].translucent);
      faces += d.primitiveCount;
    }
    EXPECT_GT(faces, 0u);
  }
}

TEST_F(ShippedFish, ModelsOfASpeciesShareTexturesUntilTheLastGoes)
{
  ASSERT_FALSE(FishPackages().empty());
  CVmfPackage package;
  ASSERT_TRUE(package.Open(FishPackages().front().string(), 2));
  auto first = LoadModel(package, cache);
  ASSERT_NE(first, nullptr);
  const int textures = manager.Count();
  ASSERT_GT(textures, 0);
  const size_t created = device->CountCalls(GFXCALL_CREATETEXTURE);
  auto second = LoadModel(package, cache);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(device->CountCalls(GFXCALL_CREATETEXTURE), created); // shared, not loaded again
  EXPECT_EQ(manager.Count(), textures);
  // A material may have no texture, so the first textured one is searched for, and the assertion
  // after the loop keeps the index in range.
  size_t m = 0;
  while (m < first->MaterialCount() && !first->Texture(m))
    ++m;
  ASSERT_LT(m, first->MaterialCount());
  EXPECT_EQ(first->Texture(m), second->Texture(m));
  const std::string name = first->TextureNames()[m];
  EXPECT_TRUE(cache.IsLive(name));

  first.reset();
  EXPECT_TRUE(cache.IsLive(name));
  EXPECT_EQ(manager.Count(), textures);
  second.reset(); // the last user: textures freed, entries stale
  EXPECT_FALSE(cache.IsLive(name));
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_EQ(device->LiveObjectCount(), 0u);

  auto third = LoadModel(package, cache); // loads them again
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(cache.IsLive(name));
  // The log was not cleared in between, so the count goes on from the first load and must now be
  // higher.
  EXPECT_GT(device->CountCalls(GFXCALL_CREATETEXTURE), created);
}

TEST_F(ShippedFish, MissingMemberYieldsNoModel)
{
  CVmfPackage notOpen;
  const char* reason = nullptr;
  EXPECT_EQ(LoadModel(notOpen, cache, &reason), nullptr);
  EXPECT_NE(reason, nullptr);
}

} // namespace
