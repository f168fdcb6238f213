// The default state block, the water states and the tank filtering, on the recording device.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "scene/SceneStates.h"

namespace {

// Recording and applying are separate steps: the block is recorded first, must leave the device
// untouched, and takes effect when it is applied. Both rounds use a new device, one with and one
// without a usable alpha compare.
TEST(SceneStates, DefaultBlockSetsTheFrameStart)
{
  for (bool alphaCompare : {true, false}) {
    SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
    // Without GREATEREQUAL among the compare functions, the alpha test has to stay off. The
    // reference value and function are therefore checked just in the other round.
    if (!alphaCompare)
      caps.AlphaCmpCaps = GFX_PCMPCAPS_NEVER | GFX_PCMPCAPS_ALWAYS;
    auto device = MakeRecordingDevice(640, 480, caps);
    // Leave the device in a state the block must undo.
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_WIREFRAME);
    device->SetRenderState(GFX_RS_LIGHTING, 0);
    // Each value set here differs from what the block should leave, so a state missing from the
    // block would show up below.
    device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_LINEAR);
    uint32_t token = 0;
    ASSERT_EQ(RecordDefaultStates(device.Get(), caps, &token), GFX_OK);
    EXPECT_EQ(device->State().renderStates[GFX_RS_FILLMODE], uint32_t(GFX_FILL_WIREFRAME));  // recorded, not applied
    ASSERT_EQ(device->ApplyStateBlock(token), GFX_OK);
    const SGfxDeviceState& s = device->State();
    EXPECT_EQ(s.renderStates[GFX_RS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(s.renderStates[GFX_RS_FILLMODE], uint32_t(GFX_FILL_SOLID));
    EXPECT_EQ(s.renderStates[GFX_RS_LIGHTING], 1u);
    EXPECT_EQ(s.renderStates[GFX_RS_SHADEMODE], uint32_t(GFX_SHADE_GOURAUD));
    EXPECT_EQ(s.renderStates[GFX_RS_CULLMODE], uint32_t(GFX_CULL_CCW));
    EXPECT_EQ(s.renderStates[GFX_RS_ZENABLE], uint32_t(GFX_ZB_TRUE));
    EXPECT_EQ(s.renderStates[GFX_RS_ALPHATESTENABLE], alphaCompare ? 1u : 0u);
    if (alphaCompare) {
      EXPECT_EQ(s.renderStates[GFX_RS_ALPHAREF], 8u);
      EXPECT_EQ(s.renderStates[GFX_RS_ALPHAFUNC], uint32_t(GFX_CMP_GREATEREQUAL));
    }
    EXPECT_EQ(s.material.Diffuse.r, 1.0f);
    EXPECT_EQ(s.material.Ambient.a, 1.0f);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(s.stageStates[0][GFX_TSS_COLORARG1], GFX_TA_TEXTURE);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_ALPHAARG2], GFX_TA_DIFFUSE);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_MINFILTER], uint32_t(GFX_TEXF_POINT));
    EXPECT_EQ(s.stageStates[0][GFX_TSS_MIPFILTER], uint32_t(GFX_TEXF_NONE));
    EXPECT_EQ(s.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_DISABLE));
    // Id 0 means that no texture is bound to the stage.
    EXPECT_EQ(s.TextureId(0), 0u);
    EXPECT_EQ(s.TextureId(1), 0u);
    device->DeleteStateBlock(token);
  }
}

