// The Direct3D 8 layer against the real runtime (Wine renders through Mesa in software): loading,
// enumeration with the device-list rules, drawing and reading the pixels back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "app/device/DeviceFormats.h"
#include "app/device/DeviceList.h"
#include "app/device/FrameworkError.h"
#include "platform/gfx/win32/D3D8System.h"
#include "tests/unit/gfx/D3D8TestFixture_win.h"

namespace {

// Checks the graphics layer in three stages: results of a failed load, building and choosing from
// the device list, and work on a live device. The fixture's SetUp supplies the system and window
// before each D3D8Test body, but a device exists only once the body calls CreateDevice. Drawn
// pixels travel from the back buffer through ReadBack into a row-by-row vector, which At indexes
// with kWidth. The constants therefore fix the window, the back buffer and the pixel lookup
// together, and the probe coordinates below depend on them.
constexpr uint32_t kWidth = 160, kHeight = 120;

TEST(D3D8System, MissingRuntimeGivesTheFrameworkError) {
  // Starts as a non-null dummy, so the null check after the first call proves that a failed load
  // overwrites the output pointer.
  IGfxSystem* system = reinterpret_cast<IGfxSystem*>(1);
  EXPECT_EQ(CreateD3D8System(&system, "lr_no_such_d3d8.dll"), D3DAPPERR_NODIRECT3D);
  EXPECT_EQ(system, nullptr);
  // A DLL without Direct3DCreate8 fails the same way.
  EXPECT_EQ(CreateD3D8System(&system, "kernel32.dll"), D3DAPPERR_NODIRECT3D);
  EXPECT_EQ(system, nullptr);
  EXPECT_EQ(CreateD3D8System(nullptr), GFX_E_INVALIDCALL);
}

class D3D8Test : public D3D8TestFixture {
 protected:
  D3D8Test() : D3D8TestFixture(kWidth, kHeight, "LR D3D8 Test") {}
  // Row-major lookup: (20, 20) is entry 20 * 160 + 20 = 3220. vector::at throws on a bad index
  // instead of reading past the end.
  static uint32_t At(const std::vector<uint32_t>& p, uint32_t x, uint32_t y) { return p.at(y * kWidth + x); }
};

TEST_F(D3D8Test, DeviceListFromTheRealRuntime) {
  ASSERT_GE(system->GetAdapterCount(), 1u);
  SGfxAdapterIdentifier id{};
  EXPECT_EQ(system->GetAdapterIdentifier(0, GFX_ENUM_NO_WHQL_LEVEL, &id), GFX_OK);
  CDeviceList list;
  // Accepts a device only without hardware vertex processing and with both blend factors for
  // ordinary alpha blending. This is why each listed mode is expected below to carry the mixed or
  // software flag.
  auto aquarium = [](const SGfxCaps& caps, uint32_t behavior, GfxFormat) {
    return !(behavior & GFX_CREATE_HARDWARE_VERTEXPROCESSING) && (caps.SrcBlendCaps & GFX_PBLENDCAPS_SRCALPHA) &&
           (caps.DestBlendCaps & GFX_PBLENDCAPS_INVSRCALPHA);
  };
  SDeviceRequirements req;
  req.useMaxDepthBits = true;
  ASSERT_EQ(list.Build(*system, req, aquarium), GFX_OK);
  GfxResult warning = GFX_OK;
  ASSERT_EQ(list.ChooseInitialDevice(0, false, &warning), GFX_OK);
  EXPECT_EQ(warning, GFX_OK);
  const SD3DDeviceInfo& dev = list.CurrentDevice();
  EXPECT_EQ(dev.type, GFX_DEVTYPE_HAL);
  // Must be an ASSERT: with an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(dev.modes.empty());
  for (const SD3DModeInfo& m : dev.modes) {
    EXPECT_GE(m.width, 640u);
    EXPECT_GE(m.height, 480u);
    EXPECT_NE(m.behavior & (GFX_CREATE_MIXED_VERTEXPROCESSING | GFX_CREATE_SOFTWARE_VERTEXPROCESSING), 0u);
    EXPECT_NE(std::string(DepthFormatName(m.depthFormat)), "");
  }
  EXPECT_TRUE(dev.canDoWindowed);
}

TEST_F(D3D8Test, ClearAndTriangleReachTheBackBuffer) {
  CreateDevice();
  // A failed ASSERT inside CreateDevice leaves only that helper, so the test has to check the
  // device itself before using it.
  ASSERT_TRUE(device);
  EXPECT_EQ(device->TestCooperativeLevel(), GFX_OK);
  EXPECT_GT(device->GetAvailableTextureMem(), 0u);
  // The field order must match GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE: four position floats, then the
  // packed colour, 20 bytes in all. The positions are already in screen pixels, so no transform
  // applies.
  struct SScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
  };
  // A triangle in the left half, pure red, flat.
  const SScreenVertex tri[3] = {{10, 10, 0.5f, 1, 0xFFFF0000u}, {70, 10, 0.5f, 1, 0xFFFF0000u},
                                {10, 100, 0.5f, 1, 0xFFFF0000u}};
  ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF2040C0u, 1.0f, 0), GFX_OK);
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  device->SetRenderState(GFX_RS_LIGHTING, 0);
  // With culling off the winding of the triangles does not matter, and with depth testing off
  // their z of 0.5 cannot hide them.
  device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
  device->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_FALSE);
  device->SetTexture(0, nullptr);
  ASSERT_EQ(device->SetVertexShader(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE), GFX_OK);
  ASSERT_EQ(device->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, tri, sizeof(SScreenVertex)), GFX_OK);

  // A second, green triangle from a dynamic vertex buffer in the right half.
  CGfxPtr<IGfxVertexBuffer> vb;
  ASSERT_EQ(device->CreateVertexBuffer(3 * sizeof(SScreenVertex), GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC,
                                       GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE, GFX_POOL_DEFAULT, vb.Out()),
            GFX_OK);
  uint8_t* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, GFX_LOCK_DISCARD), GFX_OK);
  const SScreenVertex green[3] = {{90, 10, 0.5f, 1, 0xFF00FF00u}, {150, 10, 0.5f, 1, 0xFF00FF00u},
                                  {150, 100, 0.5f, 1, 0xFF00FF00u}};
  std::memcpy(data, green, sizeof green);
  ASSERT_EQ(vb->Unlock(), GFX_OK);
  // Has to follow the DrawPrimitiveUP call above, because Direct3D 8 clears stream 0 when that
  // call returns.
  ASSERT_EQ(device->SetStreamSource(0, vb.Get(), sizeof(SScreenVertex)), GFX_OK);
  ASSERT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 1), GFX_OK);
  device->SetStreamSource(0, nullptr, 0);
  ASSERT_EQ(device->EndScene(), GFX_OK);

  // Read before Present: with the discard swap effect the back buffer's contents are undefined
  // afterwards.
  std::vector<uint32_t> px = ReadBack();
  ASSERT_EQ(px.size(), size_t(kWidth) * kHeight);
  // Allows 8 per channel and ignores alpha, which leaves room for a 16-bit desktop format. For
  // example, blue 0xC0 (192) stored as 23 of 31 reads back as 189.
  auto close = [](uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
      int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
      if (a - b > 8 || b - a > 8) return false;
    }
    return true;
  };
  EXPECT_PRED2(close, At(px, 2, 2), 0x2040C0u);       // clear colour
  EXPECT_PRED2(close, At(px, 80, 110), 0x2040C0u);
  EXPECT_PRED2(close, At(px, 20, 20), 0xFF0000u);     // inside the red triangle
  EXPECT_PRED2(close, At(px, 140, 20), 0x00FF00u);    // inside the green one
  // The hypotenuse runs from (70, 10) to (10, 100), so at y = 90 the triangle ends near x = 16.7,
  // well left of 60.
  EXPECT_PRED2(close, At(px, 60, 90), 0x2040C0u);     // beyond the red hypotenuse
  EXPECT_EQ(device->Present(), GFX_OK);
  vb.Reset();
}

