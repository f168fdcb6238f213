// The text sprite on the recording device: the glyph page textures, the buffers it makes and reuses,
// what Draw draws with which states, Place, shadow and background, and failures of the device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "package/text/TextSprite.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"
#include "tests/unit/gfx/RecordingTestDevice.h"
#include "TextTestFonts.h"

namespace {

// This differs from the GFX_TOP_MODULATE that Draw sets on stage 0, so a Draw that left its own
// colour operation behind would be noticed.
constexpr uint32_t kCallerColorOp = GFX_TOP_SELECTARG2;

// Every test starts with a new device and a font of 7 x 13 cells. The rasterizer's 4 and 16 are
// the width of a space and the height of an empty line, which do not come from the opened font.
// The tests keep their sprites as locals, so a sprite is destroyed before the font, the rasterizer
// and the device it uses.
class TextSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = MakeRecordingDevice(640, 480);
    font = rasterizer.OpenFont(SFontDesc{});  // 13 high, 7 wide
  }
  // The draws of one Draw call, inside a scene.
  std::vector<SGfxDrawRecord> DrawOnce(CTextSprite& sprite) {
    // The log is emptied first so that Draws() returns the draws of this call alone. Draw has to
    // succeed here, so a test that expects an error from it calls Draw itself.
    device->ClearLog();
    EXPECT_EQ(device->BeginScene(), GFX_OK);
    EXPECT_EQ(sprite.Draw(), GFX_OK);
    EXPECT_EQ(device->EndScene(), GFX_OK);
    return device->Draws();
  }
  // These byte offsets follow the sprite's 28-byte vertex: four floats of position, with x at 0
  // and y at 4, then the colour at 16 and two texture coordinates. A change of the layout has to
  // be made here as well as in the stride and FVF checks.
  static float X(const SGfxDrawRecord& d, uint32_t i) { return d.VertexFloat(i, 0); }
  static float Y(const SGfxDrawRecord& d, uint32_t i) { return d.VertexFloat(i, 4); }
  static uint32_t Color(const SGfxDrawRecord& d, uint32_t i) { return d.VertexDword(i, 16); }

  CFixedFontRasterizer rasterizer{4, 16};
  std::unique_ptr<IRasterFont> font;
  CGfxPtr<CRecordingDevice> device;
};

