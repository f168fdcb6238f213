#pragma once
// Fonts for the text tests: fixed metrics, and one whose coverage is whatever a test puts in it.
#include <string>

#include "package/text/FixedFontRasterizer.h"
#include "package/text/GlyphAtlas.h"

// The message glyph set of the aquarium's status line.
inline const char kMessageGlyphs[] = "0123456789.:%()abceilmnoprstuvwxBDFGHLMNPRSWX";

// A glyph's place in pixels.
struct SGlyphBox {
  float x, y, w, h;
  uint16_t page;
};
inline SGlyphBox BoxOf(const SGlyph& g) {
  return {g.left * kGlyphPageSize, g.top * kGlyphPageSize, CGlyphAtlas::PixelWidth(g), CGlyphAtlas::PixelHeight(g),
          g.page};
}

// Draws a fixed coverage for every character, however far off the cell a test wants it.
class CStampFont final : public IRasterFont {
 public:
  SGlyphExtent extent{8, 8};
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
