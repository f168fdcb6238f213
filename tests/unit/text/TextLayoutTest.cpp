// Layout rules: lines, spaces, the tab column, columns under a height limit, the width from ended
// lines only, the height, and the quads each character becomes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "package/text/TextLayout.h"
#include "TextTestFonts.h"

namespace {

// Cells 13 high, 7 wide ("m" 11, "i" 3); space 4, empty line 16; pen (4, 2).
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font.SetWidth('m', 11);
    font.SetWidth('i', 3);
    std::string set = std::string(kMessageGlyphs) + "[]FAC+-/=\x81\x40";
    atlas.Build(set.data(), set.size(), '=', &dbcs, &font);
    params.penX = 4;
    params.penY = 2;
    params.spaceWidth = 4;
    params.defaultLineHeight = 16;
    params.color = 0xFFFFFF00u;
  }
  STextLayout Lay(const std::string& text) {
    STextLayout out;
    LayOutText(atlas, params, text.data(), text.size(), &out);
    return out;
  }
  // Top-left corners of the quads, in text order (one page).
  static std::vector<std::pair<float, float>> Corners(const STextLayout& l) {
    std::vector<std::pair<float, float>> c;
    for (size_t i = 0; i < l.pages[0].size(); i += kVerticesPerCharacter)
      c.push_back({l.pages[0][i].x + 0.5f, l.pages[0][i].y + 0.5f});
    return c;
  }

  CFixedFont font{13, 7}, dbcs{14, 7};
  CGlyphAtlas atlas;
  STextLayoutParams params;
};

TEST_F(TextLayoutTest, LinesSpacesWidthAndHeight) {
  struct {
    const char* name;
    std::string text;
    float width, height;
    std::vector<std::pair<float, float>> corners;
  } cases[] = {
      {"one ended line", "ab\n", 18, 13, {{4, 2}, {11, 2}}},
      {"without its newline a line has no width", "ab", 0, 13, {{4, 2}, {11, 2}}},
      {"a zero byte ends a line too", std::string("ab\0", 3), 18, 13, {{4, 2}, {11, 2}}},
      {"spaces advance by the space width", "a b  c\n", 4 + 7 + 4 + 7 + 8 + 7, 13, {{4, 2}, {15, 2}, {30, 2}}},
      {"trailing spaces count", "a  \n", 4 + 7 + 8, 13, {{4, 2}}},
      {"the widest ended line", "ab\nmmm\na", 4 + 33, 26 + 13, {{4, 2}, {11, 2}, {4, 15}, {15, 15}, {26, 15}, {4, 28}}},
      {"empty lines are the default height", "a\n\nb\n", 11, 13 + 16 + 13, {{4, 2}, {4, 31}}},
      {"only empty lines: no glyph, no height", "\n\n", 4, 0, {}},
      {"letters outside the set are left out", "yes\n", 4 + 14, 13, {{4, 2}, {11, 2}}},
      {"control bytes are skipped", "a\tb\x01" "c\n", 4 + 21, 13, {{4, 2}, {11, 2}, {18, 2}}},
      {"a double-byte character is one glyph", "a\x81\x40" "b\n", 4 + 28, 14, {{4, 2}, {11, 2}, {25, 2}}},
      {"an unknown double-byte character takes its trail byte", "a\x82" "b" "c\n", 4 + 14, 13, {{4, 2}, {11, 2}}},
  };
  for (const auto& c : cases) {
    STextLayout l = Lay(c.text);
    EXPECT_EQ(l.width, c.width) << c.name;
    EXPECT_EQ(l.height, c.height) << c.name;
    EXPECT_EQ(Corners(l), c.corners) << c.name;
  }
}