TEST_F(TextSpriteTest, BuildMakesOneA4R4G4B4PagePerGlyphPage) {
  CTextSprite sprite(rasterizer);
  ASSERT_EQ(sprite.Build(device.Get(), kMessageGlyphs, std::strlen(kMessageGlyphs), font.get(), font.get()), GFX_OK);
  ASSERT_EQ(sprite.PageCount(), 1u);
  // The counts agree because kMessageGlyphs repeats no character and contains no blank.
  EXPECT_EQ(sprite.Glyphs().Glyphs().size(), std::strlen(kMessageGlyphs));
  IGfxTexture* page = sprite.PageTexture(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetLevelCount(), 1u);
  SGfxSurfaceDesc desc{};
  ASSERT_EQ(page->GetLevelDesc(0, &desc), GFX_OK);
  EXPECT_EQ(desc.Width, 256u);
  EXPECT_EQ(desc.Height, 256u);
  EXPECT_EQ(desc.Format, GFX_FMT_A4R4G4B4);
  EXPECT_EQ(desc.Pool, GFX_POOL_MANAGED);
  // The fixed font fills each cell: texels of "0" are opaque white, below the row nothing.
  SGfxLockedRect lr{};
  ASSERT_EQ(page->LockRect(0, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
  auto texel = [&](int x, int y) {
    uint16_t t;
    std::memcpy(&t, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 2, 2);
    return t;
  };
  EXPECT_EQ(texel(0, 0), 0xFFFF);
  // The cell is 7 x 13, so (6, 12) is the last texel of "0", which as the first glyph of the set
  // starts at the corner of the page.
  EXPECT_EQ(texel(6, 12), 0xFFFF);
  // "X" ends the set and so lies in the last row of cells; 45 glyphs of 7 texels need 315, more
  // than one row of 256 can take.
  const SGlyph* last = sprite.Glyphs().Find('X');
  ASSERT_NE(last, nullptr);
  // Glyph edges are fractions of the page, so bottom * 256 is the first texel row below the cell.
  int bottom = int(last->bottom * 256);
  EXPECT_EQ(texel(0, bottom), 0);
  page->UnlockRect(0);

  // A glyph set that overflows a page makes a second texture.
  auto big = std::make_unique<CFixedFont>(64, 200);
  // These cells are 64 high and 200 wide. One fits across a page of 256 and at most four fit down
  // it, so five glyphs need a second page.
  ASSERT_EQ(sprite.Build(device.Get(), "abcde", 5, nullptr, big.get()), GFX_OK);
  EXPECT_EQ(sprite.PageCount(), 2u);
  EXPECT_NE(sprite.PageTexture(0), sprite.PageTexture(1));
  EXPECT_NE(sprite.PageTexture(1), nullptr);
  // A Build refused for its null device still drops the pages of the Build before it.
  EXPECT_EQ(sprite.Build(nullptr, "abcde", 5, nullptr, big.get()), GFX_E_INVALIDCALL);
  EXPECT_EQ(sprite.PageCount(), 0u);
}

// The status line: prepared with "Lumareef", then a 40-character buffer that every message reuses.
TEST_F(TextSpriteTest, ReservedBufferIsReusedByTextsThatFit) {
  CTextSprite sprite(rasterizer);
  ASSERT_EQ(sprite.Build(device.Get(), kMessageGlyphs, std::strlen(kMessageGlyphs), font.get(), font.get()), GFX_OK);
  sprite.SetShadow(true, 0xFF000000u);
  sprite.SetPenPosition(4, 2);
  ASSERT_EQ(sprite.Prepare("Lumareef", 8), GFX_OK);
  // Prepare sizes the buffer to the quads of the text, not to its length: "f" has no glyph in
  // kMessageGlyphs, so eight characters give 7.
  EXPECT_EQ(sprite.PageCapacity(0), 7u);  // "L" is not in the set
  ASSERT_EQ(sprite.Reserve(40), GFX_OK);
  EXPECT_EQ(sprite.PageCapacity(0), 40u);

  device->ClearLog();
  // Each message needs fewer than 40 quads, so SetText refills the reserved buffers and creates
  // none. The log was cleared after Reserve to leave its own buffers out of the count.
  ASSERT_EQ(sprite.SetText("Music volume 50%", 16), GFX_OK);
  ASSERT_EQ(sprite.SetText("Music volume 51%", 16), GFX_OK);
  ASSERT_EQ(sprite.SetText("Bubble power 7%", 15), GFX_OK);
  EXPECT_EQ(device->CountCalls(GFXCALL_CREATEVERTEXBUFFER), 0u);
  EXPECT_EQ(sprite.PageCapacity(0), 40u);
  auto draws = DrawOnce(sprite);
  ASSERT_EQ(draws.size(), 2u);  // shadow and text
  // Spaces make no quads: 15 characters less 2 spaces are 13 glyphs of two triangles each.
  EXPECT_EQ(draws[1].primitiveCount, 2u * 13);

  // A text longer than the buffer gets new buffers instead of overrunning it.
  std::string longText(45, '0');
  device->ClearLog();
  ASSERT_EQ(sprite.SetText(longText.data(), longText.size()), GFX_OK);
  EXPECT_EQ(device->CountCalls(GFXCALL_CREATEVERTEXBUFFER), 2u);  // text and shadow
  // The new capacity is exactly the 45 quads of the text, not a multiple of the reserved 40.
  EXPECT_EQ(sprite.PageCapacity(0), 45u);
  draws = DrawOnce(sprite);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].primitiveCount, 90u);
  EXPECT_EQ(draws[1].primitiveCount, 90u);
}

TEST_F(TextSpriteTest, SpritesOfSeveralPagesPrepareEveryText) {
  CTextSprite sprite(rasterizer);
  auto big = std::make_unique<CFixedFont>(64, 200);
  ASSERT_EQ(sprite.Build(device.Get(), "abcde", 5, nullptr, big.get()), GFX_OK);
  ASSERT_EQ(sprite.Reserve(40), GFX_OK);  // ignored: several pages
  // Reserve reports success although it made no buffer, so its result does not tell whether there
  // is room.
  EXPECT_EQ(sprite.PageCapacity(0), 0u);
  device->ClearLog();
  ASSERT_EQ(sprite.SetText("ae", 2), GFX_OK);
  ASSERT_EQ(sprite.SetText("ea", 2), GFX_OK);
  // Two texts on two pages, without shadow or background, make 2 * 2 buffers. Nothing is reused
  // even though both texts need one quad on each page.
  EXPECT_EQ(device->CountCalls(GFXCALL_CREATEVERTEXBUFFER), 4u);
  EXPECT_EQ(sprite.PageCapacity(0), 1u);
  EXPECT_EQ(sprite.PageCapacity(1), 1u);
}

