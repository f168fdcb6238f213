// Glyph pages: which characters get glyphs, where they go (rows, pages, the gutter, the "j" pixel), the
// boxes over ink beyond the cells, how pages are painted and converted to texels.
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

// Glyph set -> the glyphs recorded, in order, with their pixel places (boxes one gutter pixel apart).
// Fonts: single-byte cells 13 high and 7 wide unless set; double-byte cells 14 wide. The fixed font's
// "j" reaches one pixel left of its cell, so its box is a pixel wider than its advance.
TEST(GlyphAtlas, PlacementRules) {
  struct {
    const char* name;
    std::string set;
    char tab;
    std::vector<std::pair<uint16_t, SGlyphBox>> want;
  } cases[] = {
      {"side by side", "ab", 0, {{'a', {0, 0, 7, 13, 0}}, {'b', {8, 0, 7, 13, 0}}}},
      {"repeats are one glyph", "abab", 0, {{'a', {0, 0, 7, 13, 0}}, {'b', {8, 0, 7, 13, 0}}}},
      {"spaces, control bytes and the tab have none", " a\t\n=b\x01", '=', {{'a', {0, 0, 7, 13, 0}}, {'b', {8, 0, 7, 13, 0}}}},
      {"a j gets a pixel before it and a box over its overhang", "aj", 0,
       {{'a', {0, 0, 7, 13, 0}}, {'j', {9, 0, 8, 13, 0}}}},
      {"every j moves the pen, recorded or not", "jajb", 0,
       {{'j', {1, 0, 8, 13, 0}}, {'a', {10, 0, 7, 13, 0}}, {'b', {19, 0, 7, 13, 0}}}},
      {"double-byte characters", "a\x81\x40" "b", 0,
       {{'a', {0, 0, 7, 13, 0}}, {0x4081, {8, 0, 14, 14, 0}}, {'b', {23, 0, 7, 13, 0}}}},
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
    int32_t bWidth = 0;  // "b" as wide as the others unless set
  } cases[] = {
      {"a row wider than 256 wraps", 100, 13, "abc", {{0, 0, 100, 13, 0}, {101, 0, 100, 13, 0}, {0, 14, 100, 13, 0}}, 1},
      {"ending exactly at 256 wraps too", 127, 13, "ab", {{0, 0, 127, 13, 0}, {0, 14, 128, 13, 0}}, 1, 128},
      {"ending at 255 stays in the row (the last column stays empty)", 127, 13, "ab",
       {{0, 0, 127, 13, 0}, {128, 0, 127, 13, 0}}, 1},
      {"a row that would end at 256 goes to a new page", 200, 64, "abcd",
       {{0, 0, 200, 64, 0}, {0, 65, 200, 64, 0}, {0, 130, 200, 64, 0}, {0, 0, 200, 64, 1}}, 2},
      {"rows just above the page end still fit", 200, 63, "abcde",
       {{0, 0, 200, 63, 0}, {0, 64, 200, 63, 0}, {0, 128, 200, 63, 0}, {0, 192, 200, 63, 0}, {0, 0, 200, 63, 1}}, 2},
  };
  for (const auto& c : cases) {
    CFixedFont font(c.height, c.width);
    if (c.bWidth) font.SetWidth('b', c.bWidth);
    CGlyphAtlas atlas;
    atlas.Build(c.set.data(), c.set.size(), 0, nullptr, &font);
    ASSERT_EQ(atlas.Glyphs().size(), c.want.size()) << c.name;
    EXPECT_EQ(atlas.PageCount(), c.pages) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      SGlyphBox b = BoxOf(atlas.Glyphs()[i]), w = c.want[i];
      EXPECT_EQ(b.x, w.x) << c.name << " glyph " << i;
      EXPECT_EQ(b.y, w.y) << c.name << " glyph " << i;
      EXPECT_EQ(b.w, w.w) << c.name << " glyph " << i;
      EXPECT_EQ(b.page, w.page) << c.name << " glyph " << i;
    }
  }
}

// Boxes of one page closer than the gutter: with linear filtering a quad would read its neighbour.
bool Touch(const SGlyphBox& a, const SGlyphBox& b) {
  const float g = float(kGlyphGutter);
  return a.page == b.page && a.x < b.x + b.w + g && b.x < a.x + a.w + g && a.y < b.y + b.h + g &&
         b.y < a.y + a.h + g;
}

