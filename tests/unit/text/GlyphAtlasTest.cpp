// Glyph pages: which characters get glyphs, where they go (rows, pages, the "j" pixel), how pages are
// painted and converted to texels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "package/text/GlyphAtlas.h"
#include "TextTestFonts.h"

namespace {

TEST(ReadTextCharacter, SingleAndDoubleBytes) {
  struct {
    std::string text;
    size_t at;
    size_t bytes;
    uint16_t code;
  } cases[] = {
      {"A", 0, 1, 'A'},
      {"\x81\x40", 0, 2, 0x4081},       // lead in the low byte, trail in the high byte
      {"a\xE9z", 1, 2, 0x7AE9},         // any byte of 0x80 or more leads
      {"\x81", 0, 1, 0},                // a lead byte at the end is no character
      {std::string("\x81\0x", 3), 0, 1, 0},  // nor one before a zero byte (the zero is left to end the line)
      {"\n", 0, 1, '\n'},
  };
  for (const auto& c : cases) {
    uint16_t code = 0xFFFF;
    EXPECT_EQ(ReadTextCharacter(c.text.data(), c.text.size(), c.at, &code), c.bytes) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
}

// Glyph set -> the glyphs recorded, in order, with their pixel places. Fonts: single-byte cells 13 high
// and 7 wide unless set; double-byte cells 14 wide.
TEST(GlyphAtlas, PlacementRules) {
  struct {
    const char* name;
    std::string set;
    char tab;
    std::vector<std::pair<uint16_t, SGlyphBox>> want;
  } cases[] = {
      {"side by side", "ab", 0, {{'a', {0, 0, 7, 13, 0}}, {'b', {7, 0, 7, 13, 0}}}},
      {"repeats are one glyph", "abab", 0, {{'a', {0, 0, 7, 13, 0}}, {'b', {7, 0, 7, 13, 0}}}},
      {"spaces, control bytes and the tab have none", " a\t\n=b\x01", '=', {{'a', {0, 0, 7, 13, 0}}, {'b', {7, 0, 7, 13, 0}}}},
      {"a j gets a pixel before it", "aj", 0, {{'a', {0, 0, 7, 13, 0}}, {'j', {8, 0, 7, 13, 0}}}},
      {"every j moves the pen, recorded or not", "jajb", 0,
       {{'j', {1, 0, 7, 13, 0}}, {'a', {8, 0, 7, 13, 0}}, {'b', {16, 0, 7, 13, 0}}}},
      {"double-byte characters", "a\x81\x40" "b", 0,
       {{'a', {0, 0, 7, 13, 0}}, {0x4081, {7, 0, 14, 14, 0}}, {'b', {21, 0, 7, 13, 0}}}},
      {"a lone lead byte has none", "a\x81", 0, {{'a', {0, 0, 7, 13, 0}}}},
  };
  CFixedFont single(13, 7), dbcs(14, 7);
  for (const auto& c : cases) {
    CGlyphAtlas atlas;
    atlas.Build(c.set.data(), c.set.size(), c.tab, &dbcs, &single);
    ASSERT_EQ(atlas.Glyphs().size(), c.want.size()) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      const SGlyph& g = atlas.Glyphs()[i];
      SGlyphBox b = BoxOf(g), w = c.want[i].second;
      EXPECT_EQ(g.code, c.want[i].first) << c.name;
      EXPECT_EQ(b.x, w.x) << c.name << " glyph " << i;
      EXPECT_EQ(b.y, w.y) << c.name << " glyph " << i;
      EXPECT_EQ(b.w, w.w) << c.name << " glyph " << i;
      EXPECT_EQ(b.h, w.h) << c.name << " glyph " << i;
      EXPECT_EQ(b.page, w.page) << c.name << " glyph " << i;
      EXPECT_EQ(atlas.Find(g.code), &g);
    }
    EXPECT_EQ(atlas.PageCount(), 1u) << c.name;
  }
}

// Widths chosen so that rows and pages fill up.
TEST(GlyphAtlas, RowAndPageWrap) {
  struct {
    const char* name;
    int32_t width, height;
    std::string set;
    std::vector<SGlyphBox> want;
    uint32_t pages;
  } cases[] = {
      {"a row wider than 256 wraps", 100, 13, "abc", {{0, 0, 100, 13, 0}, {100, 0, 100, 13, 0}, {0, 13, 100, 13, 0}}, 1},
      {"ending exactly at 256 wraps too", 128, 13, "ab", {{0, 0, 128, 13, 0}, {0, 13, 128, 13, 0}}, 1},
      {"a row that would end at 256 goes to a new page", 200, 64, "abcd",
       {{0, 0, 200, 64, 0}, {0, 64, 200, 64, 0}, {0, 128, 200, 64, 0}, {0, 0, 200, 64, 1}}, 2},
      {"rows just above the page end still fit", 200, 63, "abcde",
       {{0, 0, 200, 63, 0}, {0, 63, 200, 63, 0}, {0, 126, 200, 63, 0}, {0, 189, 200, 63, 0}, {0, 0, 200, 63, 1}}, 2},
  };
  for (const auto& c : cases) {
    CFixedFont font(c.height, c.width);
    CGlyphAtlas atlas;
    atlas.Build(c.set.data(), c.set.size(), 0, nullptr, &font);
    ASSERT_EQ(atlas.Glyphs().size(), c.want.size()) << c.name;
    EXPECT_EQ(atlas.PageCount(), c.pages) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      SGlyphBox b = BoxOf(atlas.Glyphs()[i]), w = c.want[i];
      EXPECT_EQ(b.x, w.x) << c.name << " glyph " << i;
      EXPECT_EQ(b.y, w.y) << c.name << " glyph " << i;
      EXPECT_EQ(b.page, w.page) << c.name << " glyph " << i;
    }
  }
}