TEST_F(TextSpriteTest, DrawStatesOrderAndRestore) {
  CTextSprite sprite(rasterizer);
  auto big = std::make_unique<CFixedFont>(64, 200);
  ASSERT_EQ(sprite.Build(device.Get(), "abcde", 5, nullptr, big.get()), GFX_OK);
  sprite.SetShadow(true, 0xFF000000u);
  sprite.SetShadowOffset(2, 3);
  sprite.SetBackground(true, 0x400000FFu);
  sprite.SetBackgroundMargin(15, 15);
  sprite.SetColor(0xC0FFFFFFu);
  // "e" comes first in the text but lies on page 1, so the draws below show that the order follows
  // the pages and not the characters.
  ASSERT_EQ(sprite.SetText("eab\n", 4), GFX_OK);

  // The caller's states, which Draw must leave as they were.
  CGfxPtr<IGfxTexture> callerTexture;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, callerTexture.Out()), GFX_OK);
  device->SetTexture(0, callerTexture.Get());
  // Each state set from here to the vertex shader differs from the value Draw uses, for example
  // depth testing on against off and no culling against GFX_CULL_CCW. If they were equal, a
  // missing restore would go unseen.
  device->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_TRUE);
  device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
  device->SetTextureStageState(0, GFX_TSS_COLOROP, kCallerColorOp);
  device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
  device->SetVertexShader(GFX_FVF_MESH);
  // This has to be a copy taken before Draw, since the device's state changes while the sprite
  // draws.
  SGfxDeviceState before = device->State();

  auto draws = DrawOnce(sprite);
  // Background, then page 0 (a, b) shadow and text, then page 1 (e) shadow and text.
  ASSERT_EQ(draws.size(), 5u);
  const SGfxDrawRecord& bg = draws[0];
  EXPECT_EQ(bg.type, GFX_PT_TRIANGLESTRIP);
  EXPECT_EQ(bg.primitiveCount, 2u);
  EXPECT_EQ(bg.state.TextureId(0), 0u);
  EXPECT_EQ(Color(bg, 0), 0x400000FFu);
  // The background lies on whole coordinates, here the pen at 0 less the margin of 15. Glyph quads
  // are moved by half a pixel instead, so that texels fall on pixel centres.
  EXPECT_EQ(X(bg, 0), -15.0f);
  EXPECT_EQ(Y(bg, 0), -15.0f);
  EXPECT_EQ(X(bg, 3), 600.0f + 15);  // width: the ended line reached 600
  EXPECT_EQ(Y(bg, 3), 64.0f + 15);
  uint32_t page0 = CRecordingDevice::IdOf(sprite.PageTexture(0)), page1 = CRecordingDevice::IdOf(sprite.PageTexture(1));
  // x0 is the left edge of the first glyph the page draws. "e" takes 0 to 200, so "a" starts at
  // 200 and its quad at 199.5; the shadow offset of 2 puts its shadow at 201.5. Page 0 has two
  // glyphs and so 4 triangles, page 1 has one and so 2.
  struct {
    uint32_t texture, primitives, color;
    float x0;
  } want[] = {{page0, 4, 0xFF000000u, 200 - 0.5f + 2},
              {page0, 4, 0xC0FFFFFFu, 200 - 0.5f},
              {page1, 2, 0xFF000000u, -0.5f + 2},
              {page1, 2, 0xC0FFFFFFu, -0.5f}};
  for (size_t i = 0; i < 4; ++i) {
    const SGfxDrawRecord& d = draws[i + 1];
    EXPECT_EQ(d.type, GFX_PT_TRIANGLELIST) << i;
    EXPECT_EQ(d.state.TextureId(0), want[i].texture) << i;
    EXPECT_EQ(d.primitiveCount, want[i].primitives) << i;
    EXPECT_EQ(Color(d, 0), want[i].color) << i;
    EXPECT_EQ(X(d, 0), want[i].x0) << i;
  }
  EXPECT_EQ(Y(draws[1], 0), -0.5f + 3);
  // The background has to meet the same states as the glyph draws, although it has no texture.
  for (const SGfxDrawRecord& d : draws) {
    const SGfxDeviceState& s = d.state;
    EXPECT_EQ(d.fvf, 0x144u);
    EXPECT_EQ(d.stride, 28u);
    EXPECT_EQ(s.renderStates[GFX_RS_ZENABLE], uint32_t(GFX_ZB_FALSE));
    EXPECT_EQ(s.renderStates[GFX_RS_ZWRITEENABLE], 0u);
    EXPECT_EQ(s.renderStates[GFX_RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(s.renderStates[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_SRCALPHA));
    EXPECT_EQ(s.renderStates[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_INVSRCALPHA));
    EXPECT_EQ(s.renderStates[GFX_RS_FILLMODE], uint32_t(GFX_FILL_SOLID));
    EXPECT_EQ(s.renderStates[GFX_RS_CULLMODE], uint32_t(GFX_CULL_CCW));
    EXPECT_EQ(s.renderStates[GFX_RS_STENCILENABLE], 0u);
    EXPECT_EQ(s.renderStates[GFX_RS_CLIPPING], 1u);
    EXPECT_EQ(s.renderStates[40], 0u);  // edge antialiasing
    EXPECT_EQ(s.renderStates[GFX_RS_FOGENABLE], 0u);
    EXPECT_EQ(s.renderStates[GFX_RS_VERTEXBLEND], 0u);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(s.stageStates[0][GFX_TSS_COLORARG1], GFX_TA_TEXTURE);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_COLORARG2], GFX_TA_DIFFUSE);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_ALPHAOP], uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(s.stageStates[0][GFX_TSS_ALPHAARG1], GFX_TA_TEXTURE);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_ALPHAARG2], GFX_TA_DIFFUSE);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_MINFILTER], uint32_t(GFX_TEXF_LINEAR));
    EXPECT_EQ(s.stageStates[0][GFX_TSS_MAGFILTER], uint32_t(GFX_TEXF_LINEAR));
    EXPECT_EQ(s.stageStates[0][GFX_TSS_MIPFILTER], uint32_t(GFX_TEXF_NONE));
    EXPECT_EQ(s.stageStates[0][GFX_TSS_TEXCOORDINDEX], 0u);
    EXPECT_EQ(s.stageStates[0][GFX_TSS_TEXTURETRANSFORMFLAGS], GFX_TTFF_DISABLE);
    // Stage 1 has to be switched off because the caller left a modulate there, which would
    // otherwise work on the sprite's colours.
    EXPECT_EQ(s.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_DISABLE));
    EXPECT_EQ(s.stageStates[1][GFX_TSS_ALPHAOP], uint32_t(GFX_TOP_DISABLE));
  }
  const SGfxDeviceState& after = device->State();
  EXPECT_EQ(after.TextureId(0), CRecordingDevice::IdOf(callerTexture.Get()));
  EXPECT_EQ(after.renderStates[GFX_RS_ZENABLE], uint32_t(GFX_ZB_TRUE));
  EXPECT_EQ(after.renderStates[GFX_RS_ALPHABLENDENABLE], 0u);
  EXPECT_EQ(after.renderStates[GFX_RS_CULLMODE], uint32_t(GFX_CULL_NONE));
  EXPECT_EQ(after.stageStates[0][GFX_TSS_COLOROP], kCallerColorOp);
  EXPECT_EQ(after.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
  EXPECT_EQ(after.fvf, uint32_t(GFX_FVF_MESH));
  EXPECT_EQ(after.streams[0].Id(), before.streams[0].Id());
  // The named checks above give readable failures; comparing the whole arrays also catches a state
  // that Draw changes and no line here mentions.
  EXPECT_EQ(0, std::memcmp(after.renderStates, before.renderStates, sizeof before.renderStates));
  EXPECT_EQ(0, std::memcmp(after.stageStates, before.stageStates, sizeof before.stageStates));
  // Unbinds the caller's texture before callerTexture goes out of scope.
  device->SetTexture(0, nullptr);
}