TEST_F(D3D8Test, StatesBlocksTexturesAndCursor) {
  CreateDevice();
  ASSERT_TRUE(device);
  // Until EndStateBlock, state calls are recorded into the block rather than applied to the
  // device.
  ASSERT_EQ(device->BeginStateBlock(), GFX_OK);
  device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
  device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
  uint32_t block = 0;
  ASSERT_EQ(device->EndStateBlock(&block), GFX_OK);
  // Moves the state away from the recorded value, so reading SRCALPHA back can only come from
  // applying the block.
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ONE);
  ASSERT_EQ(device->ApplyStateBlock(block), GFX_OK);
  uint32_t v = 0;
  ASSERT_EQ(device->GetRenderState(GFX_RS_SRCBLEND, &v), GFX_OK);
  EXPECT_EQ(v, uint32_t(GFX_BLEND_SRCALPHA));
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ZERO);
  // Capture refreshes the block's own states from the device: ZERO replaces the recorded SRCALPHA,
  // as the second apply shows.
  ASSERT_EQ(device->CaptureStateBlock(block), GFX_OK);
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ONE);
  ASSERT_EQ(device->ApplyStateBlock(block), GFX_OK);
  ASSERT_EQ(device->GetRenderState(GFX_RS_SRCBLEND, &v), GFX_OK);
  EXPECT_EQ(v, uint32_t(GFX_BLEND_ZERO));
  EXPECT_EQ(device->DeleteStateBlock(block), GFX_OK);

  CGfxPtr<IGfxTexture> tex;
  ASSERT_EQ(device->CreateTexture(64, 32, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, tex.Out()), GFX_OK);
  SGfxSurfaceDesc desc{};
  ASSERT_EQ(tex->GetLevelDesc(0, &desc), GFX_OK);
  EXPECT_EQ(desc.Width, 64u);
  EXPECT_EQ(desc.Format, GFX_FMT_A8R8G8B8);
  EXPECT_EQ(desc.Pool, GFX_POOL_MANAGED);
  SGfxLockedRect lr{};
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), GFX_OK);
  // 64 pixels of 4 bytes need 256 bytes a row; the driver may pad rows further, hence a lower
  // bound.
  EXPECT_GE(lr.Pitch, 256);
  static_cast<uint32_t*>(lr.pBits)[0] = 0x80FFFFFFu;
  EXPECT_EQ(tex->UnlockRect(0), GFX_OK);
  EXPECT_EQ(device->SetTexture(0, tex.Get()), GFX_OK);
  device->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_LINEAR);
  ASSERT_EQ(device->GetTextureStageState(0, GFX_TSS_MAGFILTER, &v), GFX_OK);
  EXPECT_EQ(v, uint32_t(GFX_TEXF_LINEAR));
  EXPECT_EQ(device->SetTexture(0, nullptr), GFX_OK);

  SGfxMatrix world = GfxIdentityMatrix();
  // Row 3 holds the translation in Direct3D's row-vector layout, so this moves x by 5.
  world.m[3][0] = 5.0f;
  ASSERT_EQ(device->SetTransform(GFX_TS_WORLD, &world), GFX_OK);
  SGfxMatrix back{};
  ASSERT_EQ(device->GetTransform(GFX_TS_WORLD, &back), GFX_OK);
  EXPECT_FLOAT_EQ(back.m[3][0], 5.0f);
  SGfxMaterial mat{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
  EXPECT_EQ(device->SetMaterial(&mat), GFX_OK);
  SGfxLight light{};
  light.Type = GFX_LIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0, -1, 0.5f};
  EXPECT_EQ(device->SetLight(0, &light), GFX_OK);
  EXPECT_EQ(device->LightEnable(0, true), GFX_OK);
  SGfxViewport vp{0, 0, kWidth, kHeight, 0, 1};
  EXPECT_EQ(device->SetViewport(&vp), GFX_OK);

  CGfxPtr<IGfxSurface> cursor;
  ASSERT_EQ(device->CreateImageSurface(32, 32, GFX_FMT_A8R8G8B8, cursor.Out()), GFX_OK);
  EXPECT_EQ(device->SetCursorProperties(0, 0, cursor.Get()), GFX_OK);
  device->SetCursorPosition(10, 10, 0);
  device->ShowCursor(false);

  // Reset with every default-pool object released.
  SGfxPresentParameters pp;
  pp.Windowed = 1;
  pp.BackBufferWidth = kWidth / 2;
  pp.BackBufferHeight = kHeight / 2;
  pp.BackBufferFormat = format;
  pp.hDeviceWindow = window;
  pp.EnableAutoDepthStencil = 1;
  pp.AutoDepthStencilFormat = GFX_FMT_D16;
  // The managed texture may stay alive across the reset; the runtime restores its contents itself.
  cursor.Reset();
  EXPECT_EQ(device->Reset(&pp), GFX_OK);
  // Fetched only after Reset, since a back buffer reference still held would make Reset fail.
  CGfxPtr<IGfxSurface> bb;
  ASSERT_EQ(device->GetBackBuffer(0, bb.Out()), GFX_OK);
  ASSERT_EQ(bb->GetDesc(&desc), GFX_OK);
  EXPECT_EQ(desc.Width, kWidth / 2);
}

}  // namespace
