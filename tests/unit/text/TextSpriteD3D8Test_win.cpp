// A line of text through the product's path: GDI glyphs, glyph pages in a Direct3D 8 texture, drawn
// into the back buffer (Wine: Mesa in Xvfb) and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "package/text/AquariumTexts.h"
#include "package/text/GdiFontRasterizer.h"
#include "package/text/TextSprite.h"
#include "platform/gfx/win32/D3D8System.h"
#include "TextTestFonts.h"
#include "tests/unit/gfx/D3D8TestFixture_win.h"

namespace {

constexpr uint32_t kWidth = 240, kHeight = 80;
constexpr uint32_t kClear = 0x203040u;

struct SRgb {
  int r, g, b;
};
SRgb Rgb(uint32_t v) { return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}; }

class TextSpriteD3D8Test : public D3D8TestFixture {
 protected:
  TextSpriteD3D8Test() : D3D8TestFixture(kWidth, kHeight, "LR Text Test") {}
  void SetUp() override {
    rasterizer = CreateGdiFontRasterizer();
    ASSERT_NE(rasterizer, nullptr);
    D3D8TestFixture::SetUp();
    if (HasFatalFailure()) return;
    CreateDevice();
    if (HasFatalFailure()) return;
    font = rasterizer->OpenFont(AquariumTextFont(rasterizer->PixelsPerInchY()));
    ASSERT_NE(font, nullptr);
  }
  void DrawFrame(CTextSprite& sprite) {
    ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u | kClear, 1.0f, 0), GFX_OK);
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    EXPECT_EQ(sprite.Draw(), GFX_OK);
    ASSERT_EQ(device->EndScene(), GFX_OK);
  }
  std::unique_ptr<IFontRasterizer> rasterizer;
  std::unique_ptr<IRasterFont> font;
};

TEST_F(TextSpriteD3D8Test, MessageAppearsInItsColourWithItsShadow) {
  CTextSprite sprite(*rasterizer);
  ASSERT_EQ(BuildStatusText(sprite, device.Get(), font.get()), GFX_OK);
  ASSERT_EQ(sprite.PageCount(), 1u);
  ASSERT_EQ(sprite.SetText("Music volume 50%\n", 17), GFX_OK);
  float w = 0, h = 0;
  sprite.Size(&w, &h);
  ASSERT_GT(w, 60.0f);
  ASSERT_LT(w, float(kWidth));
  ASSERT_GT(h, 8.0f);
  DrawFrame(sprite);
  std::vector<uint32_t> px = ReadBack();
  ASSERT_EQ(px.size(), size_t(kWidth) * kHeight);

  int yellow = 0, black = 0, strays = 0;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      SRgb c = Rgb(px[y * kWidth + x]);
      bool inside = x >= 3 && x <= uint32_t(w) + 2 && y >= 1 && y <= uint32_t(2 + h) + 2;
      if (!inside) {
        strays += px[y * kWidth + x] != kClear;
        continue;
      }
      yellow += c.r > 200 && c.g > 200 && c.b < 90;
      black += c.r < 12 && c.g < 12 && c.b < 12;
    }
  EXPECT_GT(yellow, 60) << "the text's colour where the text is";
  EXPECT_GT(black, 30) << "the shadow";
  EXPECT_EQ(strays, 0) << "nothing drawn outside the text";

  // The same frame after the message changes (same buffer, new text): the "%" is gone from the right.
  ASSERT_EQ(sprite.SetText("Music volume 5\n", 15), GFX_OK);
  float w2 = 0;
  sprite.Size(&w2, nullptr);
  ASSERT_LT(w2, w);
  DrawFrame(sprite);
  px = ReadBack();
  int yellowRight = 0;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = uint32_t(w2) + 2; x < kWidth; ++x) {
      SRgb c = Rgb(px[y * kWidth + x]);
      yellowRight += c.r > 200 && c.g > 200 && c.b < 90;
    }
  EXPECT_EQ(yellowRight, 0);
  EXPECT_EQ(device->Present(), GFX_OK);
}

TEST_F(TextSpriteD3D8Test, BackgroundBlendsBehindTheText) {
  CTextSprite sprite(*rasterizer);
  const char text[] = "Help\n";
  ASSERT_EQ(sprite.Build(device.Get(), text, sizeof text - 1, font.get(), font.get()), GFX_OK);
  sprite.SetColor(0xC0FFFFFFu);
  sprite.SetBackground(true, 0x800000FFu);
  sprite.SetBackgroundMargin(15, 15);
  sprite.SetPenPosition(20, 20);
  ASSERT_EQ(sprite.SetText(text, sizeof text - 1), GFX_OK);
  DrawFrame(sprite);
  std::vector<uint32_t> px = ReadBack();
  ASSERT_EQ(px.size(), size_t(kWidth) * kHeight);
  // Inside the margin, off the glyphs: half the clear colour plus half blue.
  SRgb margin = Rgb(px[10 * kWidth + 10]);
  SRgb want = Rgb(kClear);
  EXPECT_NEAR(margin.r, want.r / 2, 6);
  EXPECT_NEAR(margin.g, want.g / 2, 6);
  EXPECT_NEAR(margin.b, want.b / 2 + 127, 6);
  EXPECT_EQ(px[2 * kWidth + 2], kClear);  // outside the background
  // The text itself: light pixels inside the background.
  int light = 0;
  for (uint32_t y = 20; y < 40; ++y)
    for (uint32_t x = 20; x < 60; ++x) light += Rgb(px[y * kWidth + x]).g > 150;
  EXPECT_GT(light, 20);
}

// Glyphs whose ink fills the upper half of their cells and reaches one row above them (as a tall letter
// of some faces does), rows of them on one page. A line of the first row's glyphs: its lower half must
// stay the clear colour, i.e. neither the glyphs placed below on the page (their ink above their cells)
// nor the device's linear filtering puts anything there.
TEST_F(TextSpriteD3D8Test, NeighbourGlyphsOnThePageDoNotShowThrough) {
  CStampFont tall;
  tall.extent = {8, 16};
  tall.stamp = {0, -1, 8, 9, std::vector<uint8_t>(8 * 9, 255)};
  std::string set;
  for (int i = 0; i < 90; ++i) set += char('!' + i);  // 90 cells of 8: three rows and more
  CTextSprite sprite(*rasterizer);
  ASSERT_EQ(sprite.Build(device.Get(), set.data(), set.size(), nullptr, &tall), GFX_OK);
  ASSERT_EQ(sprite.PageCount(), 1u);
  sprite.SetColor(0xFFFFFFFFu);
  sprite.SetPenPosition(10, 10);
  for (size_t first : {size_t(0), size_t(30)}) {  // a line from the first row, one from the second
    const std::string text = set.substr(first, 20) + "\n";
    ASSERT_EQ(sprite.SetText(text.data(), text.size()), GFX_OK);
    DrawFrame(sprite);
    std::vector<uint32_t> px = ReadBack();
    ASSERT_EQ(px.size(), size_t(kWidth) * kHeight);
    int lit = 0, leaks = 0;
    for (uint32_t x = 10; x < 10 + 20 * 8; ++x) {
      for (uint32_t y = 9; y < 18; ++y) lit += Rgb(px[y * kWidth + x]).g > 200;
      for (uint32_t y = 18; y < 26; ++y) leaks += px[y * kWidth + x] != kClear;
    }
    EXPECT_GT(lit, 20 * 8 * 9 * 9 / 10) << "the upper halves drawn, from " << first;
    EXPECT_EQ(leaks, 0) << "ink of neighbouring glyphs in the lower halves, from " << first;
  }
}

}  // namespace