TEST_F(TextSpriteTest, PlaceMovesRecoloursAndRefills) {
  CTextSprite sprite(rasterizer);
  ASSERT_EQ(sprite.Build(device.Get(), kMessageGlyphs, std::strlen(kMessageGlyphs), font.get(), font.get()), GFX_OK);
  sprite.SetBackground(true, 0x20000000u);
  sprite.SetShadow(true, 0xFF000000u);
  sprite.SetPenPosition(4, 2);
  ASSERT_EQ(sprite.SetText("ab\ncc\n", 6), GFX_OK);
  float w = 0, h = 0;
  sprite.Size(&w, &h);
  // The width is the x that the longest ended line reaches, pen included: 4 + 2 * 7 = 18. The
  // height is two lines of 13, without the pen's y.
  EXPECT_EQ(w, 18.0f);
  EXPECT_EQ(h, 26.0f);
  // The text is already laid out, so it is Place that has to carry the new colour into the
  // vertices. The shadow keeps its own colour.
  sprite.SetColor(0xFF00FF00u);
  sprite.Place(100, 50);
  EXPECT_EQ(sprite.PenX(), 100.0f);
  auto draws = DrawOnce(sprite);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(X(draws[0], 0), 99.0f);  // background from the pen less the margin
  EXPECT_EQ(Y(draws[0], 0), 49.0f);
  EXPECT_EQ(X(draws[0], 3), 100.0f + 18 + 1);
  EXPECT_EQ(Y(draws[0], 3), 50.0f + 26 + 1);
  EXPECT_EQ(X(draws[2], 0), 99.5f);  // "a" moved with the pen
  EXPECT_EQ(Y(draws[2], 0), 49.5f);
  // A glyph has six vertices, so vertex 12 opens the third glyph. Its y is 50 + 13 - 0.5 = 62.5.
  EXPECT_EQ(X(draws[2], 12), 99.5f);  // "c" on the second line
  EXPECT_EQ(Y(draws[2], 12), 62.5f);
  EXPECT_EQ(Color(draws[2], 0), 0xFF00FF00u);
  // No offset was set, so the shadow lies one pixel to the right of the text's 99.5.
  EXPECT_EQ(X(draws[1], 0), 100.5f);
  EXPECT_EQ(Color(draws[1], 0), 0xFF000000u);
  EXPECT_EQ(sprite.Width(), 18.0f);  // Place keeps the size

  // The next text is laid out at the new pen.
  ASSERT_EQ(sprite.SetText("a", 1), GFX_OK);
  draws = DrawOnce(sprite);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(X(draws[2], 0), 99.5f);
  // A line without "\n" has no width: the background is only the margins wide.
  EXPECT_EQ(sprite.Width(), 0.0f);
  EXPECT_EQ(X(draws[0], 0), 99.0f);
  EXPECT_EQ(X(draws[0], 1), 101.0f);
}

