// A shipped tank mesh, a shipped fish and a line of text drawn with the product's code into one frame,
// read back from the back buffer. The frame is split so that each part has a region of its own: the
// text along the top, the tank mesh in the lower left quarter-frame, the fish in the lower right.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "content/fish/FishPackages.h"
#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "mesh/VertexFormat.h"
#include "mesh/model/MeshModel.h"
#include "mesh/model/MeshNode.h"
#include "package/DataBlock.h"
#include "package/VmfPackage.h"
#include "package/image/Dib.h"
#include "package/text/AquariumTexts.h"
#include "package/text/GdiFontRasterizer.h"
#include "package/text/TextSprite.h"
#include "tests/unit/gfx/D3D8TestFixture_win.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWidth = 240, kHeight = 160;
constexpr uint32_t kClear = 0x203040;
constexpr uint32_t kTextTop = 40; // rows above belong to the text, rows below to the meshes

// Pixel regions of the frame, right and bottom exclusive.
struct SRegion
{
  uint32_t left, top, right, bottom;
  bool Holds(uint32_t x, uint32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  size_t Area() const { return size_t(right - left) * (bottom - top); }
};
constexpr SRegion kTankRegion{0, kTextTop, kWidth / 2, kHeight};
constexpr SRegion kFishRegion{kWidth / 2, kTextTop, kWidth, kHeight};

// World matrix that fits a box into `region` of the frame (view and projection identity), seen along its
// thinnest axis: the longest axis across 90% of the region's width, the middle one up, the thinnest as
// depth in [0.1, 0.9].
SGfxMatrix Fit(const float mn[3], const float mx[3], const SRegion& region)
{
  int axes[3] = {0, 1, 2};
  std::sort(axes, axes + 3, [&](int a, int b) { return mx[a] - mn[a] > mx[b] - mn[b]; });
  const float halfWidth = 0.9f * float(region.right - region.left) / float(kWidth);
  const float halfHeight = 0.9f * float(region.bottom - region.top) / float(kHeight);
  const float extent = std::max(mx[axes[0]] - mn[axes[0]], 1e-6f);
  const float middle = std::max(mx[axes[1]] - mn[axes[1]], 1e-6f);
  const float s = std::min(2 * halfWidth / extent, 2 * halfHeight / middle);
  const float depth = std::max(mx[axes[2]] - mn[axes[2]], 1e-6f);
  const float scale[3] = {s, s, 0.8f / depth};
  // Clip-space centre of the region (y up).
  const float centre[3] = {float(region.left + region.right) / float(kWidth) - 1.0f,
                           1.0f - float(region.top + region.bottom) / float(kHeight), 0.5f};
  SGfxMatrix m{};
  m.m[3][3] = 1;
  for (int out = 0; out < 3; ++out) {
    const int in = axes[out];
    m.m[in][out] = scale[out];
    m.m[3][out] = -(mn[in] + mx[in]) * 0.5f * scale[out] + centre[out];
  }
  return m;
}

bool IsTextColour(uint32_t p)
{
  return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) < 90; // the status text's yellow
}

// The frame as test-output/scene_render/frame.bmp in the build folder, to look at when a check fails.
void SaveFrame(const std::vector<uint32_t>& px)
{
  auto dib = CreateDib(int32_t(kWidth), int32_t(kHeight), 24, 0);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      dib->SetPixelValue(int32_t(x), int32_t(y), px[y * kWidth + x]);
  const fs::path out = fs::path(LR_BINARY_DIR) / "test-output" / "scene_render";
  std::error_code ignored;
  fs::create_directories(out, ignored);
  EXPECT_TRUE(SaveBmp(*dib, (out / "frame.bmp").string().c_str()));
}

