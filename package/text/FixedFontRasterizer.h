#pragma once
// A rasteriser with fixed, predictable metrics, for tests and for builds without a font system.
//
// A font of logical height h has cells |h| pixels high (16 when h is 0); a character's advance is the
// font's advance (|h| / 2 rounded up) unless SetWidth gave it another one; a double-byte character
// is twice as wide. Its coverage is a full box over its cell, except "j", whose box starts one pixel
// left of the cell as the descender of a real "j" does.
#include <map>

#include "package/text/FontRasterizer.h"

class CFixedFont final : public IRasterFont {
 public:
  CFixedFont(int32_t height, int32_t advance) : m_height(height), m_advance(advance) {}

  // code: the byte, or lead byte | trail byte << 8. A width below 0 makes Measure fail for it.
  void SetWidth(uint16_t code, int32_t width) { m_widths[code] = width; }
  int32_t Height() const { return m_height; }
  int32_t Advance() const { return m_advance; }

  bool Measure(const char* bytes, size_t count, SGlyphExtent* extent) override;
  bool Rasterize(const char* bytes, size_t count, SGlyphCoverage* coverage) override;

 private:
  int32_t WidthOf(const char* bytes, size_t count) const;

  int32_t m_height;
  int32_t m_advance;
  std::map<uint16_t, int32_t> m_widths;
};

class CFixedFontRasterizer final : public IFontRasterizer {
 public:
  // The default font's space advance and "Xg" height.
  explicit CFixedFontRasterizer(int32_t spaceWidth = 4, int32_t defaultLineHeight = 16, int32_t pixelsPerInch = 96)
      : m_spaceWidth(spaceWidth), m_lineHeight(defaultLineHeight), m_dpi(pixelsPerInch) {}

  std::unique_ptr<IRasterFont> OpenFont(const SFontDesc& desc) override;
  // Width: the space advance for each space, the line height's half for anything else.
  bool MeasureDefault(const char* text, size_t count, SGlyphExtent* extent) override;
  int32_t PixelsPerInchY() override { return m_dpi; }

 private:
  int32_t m_spaceWidth, m_lineHeight, m_dpi;
};