TEST_F(TextSpriteTest, FailedTexturesAndBuffersDrawNothing) {
  CTextSprite sprite(rasterizer);
  auto big = std::make_unique<CFixedFont>(64, 200);
  // Only the first texture fails, so page 0 is left without one while Build still succeeds and
  // page 1 can be used. Draw then skips "a" and draws "e".
  device->FailNext(GFXCALL_CREATETEXTURE, GFX_E_OUTOFVIDEOMEMORY);
  ASSERT_EQ(sprite.Build(device.Get(), "abcde", 5, nullptr, big.get()), GFX_OK);
  EXPECT_EQ(sprite.PageTexture(0), nullptr);
  EXPECT_NE(sprite.PageTexture(1), nullptr);
  ASSERT_EQ(sprite.SetText("ae", 2), GFX_OK);
  auto draws = DrawOnce(sprite);
  ASSERT_EQ(draws.size(), 1u);  // only page 1
  EXPECT_EQ(draws[0].state.TextureId(0), CRecordingDevice::IdOf(sprite.PageTexture(1)));

  // Two failures are enough for one vertex buffer on each of the two pages.
  device->FailNext(GFXCALL_CREATEVERTEXBUFFER, GFX_E_OUTOFMEMORY, 2);
  EXPECT_EQ(sprite.Prepare("ae", 2), GFX_E_OUTOFMEMORY);
  EXPECT_EQ(sprite.PageCapacity(1), 0u);
  // After a failed Prepare, Draw still returns GFX_OK but has nothing to draw; the text set before
  // is gone too.
  EXPECT_TRUE(DrawOnce(sprite).empty());

  // Without state blocks the caller's states could not be restored: nothing is drawn.
  ASSERT_EQ(sprite.Prepare("ae", 2), GFX_OK);
  sprite.InvalidateDeviceObjects();
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
  device->ClearLog();
  // DrawOnce cannot be used here because it expects Draw to succeed.
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  EXPECT_EQ(sprite.Draw(), GFX_E_INVALIDCALL);
  device->EndScene();
  EXPECT_TRUE(device->Draws().empty());
  ASSERT_EQ(sprite.RestoreDeviceObjects(), GFX_OK);
  EXPECT_EQ(device->LiveStateBlockCount(), 2u);
  // The text was not set again: its buffers outlived InvalidateDeviceObjects, and only the two
  // state blocks had to be made anew.
  EXPECT_EQ(DrawOnce(sprite).size(), 1u);
}