TEST_F(TextLayoutTest, MusicVolumeMessageUsesTheMessageGlyphs) {
  char text[64];
  std::snprintf(text, sizeof text, "Music volume %d%%", 99);
  STextLayout l = Lay(text);
  EXPECT_EQ(l.Characters(0), 14u);  // every character but the two spaces
  // "Only these characters can appear": a y in the same message is left out, the rest stays in place.
  STextLayout withY = Lay("Music yvolume 99%");
  EXPECT_EQ(withY.Characters(0), 14u);
  EXPECT_EQ(Corners(withY), Corners(l));
  EXPECT_EQ(l.width, 0.0f);
  EXPECT_EQ(l.height, 13.0f);
}

TEST_F(TextLayoutTest, LineSpacingAddsBetweenLines) {
  params.lineSpacing = 3;
  EXPECT_EQ(Corners(Lay("a\nb\n\nc")), (std::vector<std::pair<float, float>>{{4, 2}, {4, 18}, {4, 53}}));
}

// The help page's rule: text after "=" starts at the tab column, or a space further when the text
// before already passed it.
TEST_F(TextLayoutTest, TabColumn) {
  params.tab = '=';
  params.tabColumn = 120;
  struct {
    const char* name;
    std::string text;
    float after;  // x of the character after the tab
  } cases[] = {
      {"short key", " [F1]=a\n", 120},
      {"spaces before the tab", " [F1]           =a\n", 120},
      {"exactly at the column jumps nowhere", std::string(16, 'a') + "=b\n", 120},  // 4 + 16 x 7 = 116
      {"at the column", std::string(1, ' ') + std::string(16, 'a') + "=b\n", 120},  // 4 + 4 + 112 = 120
      {"past the column advances a space", std::string(2, ' ') + std::string(16, 'a') + "=b\n", 124 + 4},
  };
  for (const auto& c : cases) {
    STextLayout l = Lay(c.text);
    auto corners = Corners(l);
    ASSERT_FALSE(corners.empty()) << c.name;
    size_t beforeTab = 0;
    for (char ch : c.text.substr(0, c.text.find('=')))
      if (ch != ' ') ++beforeTab;
    ASSERT_GT(corners.size(), beforeTab) << c.name;
    EXPECT_EQ(corners[beforeTab].first, c.after) << c.name;
  }
  // A second tab on the line is past the column.
  EXPECT_EQ(Corners(Lay("a=b=c\n")), (std::vector<std::pair<float, float>>{{4, 2}, {120, 2}, {131, 2}}));
  // No tab character: "=" is an unknown character (it has no glyph) and is skipped.
  params.tab = 0;
  EXPECT_EQ(Corners(Lay("a=b\n"))[1].first, 11.0f);
}

// With a height limit, a line that would reach it goes to a new column at the top, right of the
// widest line so far; the tab column moves with it.
TEST_F(TextLayoutTest, ColumnHeightLimit) {
  params.penY = 0;
  params.columnHeightLimit = 40;  // lines of 13: after the third (39) the next would reach 52
  params.tab = '=';
  params.tabColumn = 30;
  STextLayout l = Lay("a\nbb\nc\no=e\np\n");
  auto corners = Corners(l);
  ASSERT_EQ(corners.size(), 7u);
  EXPECT_EQ(corners[0], (std::pair<float, float>{4, 0}));
  EXPECT_EQ(corners[3], (std::pair<float, float>{4, 26}));
  EXPECT_EQ(corners[4], (std::pair<float, float>{18, 0}));       // "o": the widest line ended at 18
  EXPECT_EQ(corners[5], (std::pair<float, float>{30 + 14, 0}));  // "e": the tab column moved by 14
  EXPECT_EQ(corners[6], (std::pair<float, float>{18, 13}));
  EXPECT_EQ(l.width, 30 + 14 + 7);
  EXPECT_EQ(l.height, 39);

  // Without a limit everything stays in one column.
  params.columnHeightLimit = 0;
  auto one = Corners(Lay("a\nbb\nc\no=e\np\n"));
  EXPECT_EQ(one[4], (std::pair<float, float>{4, 39}));
}

