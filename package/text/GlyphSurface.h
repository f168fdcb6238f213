#pragma once
// The drawing surface the glyph pages are painted on: one 256 x 256 page of coverage, shared by every
// text sprite of a rasteriser (made by the first sprite, freed with the last). At creation it measures
// the space advance and the "Xg" height with the rasteriser's default font; layouts use them for
// spaces and empty lines.
#include <cstdint>
#include <memory>
#include <vector>

#include "package/text/FontRasterizer.h"

constexpr int32_t kGlyphPageSize = 256;

class CGlyphSurface {
 public:
  // The surface of this rasteriser, made when no sprite holds one.
  static std::shared_ptr<CGlyphSurface> Acquire(IFontRasterizer& rasterizer);

  explicit CGlyphSurface(IFontRasterizer& rasterizer);

  IFontRasterizer& Rasterizer() const { return m_rasterizer; }
  int32_t SpaceWidth() const { return m_spaceWidth; }
  int32_t DefaultLineHeight() const { return m_lineHeight; }

  void Clear();
  // Draws a character (1 or 2 bytes) with its cell's top-left at (x, y); coverage outside the page is
  // cut off, overlapping coverage keeps the stronger value. False when the font draws nothing.
  bool DrawGlyph(IRasterFont& font, const char* bytes, size_t count, int32_t x, int32_t y);
  // Draws a coverage with its cell's top-left at (x, y), only inside `clip` (x, y, width, height) and
  // the page; overlapping coverage keeps the stronger value. Short coverage data draws nothing.
  struct SClip {
    int32_t x, y, width, height;
  };
  void DrawCoverage(const SGlyphCoverage& coverage, int32_t x, int32_t y,
                    SClip clip = {0, 0, kGlyphPageSize, kGlyphPageSize});
  // Coverage at (x, y), 0..255 (the blue component of the white-on-black drawing).
  uint8_t At(int32_t x, int32_t y) const { return m_pixels[size_t(y) * kGlyphPageSize + size_t(x)]; }

 private:
  IFontRasterizer& m_rasterizer;
  int32_t m_spaceWidth = 0;
  int32_t m_lineHeight = 0;
  std::vector<uint8_t> m_pixels;
};