bool Overlap(const SGlyphBox& a, const SGlyphBox& b) {
  return a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// With fonts of different heights, a glyph that wraps into a new row must still count in that row, or
// the next row is placed over it.
TEST(GlyphAtlas, GlyphsOfMixedFontsNeverOverlap) {
  CFixedFont single(10, 37), dbcs(30, 45);
  std::string set;
  for (int i = 0; i < 60; ++i) {
    set += char('!' + i);
    if (i % 3 == 0) {
      set += char(0x81 + i);
      set += '@';
    }
  }
  CGlyphAtlas atlas;
  atlas.Build(set.data(), set.size(), 0, &dbcs, &single);
  ASSERT_EQ(atlas.Glyphs().size(), 80u);
  EXPECT_GE(atlas.PageCount(), 2u);
  for (size_t i = 0; i < atlas.Glyphs().size(); ++i) {
    SGlyphBox a = BoxOf(atlas.Glyphs()[i]);
    EXPECT_LE(a.x + a.w, 256.0f);
    EXPECT_LE(a.y + a.h, 256.0f);
    for (size_t j = i + 1; j < atlas.Glyphs().size(); ++j)
      EXPECT_FALSE(Overlap(a, BoxOf(atlas.Glyphs()[j]))) << "glyphs " << i << " and " << j;
  }
}

TEST(GlyphAtlas, MissingFontsAndFailedMeasurementsLeaveCharactersOut) {
  CFixedFont single(13, 7);
  single.SetWidth('b', -1);
  CGlyphAtlas atlas;
  const char set[] = "ab\x81\x40" "c";
  atlas.Build(set, sizeof set - 1, 0, nullptr, &single);
  ASSERT_EQ(atlas.Glyphs().size(), 2u);
  EXPECT_EQ(atlas.Glyphs()[0].code, 'a');
  EXPECT_EQ(atlas.Glyphs()[1].code, 'c');
  EXPECT_EQ(BoxOf(atlas.Glyphs()[1]).x, 7.0f);
  EXPECT_EQ(atlas.Find('b'), nullptr);
  atlas.Build(set, sizeof set - 1, 0, nullptr, nullptr);
  EXPECT_TRUE(atlas.Glyphs().empty());
  EXPECT_EQ(atlas.PageCount(), 0u);
}

TEST(GlyphAtlas, TexelFromCoverage) {
  struct {
    uint8_t coverage;
    uint16_t texel;
  } cases[] = {{0, 0}, {15, 0}, {16, 0x1FFF}, {31, 0x1FFF}, {32, 0x2FFF}, {128, 0x8FFF}, {255, 0xFFFF}};
  for (const auto& c : cases) EXPECT_EQ(CGlyphAtlas::TexelFromCoverage(c.coverage), c.texel) << int(c.coverage);
}

TEST(GlyphAtlas, PaintedPagesHoldEachGlyphInItsCell) {
  CFixedFontRasterizer rasterizer;
  CGlyphSurface surface(rasterizer);
  CFixedFont font(64, 200);
  font.SetWidth('j', 20);
  CGlyphAtlas atlas;
  atlas.Build("abcdj", 5, 0, nullptr, &font);
  ASSERT_EQ(atlas.PageCount(), 2u);
  atlas.PaintPage(0, surface);
  EXPECT_EQ(surface.At(0, 0), 255);
  EXPECT_EQ(surface.At(199, 191), 255);  // the third glyph's last pixel
  EXPECT_EQ(surface.At(200, 0), 0);
  EXPECT_EQ(surface.At(0, 192), 0);
  atlas.PaintPage(1, surface);  // the fourth glyph, then "j" one pixel after it with its overhang there
  EXPECT_EQ(surface.At(199, 63), 255);
  EXPECT_EQ(surface.At(200, 0), 255);  // the j's overhang fills the gap pixel
  EXPECT_EQ(surface.At(220, 0), 255);
  EXPECT_EQ(surface.At(221, 0), 0);
  EXPECT_EQ(surface.At(0, 64), 0);

  std::vector<uint8_t> rows(256 * 600);
  CGlyphAtlas::ConvertPage(surface, rows.data(), 600);
  auto texel = [&](int x, int y) {
    uint16_t t;
    std::memcpy(&t, &rows[size_t(y) * 600 + size_t(x) * 2], 2);
    return t;
  };
  EXPECT_EQ(texel(0, 0), 0xFFFF);
  EXPECT_EQ(texel(221, 0), 0);
  EXPECT_EQ(texel(255, 255), 0);
}

TEST(GlyphSurface, CoverageOffThePageIsCutOff) {
  CFixedFontRasterizer rasterizer;
  CGlyphSurface surface(rasterizer);
  CStampFont font;
  font.stamp = {-300, 250, 600, 20, std::vector<uint8_t>(600 * 20, 200)};
  EXPECT_TRUE(surface.DrawGlyph(font, "a", 1, 10, 0));
  EXPECT_EQ(surface.At(0, 250), 200);
  EXPECT_EQ(surface.At(255, 255), 200);
  EXPECT_EQ(surface.At(0, 249), 0);
  // Short coverage data is ignored rather than read past.
  surface.Clear();
  font.stamp = {0, 0, 10, 10, std::vector<uint8_t>(5, 255)};
  EXPECT_TRUE(surface.DrawGlyph(font, "a", 1, 0, 0));
  EXPECT_EQ(surface.At(0, 0), 0);
  font.stamp = {-2000000000, -2000000000, 4, 4, std::vector<uint8_t>(16, 255)};
  EXPECT_TRUE(surface.DrawGlyph(font, "a", 1, -2000000000, -2000000000));
}

TEST(GlyphSurface, SharedWhileAnySpriteHoldsIt) {
  CFixedFontRasterizer rasterizer(5, 17);
  auto a = CGlyphSurface::Acquire(rasterizer);
  auto b = CGlyphSurface::Acquire(rasterizer);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->SpaceWidth(), 5);
  EXPECT_EQ(a->DefaultLineHeight(), 17);
  CFixedFontRasterizer other;
  EXPECT_NE(CGlyphSurface::Acquire(other), a);
  std::weak_ptr<CGlyphSurface> weak = a;
  a.reset();
  b.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(FontHeightForPoints, TruncatesLikeTheIntegerFormula) {
  EXPECT_EQ(FontHeightForPoints(10, 96), -13);
  EXPECT_EQ(FontHeightForPoints(10, 120), -16);
  EXPECT_EQ(FontHeightForPoints(10, 72), -10);
}

}  // namespace