TEST_F(TextLayoutTest, QuadsCoverTheGlyphHalfAPixelUp) {
  params.color = 0x80112233u;
  STextLayout l = Lay("ma");
  ASSERT_EQ(l.pages.size(), 1u);
  ASSERT_EQ(l.pages[0].size(), 12u);
  const SGlyph* m = atlas.Find('m');
  ASSERT_NE(m, nullptr);
  // Two clockwise triangles: top left, top right, bottom left; bottom left, top right, bottom right.
  struct {
    float x, y, u, v;
  } want[6] = {{3.5f, 1.5f, m->left, m->top},    {14.5f, 1.5f, m->right, m->top},  {3.5f, 14.5f, m->left, m->bottom},
               {3.5f, 14.5f, m->left, m->bottom}, {14.5f, 1.5f, m->right, m->top}, {14.5f, 14.5f, m->right, m->bottom}};
  for (int i = 0; i < 6; ++i) {
    const STextVertex& v = l.pages[0][size_t(i)];
    EXPECT_EQ(v.x, want[i].x) << i;
    EXPECT_EQ(v.y, want[i].y) << i;
    EXPECT_EQ(v.u, want[i].u) << i;
    EXPECT_EQ(v.v, want[i].v) << i;
    EXPECT_EQ(v.z, 0.9f);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.color, 0x80112233u);
  }
  EXPECT_EQ(l.pages[0][6].x, 14.5f);  // "a" follows m's 11 pixels
  EXPECT_EQ(m->uses, 1);
  Lay("mmm a");
  EXPECT_EQ(m->uses, 3);
  EXPECT_EQ(atlas.Find('a')->uses, 1);
  EXPECT_EQ(atlas.Find('b')->uses, 0);
}

// A face whose letters overhang their cells: each quad covers the glyph's whole box (two pixels left
// of the pen and one above here, three past the advance on the right), but the pen moves by the
// advance and lines and the height keep the cell's 13 pixels.
TEST_F(TextLayoutTest, OverhangingGlyphsKeepTheirInkAndTheAdvance) {
  CStampFont italic;
  italic.extent = {8, 13};
  italic.stamp = {-2, -1, 13, 15, std::vector<uint8_t>(13 * 15, 255)};
  CGlyphAtlas slanted;
  slanted.Build("ab", 2, 0, nullptr, &italic);
  STextLayout l;
  LayOutText(slanted, params, "ab\na\n", 6, &l);
  ASSERT_EQ(l.Characters(0), 3u);
  struct {
    float x0, y0, x1, y1;
  } want[] = {{4 - 2, 2 - 1, 4 + 11, 2 + 14}, {12 - 2, 2 - 1, 12 + 11, 2 + 14}, {4 - 2, 15 - 1, 4 + 11, 15 + 14}};
  for (size_t q = 0; q < 3; ++q) {
    const STextVertex* v = &l.pages[0][q * kVerticesPerCharacter];
    EXPECT_EQ(v[0].x + 0.5f, want[q].x0) << "quad " << q;
    EXPECT_EQ(v[0].y + 0.5f, want[q].y0) << "quad " << q;
    EXPECT_EQ(v[5].x + 0.5f, want[q].x1) << "quad " << q;
    EXPECT_EQ(v[5].y + 0.5f, want[q].y1) << "quad " << q;
  }
  EXPECT_EQ(l.width, 4 + 16);
  EXPECT_EQ(l.height, 26);
}

