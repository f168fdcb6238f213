// The GDI rasteriser against the system's fonts (under Wine "Arial" is Liberation Sans): metrics in
// the range a 10-point bold sans face has, and real anti-aliased coverage.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "package/text/GdiFontRasterizer.h"
#include "package/text/GlyphAtlas.h"

namespace {

class GdiFontRasterizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rasterizer = CreateGdiFontRasterizer();
    ASSERT_NE(rasterizer, nullptr);
    SFontDesc desc;
    desc.height = FontHeightForPoints(10, rasterizer->PixelsPerInchY());
    font = rasterizer->OpenFont(desc);
    ASSERT_NE(font, nullptr);
  }
  std::unique_ptr<IFontRasterizer> rasterizer;
  std::unique_ptr<IRasterFont> font;
};

TEST_F(GdiFontRasterizerTest, MetricsOfArialBold) {
  EXPECT_GE(rasterizer->PixelsPerInchY(), 72);
  SGlyphExtent a, i, m, xg;
  ASSERT_TRUE(font->Measure("a", 1, &a));
  ASSERT_TRUE(font->Measure("i", 1, &i));
  ASSERT_TRUE(font->Measure("m", 1, &m));
  // 10 points at 96 dpi: cells about 16 pixels high, narrow "i", wide "m".
  EXPECT_GE(a.height, 12);
  EXPECT_LE(a.height, 24);
  EXPECT_EQ(i.height, a.height);
  EXPECT_GT(a.width, i.width);
  EXPECT_GT(m.width, a.width);
  EXPECT_GE(i.width, 2);
  EXPECT_LE(m.width, 16);
  // The default font of the drawing surface gives the space and the empty line.
  ASSERT_TRUE(rasterizer->MeasureDefault(" ", 1, &xg));
  EXPECT_GT(xg.width, 0);
  EXPECT_LT(xg.width, 12);
  ASSERT_TRUE(rasterizer->MeasureDefault("Xg", 2, &xg));
  EXPECT_GT(xg.height, 8);
  EXPECT_LT(xg.height, 40);
  EXPECT_FALSE(font->Measure("abc", 3, &a));
  EXPECT_FALSE(font->Measure("", 0, &a));
}

TEST_F(GdiFontRasterizerTest, GlyphsHaveAntialiasedCoverageInsideTheirCell) {
  for (const char* ch : {"a", "M", "0", "%", "j", "W"}) {
    SGlyphExtent e;
    ASSERT_TRUE(font->Measure(ch, 1, &e)) << ch;
    SGlyphCoverage c;
    ASSERT_TRUE(font->Rasterize(ch, 1, &c)) << ch;
    ASSERT_GT(c.width, 0) << ch;
    ASSERT_GT(c.height, 0) << ch;
    ASSERT_EQ(c.alpha.size(), size_t(c.width) * size_t(c.height));
    int full = 0;
    for (uint8_t v : c.alpha) full += v >= 200;
    EXPECT_GT(full, 3) << ch;
    // The ink stays near the cell: at most a couple of pixels of overhang.
    EXPECT_GE(c.left, -3) << ch;
    EXPECT_GE(c.top, 0) << ch;
    EXPECT_LE(c.left + c.width, e.width + 3) << ch;
    EXPECT_LE(c.top + c.height, e.height) << ch;
  }
  // At 10 points the face's own table turns grey levels off (as it does on Windows); larger sizes
  // are anti-aliased.
  SFontDesc large;
  large.height = -28;
  auto big = rasterizer->OpenFont(large);
  ASSERT_NE(big, nullptr);
  SGlyphCoverage c;
  ASSERT_TRUE(big->Rasterize("a", 1, &c));
  int partial = 0;
  for (uint8_t v : c.alpha) partial += v > 0 && v < 200;
  EXPECT_GT(partial, 4) << "no grey levels at 28 pixels";
  SGlyphCoverage blank;
  ASSERT_TRUE(font->Rasterize(" ", 1, &blank));
  EXPECT_EQ(blank.width, 0);
}

// A lead byte and its trail byte are drawn together in the system's code page: in a single-byte code
// page (Wine's default 1252) they are two characters side by side.
TEST_F(GdiFontRasterizerTest, DoubleByteCharactersAreDrawnAsTheirBytes) {
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  SGlyphExtent pair, e, a;
  ASSERT_TRUE(font->Measure("\xE9" "a", 2, &pair));
  ASSERT_TRUE(font->Measure("\xE9", 1, &e));
  ASSERT_TRUE(font->Measure("a", 1, &a));
  EXPECT_EQ(pair.width, e.width + a.width);
  SGlyphCoverage c;
  ASSERT_TRUE(font->Rasterize("\xE9" "a", 2, &c));
  EXPECT_GT(c.width, a.width);
  CGlyphAtlas atlas;
  atlas.Build("a\xE9" "a", 3, 0, font.get(), font.get());
  ASSERT_EQ(atlas.Glyphs().size(), 2u);
  EXPECT_EQ(atlas.Glyphs()[1].code, 0x61E9);
  // The pen moves by the pair's advance; the box may be wider by the ink's overhang.
  EXPECT_EQ(atlas.MetricsOf(atlas.Glyphs()[1]).advance, pair.width);
  EXPECT_GE(CGlyphAtlas::PixelWidth(atlas.Glyphs()[1]), float(pair.width));
}

TEST_F(GdiFontRasterizerTest, ResolvesArialToAMetricCompatibleFace) {
  // Liberation Sans (and Arial) bold: digits advance 1139/2048 em, 7 pixels at 13 pixels of character
  // height; the wider fallback face (DejaVu Sans) measures 9.
  SFontDesc desc;
  desc.height = -13;
  auto f = rasterizer->OpenFont(desc);
  ASSERT_NE(f, nullptr);
  SGlyphExtent zero;
  ASSERT_TRUE(f->Measure("0", 1, &zero));
  EXPECT_EQ(zero.width, 7);
}

TEST_F(GdiFontRasterizerTest, GlyphPagesFromGdiGlyphs) {
  const char set[] = "0123456789.:%()abceilmnoprstuvwxBDFGHLMNPRSWX";
  CGlyphAtlas atlas;
  atlas.Build(set, sizeof set - 1, 0, font.get(), font.get());
  ASSERT_EQ(atlas.Glyphs().size(), sizeof set - 1);
  EXPECT_EQ(atlas.PageCount(), 1u);
  CGlyphSurface surface(*rasterizer);
  atlas.PaintPage(0, surface);
  // Every glyph's whole ink is in its box, and nothing is drawn outside the boxes (the gutters stay
  // empty, so linear filtering never reads a neighbour).
  std::vector<bool> inBox(256 * 256, false);
  for (const SGlyph& g : atlas.Glyphs()) {
    int x0 = int(g.left * 256), y0 = int(g.top * 256), x1 = int(g.right * 256), y1 = int(g.bottom * 256);
    int painted = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        inBox[size_t(y) * 256 + size_t(x)] = true;
        painted += surface.At(x, y);
      }
    char ch = char(g.code);
    SGlyphCoverage c;
    ASSERT_TRUE(font->Rasterize(&ch, 1, &c)) << ch;
    int ink = 0;
    for (uint8_t v : c.alpha) ink += v;
    EXPECT_GT(ink, 2 * 255) << ch;
    EXPECT_EQ(painted, ink) << ch;
  }
  int strays = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) strays += !inBox[size_t(y) * 256 + size_t(x)] && surface.At(x, y) != 0;
  EXPECT_EQ(strays, 0);
}

}  // namespace
