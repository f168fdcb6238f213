/*
 * Supplies glyph sizes and solid boxes by plain arithmetic, without a font system. Rasterize
 * relies on Measure, which takes its width from WidthOf, so both accept and refuse the same
 * characters.
 */
#include "package/text/FixedFontRasterizer.h"

#include <cstdlib>

int32_t CFixedFont::WidthOf(const char* bytes, size_t count) const {
  uint16_t code = uint8_t(bytes[0]);
  // The lead byte is the low half, matching SetWidth's codes: bytes 0x81 0x40 look up 0x4081.
  if (count > 1) code = uint16_t(code | uint8_t(bytes[1]) << 8);
  auto it = m_widths.find(code);
  if (it != m_widths.end()) return it->second;
  return count > 1 ? 2 * m_advance : m_advance;
}

bool CFixedFont::Measure(const char* bytes, size_t count, SGlyphExtent* extent) {
  if (!bytes || count == 0 || count > 2 || !extent) return false;
  int32_t w = WidthOf(bytes, count);
  if (w < 0) return false;
  *extent = {w, m_height};
  return true;
}

bool CFixedFont::Rasterize(const char* bytes, size_t count, SGlyphCoverage* coverage) {
  SGlyphExtent e;
  if (!coverage || !Measure(bytes, count, &e)) return false;
  bool j = count == 1 && bytes[0] == 'j';
  coverage->left = j ? -1 : 0;
  coverage->top = 0;
  // One pixel wider, so the right edge stays on the cell's: with width 7 the box runs from -1 to
  // 7.
  coverage->width = j ? e.width + 1 : e.width;
  coverage->height = e.height;
  coverage->alpha.assign(size_t(coverage->width) * size_t(coverage->height), 255);
  return true;
}

std::unique_ptr<IRasterFont> CFixedFontRasterizer::OpenFont(const SFontDesc& desc) {
  int32_t h = std::abs(desc.height);
  if (h == 0) h = 16;
  // Rounds the half up, so height 13 gives advance 7.
  return std::make_unique<CFixedFont>(h, (h + 1) / 2);
}

bool CFixedFontRasterizer::MeasureDefault(const char* text, size_t count, SGlyphExtent* extent) {
  if (!text || !extent) return false;
  int32_t w = 0;
  for (size_t i = 0; i < count; ++i) w += text[i] == ' ' ? m_spaceWidth : m_lineHeight / 2;
  *extent = {w, m_lineHeight};
  return true;
}