// Every quad maps its glyph's box one to one: its texture rectangle is the glyph's own, and as many
// pixels wide and high as the quad, so with the half-pixel shift each pixel centre samples a texel
// centre inside the box (linear filtering then reads no neighbour).
TEST_F(TextLayoutTest, PixelCentresSampleTexelCentresOfTheirOwnBox) {
  const std::string text = "Music volume 99%\nBDFGHLMNPRSWX (0.5:1)\n";
  STextLayout l = Lay(text);
  std::vector<const SGlyph*> glyphs;
  for (char ch : text)
    if (const SGlyph* g = atlas.Find(uint8_t(ch))) glyphs.push_back(g);
  ASSERT_EQ(l.Characters(0), glyphs.size());
  for (size_t q = 0; q < glyphs.size(); ++q) {
    const SGlyph& g = *glyphs[q];
    const STextVertex* v = &l.pages[0][q * kVerticesPerCharacter];
    const STextVertex &tl = v[0], &br = v[5];
    EXPECT_EQ(tl.u, g.left) << q;
    EXPECT_EQ(tl.v, g.top) << q;
    EXPECT_EQ(br.u, g.right) << q;
    EXPECT_EQ(br.v, g.bottom) << q;
    // Pixel centres are at whole coordinates; the first and the last inside the quad.
    for (float px : {std::ceil(tl.x), std::floor(br.x)}) {
      float texel = (tl.u + (px - tl.x) / (br.x - tl.x) * (br.u - tl.u)) * kGlyphPageSize;
      EXPECT_EQ(texel - std::floor(texel), 0.5f) << q;
      EXPECT_GE(texel, g.left * kGlyphPageSize) << q;
      EXPECT_LE(texel, g.right * kGlyphPageSize) << q;
    }
    for (float py : {std::ceil(tl.y), std::floor(br.y)}) {
      float texel = (tl.v + (py - tl.y) / (br.y - tl.y) * (br.v - tl.v)) * kGlyphPageSize;
      EXPECT_EQ(texel - std::floor(texel), 0.5f) << q;
      EXPECT_GE(texel, g.top * kGlyphPageSize) << q;
      EXPECT_LE(texel, g.bottom * kGlyphPageSize) << q;
    }
  }
}

TEST_F(TextLayoutTest, CharactersGoToTheirGlyphsPages) {
  CFixedFont big(64, 200);
  CGlyphAtlas two;
  two.Build("abcde", 5, 0, nullptr, &big);
  ASSERT_EQ(two.PageCount(), 2u);
  STextLayout l;
  LayOutText(two, params, "eadbe", 5, &l);
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_EQ(l.Characters(0), 2u);  // a, b
  EXPECT_EQ(l.Characters(1), 3u);  // e, d, e
  EXPECT_EQ(l.pages[1][0].x, 3.5f);
  EXPECT_EQ(l.pages[0][0].x, 203.5f);
}

}  // namespace

namespace {

// Arbitrary bytes as glyph set and text (lead bytes at the end, zero bytes, control bytes): every
// quad belongs to a glyph, no more quads than bytes, nothing read past the text (the sanitizers watch).
TEST(TextLayoutBytes, ArbitraryBytesStayInBounds) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  CFixedFont single(13, 7), dbcs(14, 7);
  for (int round = 0; round < 200; ++round) {
    std::vector<char> set(size_t(next() % 64)), text(size_t(next() % 200));
    for (char& c : set) c = char(next());
    for (char& c : text) c = char(next() % 4 == 0 ? '\n' : next());
    CGlyphAtlas atlas;
    atlas.Build(set.data(), set.size(), char(next()), &dbcs, &single);
    STextLayoutParams p;
    p.spaceWidth = 4;
    p.defaultLineHeight = 16;
    p.columnHeightLimit = float(next() % 50);
    p.tab = char(next());
    p.tabColumn = 60;
    STextLayout l;
    LayOutText(atlas, p, text.data(), text.size(), &l);
    size_t quads = 0;
    for (uint32_t page = 0; page < l.pages.size(); ++page) quads += l.Characters(page);
    EXPECT_LE(quads, text.size());
    EXPECT_GE(l.height, 0.0f);
    for (const SGlyph& g : atlas.Glyphs()) EXPECT_LT(g.page, atlas.PageCount());
  }
}

}  // namespace
