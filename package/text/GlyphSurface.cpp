#include "package/text/GlyphSurface.h"

#include <algorithm>
#include <map>

std::shared_ptr<CGlyphSurface> CGlyphSurface::Acquire(IFontRasterizer& rasterizer) {
  // Weak entries: the surface goes with the last sprite that holds it, as a use count would.
  static std::map<IFontRasterizer*, std::weak_ptr<CGlyphSurface>> surfaces;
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
  if (rasterizer.MeasureDefault(" ", 1, &e)) m_spaceWidth = std::max(0, e.width);
  if (rasterizer.MeasureDefault("Xg", 2, &e)) m_lineHeight = std::max(0, e.height);
}

void CGlyphSurface::Clear() { std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0)); }

bool CGlyphSurface::DrawGlyph(IRasterFont& font, const char* bytes, size_t count, int32_t x, int32_t y) {
  SGlyphCoverage c;
  if (!font.Rasterize(bytes, count, &c)) return false;
  if (c.width <= 0 || c.height <= 0 || c.alpha.size() < size_t(c.width) * size_t(c.height)) return true;
  // 64-bit sums: a rasteriser's offsets are not trusted to stay small.
  int64_t x0 = int64_t(x) + c.left, y0 = int64_t(y) + c.top;
  for (int32_t row = 0; row < c.height; ++row) {
    int64_t py = y0 + row;
    if (py < 0 || py >= kGlyphPageSize) continue;
    for (int32_t col = 0; col < c.width; ++col) {
      int64_t px = x0 + col;
      if (px < 0 || px >= kGlyphPageSize) continue;
      uint8_t& p = m_pixels[size_t(py) * kGlyphPageSize + size_t(px)];
      p = std::max(p, c.alpha[size_t(row) * size_t(c.width) + size_t(col)]);
    }
  }
  return true;
}