TEST(SceneStates, WaterTextureAndStates)
{
  SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
  EXPECT_STREQ(ChooseWaterTexture(caps).member, "Water0.bmp");
  // Clearing this one bit takes away source colour blending, so the choice falls back to the
  // texture meant for alpha blending.
  caps.SrcBlendCaps &= ~GFX_PBLENDCAPS_SRCCOLOR;
  EXPECT_STREQ(ChooseWaterTexture(caps).member, "Water0.dds");
  EXPECT_FALSE(ChooseWaterTexture(caps).colourBlend);

  auto device = MakeRecordingDevice();
  CGfxPtr<IGfxTexture> water;
  ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, water.Out()), GFX_OK);
  // Colour blending weighs by the texture's colour and needs no alpha stage. Alpha blending needs
  // the alpha operation to pass its first argument through.
  const struct {
    bool colour;
    uint32_t src, dest, alphaOp;
  } cases[] = {{true, GFX_BLEND_SRCCOLOR, GFX_BLEND_INVSRCCOLOR, GFX_TOP_DISABLE},
               {false, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, GFX_TOP_SELECTARG1}};
  for (const auto& c : cases) {
    uint32_t apply = 0, capture = 0;
    ASSERT_EQ(RecordWaterStates(device.Get(), c.colour, water.Get(), &apply, &capture), GFX_OK);
    EXPECT_NE(apply, capture);
    // Lighting is set to the opposite of the water state, so that both the change and the later
    // return to 1 can be seen.
    device->SetRenderState(GFX_RS_LIGHTING, 1);
    // The capture has to come before the apply: it stores the device's current values for the
    // states in its block. Captured afterwards, it would store the water states and there would be
    // nothing to go back to.
    device->CaptureStateBlock(capture);
    device->ApplyStateBlock(apply);
    const SGfxDeviceState& s = device->State();
    EXPECT_EQ(s.renderStates[GFX_RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(s.renderStates[GFX_RS_LIGHTING], 0u);
    EXPECT_EQ(s.renderStates[GFX_RS_ZWRITEENABLE], 0u);
    EXPECT_EQ(s.renderStates[GFX_RS_SRCBLEND], c.src);
    EXPECT_EQ(s.renderStates[GFX_RS_DESTBLEND], c.dest);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_ALPHAOP], c.alphaOp);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_MINFILTER], uint32_t(GFX_TEXF_LINEAR));
    EXPECT_EQ(s.fvf, WATER_VERTEX_FVF);
    EXPECT_EQ(s.TextureId(0), CRecordingDevice::IdOf(water.Get()));
    device->ApplyStateBlock(capture);
    EXPECT_EQ(device->State().renderStates[GFX_RS_LIGHTING], 1u);
    // Both blocks belong to the caller. Deleting them here also lets the live count at the end of
    // the test show what the failed call leaves behind.
    device->DeleteStateBlock(apply);
    device->DeleteStateBlock(capture);
  }
  // Starting from 1 shows that the failing call itself resets the apply token to 0. The error code
  // reaches the caller unchanged, and no half-made block stays on the device.
  uint32_t apply = 1, capture = 1;
  device->FailNext(GFXCALL_ENDSTATEBLOCK, GFX_E_OUTOFMEMORY);
  EXPECT_EQ(RecordWaterStates(device.Get(), true, water.Get(), &apply, &capture), GFX_E_OUTOFMEMORY);
  EXPECT_EQ(apply, 0u);
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
}

// The minifying filter depends on the width: up to and including 1024 it is point, from 1025 on
// linear. Magnifying is linear and addressing clamped at each width.
TEST(SceneStates, TankFilteringByBackBufferWidth)
{
  auto device = MakeRecordingDevice();
  const struct {
    uint32_t width, min;
  } cases[] = {{800, GFX_TEXF_POINT}, {1024, GFX_TEXF_POINT}, {1025, GFX_TEXF_LINEAR}, {1920, GFX_TEXF_LINEAR}};
  for (const auto& c : cases) {
    SetTankFiltering(device.Get(), c.width);
    EXPECT_EQ(device->State().stageStates[0][GFX_TSS_MINFILTER], c.min) << c.width;
    EXPECT_EQ(device->State().stageStates[0][GFX_TSS_MAGFILTER], uint32_t(GFX_TEXF_LINEAR));
    EXPECT_EQ(device->State().stageStates[0][GFX_TSS_ADDRESSU], uint32_t(GFX_TADDRESS_CLAMP));
    // The same device serves all widths, so each round has to end with point filtering and wrapped
    // addressing, also after a wide back buffer switched to linear.
    RestoreTankFiltering(device.Get());
    EXPECT_EQ(device->State().stageStates[0][GFX_TSS_MINFILTER], uint32_t(GFX_TEXF_POINT));
    EXPECT_EQ(device->State().stageStates[0][GFX_TSS_ADDRESSV], uint32_t(GFX_TADDRESS_WRAP));
  }
}

}  // namespace
