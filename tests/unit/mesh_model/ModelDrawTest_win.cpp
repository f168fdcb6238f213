/*
 * Draws generated fish and tank content on a real Direct3D 8 device and judges the result by the
 * pixels read back, then checks the conversion of an icon to a cursor surface. For the meshes, Fit
 * turns the bounding box into a world matrix, Begin clears the frame and opens the scene, and
 * Drawn closes it and counts the changed pixels. Texture formats are set up before content is
 * loaded, because loading creates textures through the manager. Both mesh tests end by checking
 * that the manager holds no textures.
 */
#include <algorithm>
#include <filesystem>

#include "content/fish/FishPackages.h"
#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "mesh/VertexFormat.h"
#include "mesh/model/MeshModel.h"
#include "mesh/model/MeshNode.h"
#include "package/DataBlock.h"
#include "package/VmfPackage.h"
#include "package/texture/IconSurface_win.h"
#include "tests/unit/gfx/D3D8TestFixture_win.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kClear = 0x000000;

// World matrix that fits a box into the middle of clip space (view and projection identity), seen along
// its thinnest axis (a fish from the side): the longest axis across in [-0.8, 0.8], the middle one up,
// the thinnest as depth in [0.1, 0.9].
SGfxMatrix Fit(const float mn[3], const float mx[3])
{
  // Source axes ordered from longest to shortest; their place in the array is the output axis:
  // across, up, depth.
  int axes[3] = {0, 1, 2};
  std::sort(axes, axes + 3, [&](int a, int b) { return mx[a] - mn[a] > mx[b] - mn[b]; });
  const float extent = mx[axes[0]] - mn[axes[0]];
  // A 4 x 2 x 1 box gets s = 0.4: 1.6 across, 0.8 up, and 0.2 deep, from 0.4 to 0.6. A box without
  // extent keeps scale 1 instead of dividing by zero.
  const float s = extent > 0 ? 1.6f / extent : 1.0f;
  const float scale[3] = {s, s, s * 0.5f};
  SGfxMatrix m{};
  m.m[3][3] = 1;
  for (int out = 0; out < 3; ++out) {
    const int in = axes[out];
    // Row is the source axis and column the output axis, as vectors are rows here; the translation
    // is in row 3.
    m.m[in][out] = scale[out];
    // Moves the box centre to 0, or to 0.5 in depth. For an axis from 0 to 4 at scale 0.4 this is
    // -0.8, so its ends land on -0.8 and 0.8.
    m.m[3][out] = -(mn[in] + mx[in]) * 0.5f * scale[out] + (out == 2 ? 0.5f : 0.0f);
  }
  return m;
}

class ModelDraw : public D3D8TestFixture
{
protected:
  ModelDraw() : D3D8TestFixture(kWidth, kHeight, "Lumareef model draw test") {}

  // Opens a scene that Drawn must close. A failed ASSERT returns from this helper only, and the
  // calling test goes on.
  void Begin(const SGfxMatrix& world)
  {
    ASSERT_EQ(manager.SetupFormats(system.Get(), 0, GFX_DEVTYPE_HAL, format, device.Get()), GFX_OK);
    ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u | kClear, 1.0f, 0), GFX_OK);
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    const SGfxMatrix identity = GfxIdentityMatrix();
    device->SetTransform(GFX_TS_WORLD, &world);
    device->SetTransform(GFX_TS_VIEW, &identity);
    device->SetTransform(GFX_TS_PROJECTION, &identity);
    device->SetRenderState(GFX_RS_LIGHTING, 0); // texture colours as they are
    // Fit may swap axes, which can mirror the mesh and turn its front faces round.
    device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
  }
  // Ends the scene, reads the frame back and returns the number of pixels that differ from the
  // clear colour. Black pixels of a model count as background.
  size_t Drawn()
  {
    EXPECT_EQ(device->EndScene(), GFX_OK);
    const std::vector<uint32_t> px = ReadBack();
    EXPECT_EQ(px.size(), size_t(kWidth) * kHeight);
    // Sorted as a copy, since std::unique drops only neighbouring duplicates. The background is
    // one of the colours counted.
    std::vector<uint32_t> colours(px);
    std::sort(colours.begin(), colours.end());
    distinct = size_t(std::unique(colours.begin(), colours.end()) - colours.begin());
    return size_t(std::count_if(px.begin(), px.end(), [](uint32_t p) { return p != kClear; }));
  }

  CTextureManager manager;
  size_t distinct = 0; // colours in the last frame read back
};

