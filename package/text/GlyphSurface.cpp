/*
 * Holds one page of coverage that glyphs are drawn on, and hands the same surface to all who ask
 * with the same rasteriser. Drawing clips each pixel to the page and the caller's rectangle and
 * merges by maximum, so the order of glyphs does not matter. As the pixels are shared, a painted
 * page must be read before another user clears it.
 */
#include "package/text/GlyphSurface.h"

#include <algorithm>
#include <map>

std::shared_ptr<CGlyphSurface> CGlyphSurface::Acquire(IFontRasterizer& rasterizer) {
  // Weak entries: the surface goes with the last sprite that holds it, as a use count would.
  static std::map<IFontRasterizer*, std::weak_ptr<CGlyphSurface>> surfaces;
  // A rasteriser seen for the first time gets an empty entry, whose lock fails just as an expired
  // one does, so both cases make a new surface.
  std::weak_ptr<CGlyphSurface>& entry = surfaces[&rasterizer];
  std::shared_ptr<CGlyphSurface> surface = entry.lock();
  if (!surface) {
    surface = std::make_shared<CGlyphSurface>(rasterizer);
    entry = surface;
  }
  return surface;
}

CGlyphSurface::CGlyphSurface(IFontRasterizer& rasterizer)
    : m_rasterizer(rasterizer), m_pixels(size_t(kGlyphPageSize) * kGlyphPageSize, 0) {
  SGlyphExtent e;
  // A failed measurement leaves the width at 0, and a negative one is raised to 0.
  if (rasterizer.MeasureDefault(" ", 1, &e)) m_spaceWidth = std::max(0, e.width);
  if (rasterizer.MeasureDefault("Xg", 2, &e)) m_lineHeight = std::max(0, e.height);
}

void CGlyphSurface::Clear() { std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0)); }

bool CGlyphSurface::DrawGlyph(IRasterFont& font, const char* bytes, size_t count, int32_t x, int32_t y) {
  SGlyphCoverage c;
  if (!font.Rasterize(bytes, count, &c)) return false;
  DrawCoverage(c, x, y);
  return true;
}

void CGlyphSurface::DrawCoverage(const SGlyphCoverage& c, int32_t x, int32_t y, SClip clip) {
  if (c.width <= 0 || c.height <= 0 || c.alpha.size() < size_t(c.width) * size_t(c.height)) return;
  // 64-bit sums: a rasteriser's offsets are not trusted to stay small.
  const int64_t clipX0 = std::max<int64_t>(0, clip.x), clipY0 = std::max<int64_t>(0, clip.y);
  const int64_t clipX1 = std::min<int64_t>(kGlyphPageSize, int64_t(clip.x) + clip.width);
  const int64_t clipY1 = std::min<int64_t>(kGlyphPageSize, int64_t(clip.y) + clip.height);
  int64_t x0 = int64_t(x) + c.left, y0 = int64_t(y) + c.top;
  for (int32_t row = 0; row < c.height; ++row) {
    int64_t py = y0 + row;
    // Must precede the indexing below: a negative row or column cast to size_t would become a huge
    // index.
    if (py < clipY0 || py >= clipY1) continue;
    for (int32_t col = 0; col < c.width; ++col) {
      int64_t px = x0 + col;
      if (px < clipX0 || px >= clipX1) continue;
      uint8_t& p = m_pixels[size_t(py) * kGlyphPageSize + size_t(px)];
      p = std::max(p, c.alpha[size_t(row) * size_t(c.width) + size_t(col)]);
    }
  }
}
