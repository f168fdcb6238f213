/*
 * Builds small tank mesh files in memory, loads them through GetTankMesh into a named list, and
 * checks the draws and the reference counts that result. A node found by name in the list is
 * reused, and it holds references to textures in the manager, so releasing the node has to give
 * them back. The tests end by checking that the list, the manager or the device is empty again.
 * The same path is also run with generated tank packages and with a file in a folder on disk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "mesh/DrawPlan.h"
#include "mesh/model/MeshNode.h"
#include "package/DataBlock.h"
#include "package/VmfPackage.h"
#include "tests/unit/image/ImageFixtures.h"
#include "tests/unit/mesh/TankFixture.h"
#include "tests/unit/texture/TextureDevice.h"

namespace {

class TankNodes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    device = texture_test::MakeDevice();
    manager.SetupFormats(device.Get(), texture_test::AllFormats(true));
  }
  // Nodes hold references to the manager's textures, so the list goes first and the manager after
  // it.
  void TearDown() override
  {
    list.Clear();
    manager.Clear();
  }
  // Two quads, material 0 opaque and textured "rock.bmp" keyed on red, material 1 blended untextured.
  static std::vector<uint8_t> File()
  {
    m8::Writer w;
    m8::Header(w, 0x000B, "front", 2.0f);
    // Eight positions and twelve indices, two triangles to a quad. The second quad uses vertices 4
    // to 7, counted from the start of the whole vertex list and not from its subset.
    m8::Geometry(w, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 0, 2, 6, 0, 2, 6, 3, 2, 5, 3, 2},
                 {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    // The second number of a subset counts indices, not faces: two triangles take indices 0 to 5,
    // so the next subset starts at 6, and its four vertices start at 4.
    m8::Subsets(w, {{0, 0, 2, 0, 4}, {1, 6, 2, 4, 4}});
    w.U32(2);
    m8::Material(w, 1.0f, 1.0f, 3, 0, 0, 0, 0xFFFF0000);
    m8::Material(w, 0.5f, 0.5f, 3, 1, 5, 6, 0);
    w.Name("rock.bmp");
    w.U8(0);
    return w.b;
  }

  CGfxPtr<CRecordingDevice> device;
  CTextureManager manager;
  CNamedList list;
};

TEST_F(TankNodes, LoadsOnceByNameAndDrawsSubsetByMaterial)
{
  const std::vector<uint8_t> bytes = File();
  const CDataBlock block = CDataBlock::Copy(bytes.data(), bytes.size());
  // The texture is looked up as a file; preloading it under its name stands in for one.
  const std::vector<uint8_t> bmp = fixture::Bmp(4, 4, 24, false, [](int32_t x, int32_t) { return x ? 0x808080u : 0xFF0000u; });
  const CDataBlock image = CDataBlock::Copy(bmp.data(), bmp.size());
  // The colour key equals the one File() gives material 0, and the name equals the stored texture
  // name, so the node finds this item instead of looking for a file.
  CTextureItem* rock = manager.GetFromSource("rock.bmp", kImageFromMemory, &image, 0xFFFF0000);
  ASSERT_NE(rock, nullptr);

  const char* reason = nullptr;
  CMeshNode* node = GetTankMesh(list, "FC.m8", 1, &block, device.Get(), manager, nullptr, &reason);
  ASSERT_NE(node, nullptr) << (reason ? reason : "");
  EXPECT_EQ(list.Count(), 1);
  // The name matches whatever its case, and the null block does no harm because the node is
  // already in the list.
  EXPECT_EQ(GetTankMesh(list, "fc.M8", 1, nullptr, device.Get(), manager, nullptr), node); // nothing read
  EXPECT_EQ(rock->RefCount(), 3); // the list's, the test's and the node's
  EXPECT_EQ(node->Device(0).textures[0], rock);
  EXPECT_EQ(node->Device(0).textures[1], nullptr);

  device->ClearLog();
  device->BeginScene();
  ASSERT_EQ(node->DrawNode(device.Get(), 0), GFX_OK);
  device->EndScene();
  ASSERT_EQ(device->Draws().size(), 2u);
  const SGfxDrawRecord& a = device->Draws()[0];
  const SGfxDrawRecord& b = device->Draws()[1];
  EXPECT_EQ(a.fvf, 0x002u);
  // Twelve bytes are three floats, so a vertex is a position and nothing else.
  EXPECT_EQ(a.stride, 12u);
  EXPECT_EQ(a.startIndex, 0u);
  EXPECT_EQ(a.primitiveCount, 2u);
  // File() stores material 0 without blending and with zero factors, so the state checked here
  // comes from the colour key and not from the stored values.
  EXPECT_EQ(a.state.renderStates[GFX_RS_ALPHABLENDENABLE], 1u); // colour key: blended
  EXPECT_EQ(a.state.renderStates[GFX_RS_SRCBLEND], 5u);
  EXPECT_EQ(a.state.renderStates[GFX_RS_DESTBLEND], 6u);
  EXPECT_EQ(a.state.TextureId(0), CRecordingDevice::IdOf(rock->texture.Get()));
  EXPECT_FLOAT_EQ(a.state.material.Diffuse.r, 1.0f);
  EXPECT_EQ(b.startIndex, 6u);
  EXPECT_EQ(b.firstVertex, 4u);
  EXPECT_EQ(b.vertexCount, 4u);
  // The draw before this one set a texture; it must not carry over to the untextured material.
  EXPECT_EQ(b.state.TextureId(0), 0u);
  EXPECT_FLOAT_EQ(b.state.material.Diffuse.a, 0.5f);

  list.Release(node); // the only user: node and its texture reference go
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(rock->RefCount(), 2);
  // This gives back the test's own reference. The texture is then gone from the device, so the
  // list's reference alone does not keep it alive.
  manager.Release(rock);
  EXPECT_EQ(device->LiveObjectCount(), 0u);
}

TEST_F(TankNodes, FailuresAddNothing)
{
  std::vector<uint8_t> bytes = File();
  // The cut is at the end, so the header is still whole and the loader has to notice the missing
  // bytes later on.
  bytes.resize(bytes.size() - 40);
  const CDataBlock cut = CDataBlock::Copy(bytes.data(), bytes.size());
  EXPECT_EQ(GetTankMesh(list, "FC.m8", 1, &cut, device.Get(), manager, nullptr), nullptr);
  EXPECT_EQ(GetTankMesh(list, "D0.m8", 1, nullptr, device.Get(), manager, nullptr), nullptr);
  EXPECT_EQ(GetTankMesh(list, "no\\such\\D1.m8", 2, nullptr, device.Get(), manager, nullptr), nullptr);
  const std::vector<uint8_t> good = File();
  const CDataBlock block = CDataBlock::Copy(good.data(), good.size());
  // The data is good this time and the device fails instead. Whatever was created before the index
  // buffer must be released for the last check to hold.
  device->FailNext(GFXCALL_CREATEINDEXBUFFER, GFX_E_OUTOFMEMORY);
  EXPECT_EQ(GetTankMesh(list, "FC.m8", 1, &block, device.Get(), manager, nullptr), nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(device->LiveObjectCount(), 0u);
}

TEST_F(TankNodes, ShippedTanksLoadWithTexturesFromTheirPackage)
{
  const char* const names[] = {"FC.m8", "FS.m8", "FW.m8", "BC.m8", "BS.m8", "BW.m8", "D0.m8", "D1.m8"};
  for (int n = 0; n < content::kTankCount; ++n) {
    SCOPED_TRACE(content::TankPackageName(n));
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(content::BuildTankPackage(n, file, error)) << error;
    CVmfPackage package;
    ASSERT_TRUE(package.Open(content::TankPackageName(n) + ".vmf", 1, file.data(), file.size()));
    std::vector<CMeshNode*> loaded;
    for (const char* name : names) {
      if (!package.Read(name))
        continue; // D0 and D1 are not shipped
      // Read leaves the member in the package, and Detach takes it out as the block that
      // GetTankMesh parses.
      const CDataBlock member = package.Detach();
      const char* reason = nullptr;
      CMeshNode* node = GetTankMesh(list, name, 1, &member, device.Get(), manager, &package, &reason);
      ASSERT_NE(node, nullptr) << name << ": " << (reason ? reason : "");
      loaded.push_back(node);
      const TankNode& root = *node->Root();
      for (size_t m = 0; m < root.materials.size(); ++m) {
        if (root.textureNames[m].empty())
          continue;
        EXPECT_NE(node->Device(0).textures[m], nullptr) << name << " " << root.textureNames[m];
      }
      device->ClearLog();
      device->BeginScene();
      EXPECT_EQ(node->DrawNode(device.Get(), 0), GFX_OK) << name;
      device->EndScene();
      // The number of draws is taken from the plan, as the generated meshes differ in their
      // subsets.
      EXPECT_EQ(device->Draws().size(), PlanTankNodeDraw(root).size()) << name;
    }
    // Eight names are tried and two of them are not shipped, which leaves six.
    EXPECT_GE(loaded.size(), 6u);
    // The nodes must go before the next tank is loaded: its members have the same names, so the
    // list would hand back this tank's nodes.
    for (CMeshNode* node : loaded)
      list.Release(node);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(manager.Count(), 0); // every scenery texture given back
  }
  EXPECT_EQ(device->LiveObjectCount(), 0u);
}

} // namespace

namespace {

TEST_F(TankNodes, FileInItsFolderWithTexturesBesideIt)
{
  const fs::path dir = fs::path(LR_BINARY_DIR) / "test-output" / "mesh_model" / "tank-folder";
  // Clears what a run that stopped early may have left behind.
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  write("FC.m8", File());
  // The mesh stores the bare name "rock.bmp", so the image can be found only relative to the
  // mesh's folder.
  write("rock.bmp", fixture::Bmp(4, 4, 24, false, [](int32_t, int32_t) { return 0x808080u; }));
  // Loading by path changes the current folder for the texture lookup, and that is state of the
  // whole process which later tests rely on.
  const fs::path before = fs::current_path();
  CMeshNode* node = GetTankMesh(list, (dir / "FC.m8").string(), 2, nullptr, device.Get(), manager, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(fs::current_path(), before); // switched back
  // The texture was found as a file in the mesh's folder, keyed with the material's colour key.
  ASSERT_NE(node->Device(0).textures[0], nullptr);
  EXPECT_EQ(node->Device(0).textures[0]->colourKey, 0xFFFF0000u);
  list.Release(node);
  EXPECT_EQ(manager.Count(), 0);
  fs::remove_all(dir);
}

} // namespace