TEST_F(TextSpriteTest, EmptyAndUnbuiltSpritesAreHarmless) {
  CTextSprite sprite(rasterizer);
  // Before Build there is no device, so SetText and Draw report an error, while Place has no
  // result and must simply do no harm.
  EXPECT_EQ(sprite.SetText("abc\n", 4), GFX_E_INVALIDCALL);
  EXPECT_EQ(sprite.Draw(), GFX_E_INVALIDCALL);
  sprite.Place(10, 10);
  // Blanks and control characters get no cell, so this Build succeeds with no page at all. SetText
  // then succeeds too, but even an ended line leaves the height at 0.
  ASSERT_EQ(sprite.Build(device.Get(), " \n\t", 3, font.get(), font.get()), GFX_OK);
  EXPECT_EQ(sprite.PageCount(), 0u);
  EXPECT_EQ(sprite.SetText("abc\n", 4), GFX_OK);
  EXPECT_EQ(sprite.Height(), 0.0f);
  EXPECT_TRUE(DrawOnce(sprite).empty());
}

TEST_F(TextSpriteTest, ReleaseFreesEveryDeviceObject) {
  {
    // The sprite lives in an inner block so that the counts after it also cover what its
    // destructor frees.
    CTextSprite sprite(rasterizer);
    sprite.SetShadow(true, 0xFF000000u);
    sprite.SetBackground(true, 0x20000000u);
    ASSERT_EQ(sprite.Build(device.Get(), kMessageGlyphs, std::strlen(kMessageGlyphs), font.get(), font.get()), GFX_OK);
    ASSERT_EQ(sprite.SetText("abc\n", 4), GFX_OK);
    EXPECT_EQ(device->LiveObjectCount(), 4u);  // page, text, shadow, background
    EXPECT_EQ(device->LiveStateBlockCount(), 2u);
    sprite.Release();
    EXPECT_EQ(device->LiveObjectCount(), 0u);
    EXPECT_EQ(device->LiveStateBlockCount(), 0u);
    // A released sprite can be built and filled again. This second set of objects is left to the
    // destructor.
    ASSERT_EQ(sprite.Build(device.Get(), kMessageGlyphs, std::strlen(kMessageGlyphs), font.get(), font.get()), GFX_OK);
    ASSERT_EQ(sprite.SetText("abc\n", 4), GFX_OK);
  }
  EXPECT_EQ(device->LiveObjectCount(), 0u);
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
}

TEST_F(TextSpriteTest, SpacesAndEmptyLinesComeFromTheSharedSurface) {
  CFixedFontRasterizer wide(9, 20);
  CTextSprite a(wide), b(wide);
  EXPECT_EQ(a.SpaceWidth(), 9.0f);
  ASSERT_EQ(a.Build(device.Get(), "ab", 2, font.get(), font.get()), GFX_OK);
  ASSERT_EQ(a.SetText("a b\n\nb", 6), GFX_OK);
  const STextLayout& l = a.Layout();
  // Three glyphs of six vertices; the space and the empty line add none.
  ASSERT_EQ(l.pages[0].size(), 18u);
  // "b" starts after the 7 of "a" and a space of 9, the rasterizer's width and not the font's: 16
  // - 0.5 = 15.5.
  EXPECT_EQ(l.pages[0][6].x, 7 + 9 - 0.5f);
  // The first line is 13 high as in the font, but the empty line takes the rasterizer's 20, so the
  // last "b" is at 33 - 0.5 = 32.5.
  EXPECT_EQ(l.pages[0][12].y, 13 + 20 - 0.5f);
}

}  // namespace