// The shipped fish packages, generated into a folder of this process's own under the temporary folder.
class SceneRender : public D3D8TestFixture
{
protected:
  SceneRender() : D3D8TestFixture(kWidth, kHeight, "Lumareef scene render test") {}
  void SetUp() override
  {
    D3D8TestFixture::SetUp();
    if (HasFatalFailure())
      return;
    dir = fs::temp_directory_path() / ("lumareef-scene-render-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override
  {
    D3D8TestFixture::TearDown();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
};

TEST_F(SceneRender, TankFishAndTextInOneFrame)
{
  CreateDevice();
  ASSERT_TRUE(device);
  CTextureManager manager;
  ASSERT_EQ(manager.SetupFormats(system.Get(), 0, GFX_DEVTYPE_HAL, format, device.Get()), GFX_OK);

  // The tank mesh from a shipped tank package, its textures from the same package.
  std::vector<uint8_t> tankBytes;
  std::string error;
  ASSERT_TRUE(content::BuildTankPackage(0, tankBytes, error)) << error;
  CVmfPackage tankPackage;
  ASSERT_TRUE(tankPackage.Open(content::TankPackageName(0) + ".vmf", 1, tankBytes.data(), tankBytes.size()));
  ASSERT_NE(tankPackage.Read("BS.m8"), nullptr);
  const CDataBlock member = tankPackage.Detach();
  CNamedList tankList;
  const char* reason = nullptr;
  CMeshNode* tank = GetTankMesh(tankList, "BS.m8", 1, &member, device.Get(), manager, &tankPackage, &reason);
  ASSERT_NE(tank, nullptr) << (reason ? reason : "");

  // The first shipped fish.
  ASSERT_TRUE(GenerateFishPackages(dir.string(), error)) << error;
  fs::path fishFile;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".vmf" && (fishFile.empty() || entry.path() < fishFile))
      fishFile = entry.path();
  ASSERT_FALSE(fishFile.empty());
  CModelTextureCache cache(manager);
  CVmfPackage fishPackage;
  ASSERT_TRUE(fishPackage.Open(fishFile.string(), 2));
  auto fish = LoadModel(fishPackage, cache, &reason);
  ASSERT_NE(fish, nullptr) << (reason ? reason : "");
  ASSERT_EQ(fish->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_OK);
  MeshBox fishBox;
  ASSERT_TRUE(fish->BoundingBox(fishBox));

  // The status text with the GDI rasteriser.
  auto rasterizer = CreateGdiFontRasterizer();
  ASSERT_NE(rasterizer, nullptr);
  auto font = rasterizer->OpenFont(AquariumTextFont(rasterizer->PixelsPerInchY()));
  ASSERT_NE(font, nullptr);
  CTextSprite text(*rasterizer);
  ASSERT_EQ(BuildStatusText(text, device.Get(), font.get()), GFX_OK);
  ASSERT_EQ(text.SetText("Music volume 50%\n", 17), GFX_OK);
  float textWidth = 0, textHeight = 0;
  text.Size(&textWidth, &textHeight);
  ASSERT_GT(textWidth, 40.0f);
  ASSERT_LT(textWidth + 4, float(kWidth));
  ASSERT_LT(textHeight + 4, float(kTextTop));

  // The frame.
  ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u | kClear, 1.0f, 0), GFX_OK);
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  const SGfxMatrix identity = GfxIdentityMatrix();
  device->SetTransform(GFX_TS_VIEW, &identity);
  device->SetTransform(GFX_TS_PROJECTION, &identity);
  device->SetRenderState(GFX_RS_LIGHTING, 0); // texture colours as they are
  device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
  const TankBox& tankBox = tank->Root()->box;
  const SGfxMatrix tankWorld = Fit(tankBox.min, tankBox.max, kTankRegion);
  device->SetTransform(GFX_TS_WORLD, &tankWorld);
  for (size_t i = 0; i < tank->Mesh().Nodes().size(); ++i)
    ASSERT_EQ(tank->DrawNode(device.Get(), i), GFX_OK) << "node " << i;
  const float fishMin[3] = {fishBox.min.x, fishBox.min.y, fishBox.min.z};
  const float fishMax[3] = {fishBox.max.x, fishBox.max.y, fishBox.max.z};
  const SGfxMatrix fishWorld = Fit(fishMin, fishMax, kFishRegion);
  device->SetTransform(GFX_TS_WORLD, &fishWorld);
  ASSERT_EQ(fish->Draw(device.Get()), GFX_OK);
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, nullptr, 0);
  device->SetIndices(nullptr, 0);
  ASSERT_EQ(text.Draw(), GFX_OK);
  ASSERT_EQ(device->EndScene(), GFX_OK);
  const std::vector<uint32_t> px = ReadBack();
  ASSERT_EQ(px.size(), size_t(kWidth) * kHeight);
  EXPECT_EQ(device->Present(), GFX_OK);
  SaveFrame(px);

  const SRegion textRegion{0, 0, uint32_t(textWidth) + 4, uint32_t(textHeight) + 4};
  size_t drawn = 0, tankDrawn = 0, fishDrawn = 0, textColoured = 0, textElsewhere = 0, strays = 0;
  std::vector<uint32_t> fishColours;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t p = px[y * kWidth + x];
      if (p == kClear)
        continue;
      ++drawn;
      if (textRegion.Holds(x, y)) {
        textColoured += IsTextColour(p);
      } else if (kTankRegion.Holds(x, y)) {
        ++tankDrawn;
      } else if (kFishRegion.Holds(x, y)) {
        ++fishDrawn;
        fishColours.push_back(p);
      } else {
        ++strays;
        textElsewhere += IsTextColour(p);
      }
    }
  EXPECT_GT(drawn, size_t(kWidth) * kHeight / 20) << "a blank frame";
  EXPECT_LT(drawn, size_t(kWidth) * kHeight) << "the whole frame changed";
  EXPECT_GT(textColoured, 60u) << "the text's colour where the text is";
  EXPECT_EQ(strays, 0u) << "drawn outside the text and mesh regions (" << textElsewhere << " in the text's colour)";
  EXPECT_GT(tankDrawn, kTankRegion.Area() / 10) << "the tank mesh covers too little of its region";
  // A fish seen from the side, 90% of the region wide, covers about a tenth of it.
  EXPECT_GT(fishDrawn, kFishRegion.Area() / 25) << "the fish covers too little of its region";
  EXPECT_LT(fishDrawn, kFishRegion.Area()) << "the fish fills its whole region";
  std::sort(fishColours.begin(), fishColours.end());
  EXPECT_GT(size_t(std::unique(fishColours.begin(), fishColours.end()) - fishColours.begin()), 8u)
      << "the fish shows no texture";

  text.Release();
  fish.reset();
  tankList.Release(tank);
  EXPECT_EQ(manager.Count(), 0); // every texture went with its mesh
}

} // namespace