TEST_F(ModelDraw, ShippedFishReachesTheBackBuffer)
{
  CreateDevice();
  ASSERT_TRUE(device);
  const fs::path dir = fs::path(LR_BINARY_DIR) / "test-output" / "mesh_model_d3d8" / "fish";
  // Removes packages of an earlier run, which could otherwise be picked below.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string error;
  ASSERT_TRUE(GenerateFishPackages(dir.string(), error)) << error;
  fs::path file;
  // Directory order is unspecified, so the smallest path is taken to test the same fish each time.
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".vmf" && (file.empty() || entry.path() < file))
      file = entry.path();
  ASSERT_FALSE(file.empty());

  // Declared outside the block, so that it outlives the model and the count after the block sees
  // the model's textures gone.
  CModelTextureCache cache(manager);
  {
    CVmfPackage package;
    ASSERT_TRUE(package.Open(file.string(), 2));
    ASSERT_EQ(manager.SetupFormats(system.Get(), 0, GFX_DEVTYPE_HAL, format, device.Get()), GFX_OK);
    auto model = LoadModel(package, cache);
    ASSERT_NE(model, nullptr);
    ASSERT_GT(manager.Count(), 0);
    ASSERT_EQ(model->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_OK);
    ASSERT_EQ(model->CloneRenderMeshWithDetailCoordinates(device.Get()), GFX_OK);
    MeshBox box;
    ASSERT_TRUE(model->BoundingBox(box));
    const float mn[3] = {box.min.x, box.min.y, box.min.z}, mx[3] = {box.max.x, box.max.y, box.max.z};
    Begin(Fit(mn, mx));
    ASSERT_EQ(model->Draw(device.Get()), GFX_OK);
    // Unbinds what the draw left set, so that the device keeps no hold on the model's texture and
    // buffers.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    const size_t drawn = Drawn();
    // One twentieth of 160 x 120 is 960 pixels.
    EXPECT_GT(drawn, size_t(kWidth) * kHeight / 20) << "the fish covers too little of the frame";
    EXPECT_LT(drawn, size_t(kWidth) * kHeight) << "the whole frame changed";
    EXPECT_GT(distinct, 8u) << "the fish shows no texture";
  }
  EXPECT_EQ(manager.Count(), 0); // the model's textures went with it
}

TEST_F(ModelDraw, ShippedTankMeshReachesTheBackBuffer)
{
  CreateDevice();
  ASSERT_TRUE(device);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(content::BuildTankPackage(0, bytes, error)) << error;
  CVmfPackage package;
  ASSERT_TRUE(package.Open(content::TankPackageName(0) + ".vmf", 1, bytes.data(), bytes.size()));
  // Has to come before Detach, which takes no name; the block it hands over is used as the data of
  // "BS.m8".
  ASSERT_NE(package.Read("BS.m8"), nullptr);
  const CDataBlock member = package.Detach();
  ASSERT_EQ(manager.SetupFormats(system.Get(), 0, GFX_DEVTYPE_HAL, format, device.Get()), GFX_OK);
  CNamedList list;
  CMeshNode* node = GetTankMesh(list, "BS.m8", 1, &member, device.Get(), manager, &package);
  ASSERT_NE(node, nullptr);
  // A reference into the node, so it must not be used after the Release below.
  const TankBox& box = node->Root()->box;
  Begin(Fit(box.min, box.max));
  ASSERT_EQ(node->DrawNode(device.Get(), 0), GFX_OK);
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, nullptr, 0);
  device->SetIndices(nullptr, 0);
  EXPECT_GT(Drawn(), size_t(kWidth) * kHeight / 20);
  list.Release(node);
  EXPECT_EQ(manager.Count(), 0);
}

TEST_F(ModelDraw, IconBecomesACursorImage)
{
  CreateDevice();
  ASSERT_TRUE(device);
  // A 16 x 16 colour icon: blue pixels, the left half masked out; hot spot (3, 5).
  std::vector<uint32_t> colour(16 * 16, 0x000000FF);
  // One bit per pixel, so a row of 16 is two bytes and byte y * 2 holds its left half. A set bit
  // means transparent.
  std::vector<uint8_t> mask(16 * 16 / 8, 0);
  for (int y = 0; y < 16; ++y)
    mask[size_t(y) * 2] = 0xFF; // left 8 pixels of each row set
  ICONINFO info{};
  // FALSE makes it a cursor; for an icon Windows ignores the given hot spot and uses the centre.
  info.fIcon = FALSE;
  info.xHotspot = 3;
  info.yHotspot = 5;
  info.hbmMask = CreateBitmap(16, 16, 1, 1, mask.data());
  info.hbmColor = CreateBitmap(16, 16, 1, 32, colour.data());
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the originals are still ours to delete.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  ASSERT_NE(icon, nullptr);
  CCursorSurface cursor;
  POINT hot{};
  ASSERT_EQ(IconToSurface(device.Get(), icon, cursor, &hot), GFX_OK);
  DestroyIcon(icon);
  EXPECT_EQ(hot.x, 3);
  EXPECT_EQ(hot.y, 5);
  ASSERT_EQ(cursor.Format(), GFX_FMT_A8R8G8B8);
  EXPECT_EQ(cursor.Width(), 16u);
  EXPECT_EQ(cursor.Height(), 16u);
  SGfxLockedRect locked{};
  ASSERT_EQ(cursor.Surface()->LockRect(&locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
  const uint32_t* row = static_cast<const uint32_t*>(locked.pBits);
  EXPECT_EQ(row[0], 0u);           // masked
  // The colour bitmap has alpha 0 throughout, so the opaque alpha here comes from the mask. Pixel
  // 12 is in the unmasked right half.
  EXPECT_EQ(row[12], 0xFF0000FFu); // blue, opaque
  cursor.Surface()->UnlockRect();
}

} // namespace