// Every pair of boxes on a page keeps the gutter between them, and no box reaches the page's last
// column or row (which wrapping puts next to the first). With fonts of different heights, a glyph that
// wraps into a new row must still count in that row, or the next row is placed over it; the stamp's
// overhang makes every box larger than its cell.
TEST(GlyphAtlas, GlyphBoxesNeverTouch) {
  CFixedFont single(10, 37), dbcs(30, 45);
  CStampFont overhanging;
  overhanging.extent = {9, 12};
  overhanging.stamp = {-2, -1, 14, 15, std::vector<uint8_t>(14 * 15, 255)};
  struct {
    const char* name;
    IRasterFont *doubleByte, *singleByte;
    size_t glyphs;
  } cases[] = {
      {"mixed heights", &dbcs, &single, 80},
      {"ink beyond the cells", &dbcs, &overhanging, 80},
  };
  std::string set;
  for (int i = 0; i < 60; ++i) {
    set += char('!' + i);
    if (i % 3 == 0) {
      set += char(0x81 + i);
      set += '@';
    }
  }
  for (const auto& c : cases) {
    CGlyphAtlas atlas;
    atlas.Build(set.data(), set.size(), 0, c.doubleByte, c.singleByte);
    ASSERT_EQ(atlas.Glyphs().size(), c.glyphs) << c.name;
    EXPECT_GE(atlas.PageCount(), 2u) << c.name;
    for (size_t i = 0; i < atlas.Glyphs().size(); ++i) {
      SGlyphBox a = BoxOf(atlas.Glyphs()[i]);
      EXPECT_LT(a.x + a.w, 256.0f) << c.name << " glyph " << i;
      EXPECT_LT(a.y + a.h, 256.0f) << c.name << " glyph " << i;
      for (size_t j = i + 1; j < atlas.Glyphs().size(); ++j)
        EXPECT_FALSE(Touch(a, BoxOf(atlas.Glyphs()[j]))) << c.name << ": glyphs " << i << " and " << j;
    }
  }
}

// A glyph whose ink reaches left of, above, right of and below its cell gets a box over all of it; the
// metrics keep the cell (advance and height) and where the box sits against it.
TEST(GlyphAtlas, BoxesHoldTheInkBeyondTheCell) {
  CStampFont font;
  font.extent = {8, 13};
  struct {
    const char* name;
    SGlyphCoverage ink;
    SGlyphMetrics want;
  } cases[] = {
      {"inside the cell", {1, 2, 5, 9, std::vector<uint8_t>(45, 255)}, {8, 13, 0, 0, 8, 13}},
      {"left overhang (an italic's or a j's)", {-2, 0, 6, 13, std::vector<uint8_t>(78, 255)}, {8, 13, -2, 0, 10, 13}},
      {"right overhang (a bold face's)", {3, 0, 8, 13, std::vector<uint8_t>(104, 255)}, {8, 13, 0, 0, 11, 13}},
      {"above and below the cell", {0, -1, 8, 16, std::vector<uint8_t>(128, 255)}, {8, 13, 0, -1, 8, 16}},
      {"no ink", {}, {8, 13, 0, 0, 8, 13}},
      {"short coverage data is no ink", {-5, -5, 20, 20, std::vector<uint8_t>(10, 255)}, {8, 13, 0, 0, 8, 13}},
      {"ink wider than a page is cut to the cell", {-300, 0, 600, 13, std::vector<uint8_t>(600 * 13, 255)},
       {8, 13, 0, 0, 8, 13}},
  };
  for (const auto& c : cases) {
    font.stamp = c.ink;
    CGlyphAtlas atlas;
    atlas.Build("ab", 2, 0, nullptr, &font);
    ASSERT_EQ(atlas.Glyphs().size(), 2u) << c.name;
    const SGlyph& a = atlas.Glyphs()[0];
    const SGlyphMetrics& m = atlas.MetricsOf(a);
    EXPECT_EQ(m.advance, c.want.advance) << c.name;
    EXPECT_EQ(m.height, c.want.height) << c.name;
    EXPECT_EQ(m.boxLeft, c.want.boxLeft) << c.name;
    EXPECT_EQ(m.boxTop, c.want.boxTop) << c.name;
    EXPECT_EQ(m.boxWidth, c.want.boxWidth) << c.name;
    EXPECT_EQ(m.boxHeight, c.want.boxHeight) << c.name;
    // The texture rectangle is the box.
    EXPECT_EQ(CGlyphAtlas::PixelWidth(a), float(m.boxWidth)) << c.name;
    EXPECT_EQ(CGlyphAtlas::PixelHeight(a), float(m.boxHeight)) << c.name;
    EXPECT_EQ(BoxOf(atlas.Glyphs()[1]).x, float(m.boxWidth + kGlyphGutter)) << c.name;
  }
}

