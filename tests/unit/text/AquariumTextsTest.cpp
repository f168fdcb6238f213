// The aquarium's status line and help page as the scene builds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "package/text/AquariumTexts.h"
#include "package/text/FixedFontRasterizer.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"
#include "tests/unit/gfx/RecordingTestDevice.h"

namespace {

// Checks the text, layout and draw calls of the status line and the help page without a real
// graphics device. The fixture opens the text font on a fixed-cell rasteriser, so pixel positions
// can be worked out by hand, and a recording device logs the calls. The tests build a sprite,
// change or prepare its text, then read its layout and the device's log.
class AquariumTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = MakeRecordingDevice(800, 600);
    font = rasterizer.OpenFont(AquariumTextFont(rasterizer.PixelsPerInchY()));
    ASSERT_NE(font, nullptr);
  }
  CFixedFontRasterizer rasterizer{4, 16, 96};
  std::unique_ptr<IRasterFont> font;
  CGfxPtr<CRecordingDevice> device;
};

TEST_F(AquariumTextsTest, FontIsArialBoldTenPoints) {
  // Height is minus 10 * dpi / 72 with the fraction dropped: 120 dpi gives 16.67, so -16 and not
  // -17.
  struct {
    int32_t dpi, height;
  } cases[] = {{96, -13}, {120, -16}, {144, -20}};
  for (const auto& c : cases) {
    SFontDesc d = AquariumTextFont(c.dpi);
    EXPECT_EQ(d.face, "Arial");
    EXPECT_EQ(d.height, c.height) << c.dpi;
    EXPECT_EQ(d.weight, 700);
    EXPECT_TRUE(d.antialiased);
    EXPECT_EQ(d.pitchAndFamily, 0x12);
  }
}

TEST_F(AquariumTextsTest, StatusLineKeepsOneFortyCharacterBuffer) {
  CTextSprite status(rasterizer);
  ASSERT_EQ(BuildStatusText(status, device.Get(), font.get()), GFX_OK);
  EXPECT_EQ(status.PageCount(), 1u);
  EXPECT_EQ(status.Glyphs().Glyphs().size(), 45u);
  EXPECT_EQ(status.PageCapacity(0), 40u);
  EXPECT_EQ(status.Color(), 0xFFFFFF00u);
  // Forget the calls made while building, so the zero counts below cover only the text changes.
  // The longest text has 36 characters and fits the capacity of 40, so the buffer is reused.
  device->ClearLog();
  const char* texts[] = {" 1024x768x32 (D24S8) N H L FPS:60.00", "Bubble amount 100%", "Bubble volume 0%",
                         " 640x480x16 (D16) FPS:29.97"};
  for (const char* t : texts) ASSERT_EQ(status.SetText(t, std::strlen(t)), GFX_OK) << t;
  EXPECT_EQ(device->CountCalls(GFXCALL_CREATEVERTEXBUFFER), 0u);
  EXPECT_EQ(device->CountCalls(GFXCALL_CREATETEXTURE), 0u);
  // The last text, from the pen (4, 2): 24 glyphs (the set has every one of them).
  EXPECT_EQ(status.Layout().Characters(0), 24u);
  // Spaces advance the pen but make no quad, so the first quad is the "6"; vertices sit half a
  // pixel left of and above the pen.
  EXPECT_EQ(status.Layout().pages[0][0].x, 4 + 4 - 0.5f);  // after the leading space
  EXPECT_EQ(status.Layout().pages[0][0].y, 2 - 0.5f);
  EXPECT_EQ(status.Height(), 13.0f);
}

TEST_F(AquariumTextsTest, HelpPageAlignsAfterTheTab) {
  const std::string help =
      " [F1]           = Help (Windowed/Fullscreen)\n"
      " [F2]/[F3]      = Save/Load .lr file\n"
      " [Right Click]\t = Toolbar popup/close\n"
      " [Ctrl+Right Click] = Popup desktop context menu\n";
  CTextSprite sprite(rasterizer);
  ASSERT_EQ(BuildHelpText(sprite, device.Get(), font.get(), help.data(), help.size()), GFX_OK);
  // The "=" acts as the tab stop in the layout and is never drawn.
  EXPECT_EQ(sprite.Glyphs().Find('='), nullptr);
  EXPECT_EQ(sprite.Glyphs().Find('\t'), nullptr);
  sprite.SetPenPosition(4, 0);
  ASSERT_EQ(sprite.Prepare(help.data(), help.size()), GFX_OK);
  // Each line's first glyph after the tab: "H", "S", "T", "P".
  const std::vector<STextVertex>& v = sprite.Layout().pages[0];
  auto glyphAfterTab = [&](int line) {
    size_t quad = 0;
    int l = 0;
    bool afterTab = false;
    for (char c : help) {
      if (c == '\n') {
        ++l;
        afterTab = false;
        continue;
      }
      if (c == '=') {
        afterTab = true;
        continue;
      }
      if (c == ' ' || c == '\t') continue;
      if (l == line && afterTab) return v[quad * kVerticesPerCharacter].x + 0.5f;
      ++quad;
    }
    return -1.0f;
  };
  // Cells are 7 wide: " [F1]           " ends at 4 + 4 + 28 + 44 = 80, short of the column.
  EXPECT_EQ(glyphAfterTab(0), 120 + 4);
  EXPECT_EQ(glyphAfterTab(1), 120 + 4);
  EXPECT_EQ(glyphAfterTab(2), 120 + 4);
  // " [Ctrl+Right Click] " ends at 4 + 4 + 7 x 17 + 4 + 4 = 135, past the column: one space further.
  EXPECT_EQ(glyphAfterTab(3), 135 + 4 + 4);
  // The newline that ends the text adds no fifth line.
  EXPECT_EQ(sprite.Height(), 4 * 13.0f);
  auto draws = [&] {
    device->ClearLog();
    device->BeginScene();
    sprite.Draw();
    device->EndScene();
    return device->Draws();
  }();
  ASSERT_EQ(draws.size(), 3u);  // background, shadow, text
  EXPECT_EQ(draws[0].VertexDword(0, 16), 0x00000000u);
  // White with alpha 0xC0, about three quarters opaque.
  EXPECT_EQ(draws[2].VertexDword(0, 16), 0xC0FFFFFFu);
}

}  // namespace
