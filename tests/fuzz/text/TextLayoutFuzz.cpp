// Input: 6 bytes of a glyph's measured cell and coverage (width, height, left, top, coverage width and
// height; the offsets signed), one byte of tab, one of the split between the glyph set and the
// text, then the bytes. Every glyph box must stay on its page, keep the gutter to the others, and hold
// only its own painted ink; the layout may read nothing past the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "package/text/FixedFontRasterizer.h"
#include "package/text/GlyphAtlas.h"
#include "package/text/TextLayout.h"

namespace {
class CFuzzFont final : public IRasterFont {
 public:
  SGlyphExtent extent;
  SGlyphCoverage stamp;
  bool Measure(const char*, size_t, SGlyphExtent* e) override {
    *e = extent;
    return true;
  }
  bool Rasterize(const char*, size_t, SGlyphCoverage* c) override {
    *c = stamp;
    return true;
  }
};

void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  CFuzzFont font;
  font.extent = {data[0] % 64, data[1] % 64};
  font.stamp.left = int8_t(data[2]);
  font.stamp.top = int8_t(data[3]);
  // Mostly small coverage (each glyph copies it); now and then one larger than a page.
  font.stamp.width = data[4] >= 0xF8 ? 300 : data[4] % 48;
  font.stamp.height = data[5] >= 0xF8 ? 300 : data[5] % 48;
  font.stamp.alpha.assign(size_t(font.stamp.width) * font.stamp.height, 255);
  const char tab = char(data[6]);
  const size_t rest = size - 8, split = rest == 0 ? 0 : data[7] % (rest + 1);
  const char* set = reinterpret_cast<const char*>(data + 8);
  const char* text = set + split;

  CGlyphAtlas atlas;
  CFixedFont dbcs(14, 7);
  atlas.Build(set, split, tab, &dbcs, &font);
  CFixedFontRasterizer rasterizer;
  CGlyphSurface surface(rasterizer);
  const auto& glyphs = atlas.Glyphs();
  // Painting and checking a page costs two passes over its 65536 texels: the first few pages suffice.
  for (uint32_t page = 0; page < std::min<uint32_t>(atlas.PageCount(), 4); ++page) {
    atlas.PaintPage(page, surface);
    std::vector<bool> inBox(size_t(kGlyphPageSize) * kGlyphPageSize, false);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const SGlyph& g = glyphs[i];
      if (g.page != page) continue;
      const SGlyphMetrics& m = atlas.MetricsOf(g);
      Require(m.boxLeft <= 0 && m.boxTop <= 0 && m.boxWidth >= m.advance && m.boxHeight >= m.height);
      int x0 = int(g.left * kGlyphPageSize), y0 = int(g.top * kGlyphPageSize);
      int x1 = int(g.right * kGlyphPageSize), y1 = int(g.bottom * kGlyphPageSize);
      // Only a cell larger than a page reaches the last column or row (it is cut off when painted).
      Require(x1 < kGlyphPageSize || (x0 == 0 && m.boxWidth >= kGlyphPageSize));
      Require(y1 < kGlyphPageSize || (y0 == 0 && m.boxHeight >= kGlyphPageSize));
      for (int y = y0; y < std::min(y1, kGlyphPageSize); ++y)
        for (int x = x0; x < std::min(x1, kGlyphPageSize); ++x) inBox[size_t(y) * kGlyphPageSize + size_t(x)] = true;
      for (size_t j = i + 1; j < glyphs.size(); ++j) {
        const SGlyph& o = glyphs[j];
        if (o.page != page) continue;
        int ox0 = int(o.left * kGlyphPageSize), oy0 = int(o.top * kGlyphPageSize);
        int ox1 = int(o.right * kGlyphPageSize), oy1 = int(o.bottom * kGlyphPageSize);
        bool touch = x0 < ox1 + kGlyphGutter && ox0 < x1 + kGlyphGutter && y0 < oy1 + kGlyphGutter &&
                     oy0 < y1 + kGlyphGutter;
        Require(!touch || m.boxWidth == 0 || m.boxHeight == 0 || ox1 == ox0 || oy1 == oy0);
      }
    }
    for (int y = 0; y < kGlyphPageSize; ++y)
      for (int x = 0; x < kGlyphPageSize; ++x)
        Require(inBox[size_t(y) * kGlyphPageSize + size_t(x)] || surface.At(x, y) == 0);
  }

  for (const SGlyph& g : glyphs) Require(g.page < atlas.PageCount());

  STextLayoutParams params;
  params.spaceWidth = 4;
  params.defaultLineHeight = 16;
  params.tab = tab;
  params.tabColumn = 120;
  params.columnHeightLimit = float(data[7] % 100);
  STextLayout layout;
  LayOutText(atlas, params, text, rest - split, &layout);
  size_t quads = 0;
  for (uint32_t page = 0; page < layout.pages.size(); ++page) quads += layout.Characters(page);
  Require(quads <= rest - split);
  return 0;
}
