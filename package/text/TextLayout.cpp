#include "package/text/TextLayout.h"

#include <algorithm>

namespace {
// (x, y): the box's top-left in pixels; w, h its size, the same as its texture rectangle's.
void EmitQuad(std::vector<STextVertex>& v, float x, float y, const SGlyph& g, float w, float h, uint32_t color) {
  // Pixel centres sit at whole coordinates: shifting the quad by half a pixel puts every pixel centre on
  // a texel centre, so linear filtering reads each texel alone.
  float x0 = x - 0.5f, x1 = x + w - 0.5f, y0 = y - 0.5f, y1 = y + h - 0.5f;
  // Clockwise on the screen, so that counter-clockwise culling keeps them.
  const STextVertex tl{x0, y0, kTextZ, kTextRhw, color, g.left, g.top};
  const STextVertex tr{x1, y0, kTextZ, kTextRhw, color, g.right, g.top};
  const STextVertex bl{x0, y1, kTextZ, kTextRhw, color, g.left, g.bottom};
  const STextVertex br{x1, y1, kTextZ, kTextRhw, color, g.right, g.bottom};
  v.insert(v.end(), {tl, tr, bl, bl, tr, br});
}
}  // namespace

void LayOutText(CGlyphAtlas& atlas, const STextLayoutParams& p, const char* text, size_t length, STextLayout* out) {
  out->pages.assign(atlas.PageCount(), {});
  out->width = 0;
  out->height = 0;
  atlas.ResetUses();
  if (!text) return;
  float lineStart = p.penX, tabColumn = p.tabColumn;
  const float top = p.penY;
  float x = lineStart, y = top, lineHeight = 0, bottom = top;
  for (size_t i = 0; i < length;) {
    char c = text[i];
    if (c == 0 || c == '\n') {
      ++i;
      out->width = std::max(out->width, x);
      float advance = lineHeight > 0 ? lineHeight : p.defaultLineHeight;
      y += advance + p.lineSpacing;
      x = lineStart;
      if (p.columnHeightLimit > 0 && y - top + advance >= p.columnHeightLimit) {
        // The new column begins where the widest line so far ends.
        tabColumn += out->width - lineStart;
        lineStart = out->width;
        x = lineStart;
        y = top;
      }
      lineHeight = 0;
      continue;
    }
    if (c == ' ') {
      ++i;
      x += p.spaceWidth;
      continue;
    }
    if (p.tab != 0 && c == p.tab) {
      ++i;
      x = x > tabColumn ? x + p.spaceWidth : tabColumn;
      continue;
    }
    uint16_t code = 0;
    i += ReadTextCharacter(text, length, i, &code);
    if (code <= 32) continue;
    const SGlyph* g = atlas.Find(code);
    if (!g) continue;
    // The quad covers the glyph's box, which may reach left of or above its cell; the pen moves by the
    // advance only.
    const SGlyphMetrics& m = atlas.MetricsOf(*g);
    const float w = float(m.advance), h = float(m.height);
    if (g->page < out->pages.size())
      EmitQuad(out->pages[g->page], x + float(m.boxLeft), y + float(m.boxTop), *g, float(m.boxWidth),
               float(m.boxHeight), p.color);
    atlas.CountUse(*g);
    x += w;
    lineHeight = std::max(lineHeight, h);
    bottom = std::max(bottom, y + h);
  }
  out->height = bottom - top;
}