// Painted pages: each glyph's ink lands in its box, whole, and the gutter ring around every box stays
// empty, so a quad that samples a little past its box reads nothing.
TEST(GlyphAtlas, PaintedInkStaysInItsBoxAndKeepsTheGutterEmpty) {
  CFixedFontRasterizer rasterizer;
  CGlyphSurface surface(rasterizer);
  CStampFont font;
  font.extent = {8, 13};
  // A glyph overhanging its cell by two pixels left and three right, one above; its two far columns
  // are the faint edge of anti-aliased ink.
  std::vector<uint8_t> ink(13 * 14, 200);
  for (int row = 0; row < 14; ++row) ink[size_t(row) * 13] = ink[size_t(row) * 13 + 12] = 20;
  font.stamp = {-2, -1, 13, 14, ink};
  std::string set;
  for (int i = 0; i < 90; ++i) set += char('!' + i);
  CGlyphAtlas atlas;
  atlas.Build(set.data(), set.size(), 0, nullptr, &font);
  ASSERT_EQ(atlas.Glyphs().size(), 90u);
  for (uint32_t page = 0; page < atlas.PageCount(); ++page) {
    atlas.PaintPage(page, surface);
    std::vector<bool> inBox(256 * 256, false);
    for (const SGlyph& g : atlas.Glyphs()) {
      if (g.page != page) continue;
      SGlyphBox b = BoxOf(g);
      ASSERT_EQ(b.w, 13.0f);
      ASSERT_EQ(b.h, 14.0f);
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 13; ++x) {
          inBox[size_t(b.y + y) * 256 + size_t(b.x + x)] = true;
          EXPECT_EQ(surface.At(int(b.x) + x, int(b.y) + y), ink[size_t(y) * 13 + size_t(x)])
              << "glyph " << char(g.code) << " at " << x << ", " << y;
        }
    }
    int strays = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (!inBox[size_t(y) * 256 + size_t(x)] && surface.At(x, y) != 0) ++strays;
    EXPECT_EQ(strays, 0) << "page " << page;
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
  EXPECT_EQ(BoxOf(atlas.Glyphs()[1]).x, 8.0f);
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
  EXPECT_EQ(surface.At(199, 193), 255);  // the third glyph's last pixel
  EXPECT_EQ(surface.At(200, 0), 0);
  EXPECT_EQ(surface.At(0, 64), 0);  // the gutter row under the first
  EXPECT_EQ(surface.At(0, 65), 255);
  EXPECT_EQ(surface.At(0, 194), 0);
  atlas.PaintPage(1, surface);  // the fourth glyph, then "j" after the gutter and its extra pixel
  EXPECT_EQ(surface.At(199, 63), 255);
  EXPECT_EQ(surface.At(200, 0), 0);
  EXPECT_EQ(surface.At(201, 0), 0);
  EXPECT_EQ(surface.At(202, 0), 255);  // the j's overhang, inside its box
  EXPECT_EQ(surface.At(222, 0), 255);
  EXPECT_EQ(surface.At(223, 0), 0);
  EXPECT_EQ(surface.At(0, 64), 0);

  std::vector<uint8_t> rows(256 * 600);
  CGlyphAtlas::ConvertPage(surface, rows.data(), 600);
  auto texel = [&](int x, int y) {
    uint16_t t;
    std::memcpy(&t, &rows[size_t(y) * 600 + size_t(x) * 2], 2);
    return t;
  };
  EXPECT_EQ(texel(0, 0), 0xFFFF);
  EXPECT_EQ(texel(223, 0), 0);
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
