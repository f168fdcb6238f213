/*
 * Draws one character at a time with GDI into a shared bitmap and reads the pixels back as a tight
 * box of coverage. The rasteriser owns the device context and the section, and lends both to each
 * font it opens, so a font must not outlive its rasteriser. A rasterisation wipes the whole
 * section first, so a glyph survives only as the copy in its coverage, and two fonts must not draw
 * at the same time.
 */
#include "package/text/GdiFontRasterizer.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSize = 256;
// Where a character is drawn in the section when it is rasterised: room for overhangs on every side.
constexpr int kMargin = 32;

class CGdiFont final : public IRasterFont {
 public:
  // Takes over the font handle, which the destructor deletes; the device context and the pixels
  // are only borrowed.
  CGdiFont(HDC dc, HFONT font, const uint32_t* bits) : m_dc(dc), m_font(font), m_bits(bits) {}
  ~CGdiFont() override { DeleteObject(m_font); }

  bool Measure(const char* bytes, size_t count, SGlyphExtent* extent) override {
    if (!bytes || count == 0 || count > 2 || !extent) return false;
    HGDIOBJ old = SelectObject(m_dc, m_font);
    SIZE size{};
    BOOL ok = GetTextExtentPoint32A(m_dc, bytes, int(count), &size);
    // The old font goes back at once: GDI objects must not be deleted while selected, and
    // MeasureDefault relies on the context's own font being in place.
    SelectObject(m_dc, old);
    if (!ok) return false;
    *extent = {int32_t(size.cx), int32_t(size.cy)};
    return true;
  }

  bool Rasterize(const char* bytes, size_t count, SGlyphCoverage* coverage) override {
    if (!bytes || count == 0 || count > 2 || !coverage) return false;
    // GDI may batch drawing calls, so pending ones are finished before the section's memory is
    // written directly.
    GdiFlush();
    std::memset(const_cast<uint32_t*>(m_bits), 0, size_t(kSize) * kSize * 4);
    HGDIOBJ old = SelectObject(m_dc, m_font);
    BOOL ok = TextOutA(m_dc, kMargin, kMargin, bytes, int(count));
    SelectObject(m_dc, old);
    // The text may still wait in GDI's batch; without this flush the scan below could miss pixels.
    GdiFlush();
    if (!ok) return false;
    // The drawn pixels' bounding box.
    int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
    // The box starts inside out, so the first lit pixel sets all four sides, and x1 stays -1 when
    // nothing was drawn.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (m_bits[y * kSize + x] & 0xFF) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    *coverage = SGlyphCoverage{};
    // Still a success: the coverage has zero size, which tells the caller that there is no ink.
    if (x1 < 0) return true;  // a blank glyph
    // Offsets are relative to the cell's corner. Ink that starts at column 30 gives left = 30 - 32
    // = -2, two pixels left of the cell.
    coverage->left = x0 - kMargin;
    coverage->top = y0 - kMargin;
    coverage->width = x1 - x0 + 1;
    coverage->height = y1 - y0 + 1;
    coverage->alpha.resize(size_t(coverage->width) * size_t(coverage->height));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        coverage->alpha[size_t(y - y0) * size_t(coverage->width) + size_t(x - x0)] = uint8_t(m_bits[y * kSize + x] & 0xFF);
    return true;
  }

 private:
  HDC m_dc;
  HFONT m_font;
  const uint32_t* m_bits;
};

class CGdiFontRasterizer final : public IFontRasterizer {
 public:
  ~CGdiFontRasterizer() override {
    if (m_dc) {
      // The section cannot be deleted while it is selected, so the original bitmap returns first;
      // the section itself goes after the context.
      if (m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
      DeleteDC(m_dc);
    }
    if (m_section) DeleteObject(m_section);
  }

  // Must succeed before any other use. When it fails halfway, the destructor frees whatever was
  // already made.
  bool Open() {
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_dc) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = kSize;
    bi.bmiHeader.biHeight = -kSize;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_section = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_section || !bits) return false;
    m_bits = static_cast<const uint32_t*>(bits);
    m_oldBitmap = SelectObject(m_dc, m_section);
    // These settings stay in the context for every later drawing, since the fonts change only the
    // selected font.
    SetTextAlign(m_dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetTextColor(m_dc, RGB(255, 255, 255));
    SetBkColor(m_dc, RGB(0, 0, 0));
    SetBkMode(m_dc, TRANSPARENT);
    return true;
  }

  std::unique_ptr<IRasterFont> OpenFont(const SFontDesc& d) override {
    HFONT font = CreateFontA(d.height, 0, 0, 0, d.weight, FALSE, FALSE, FALSE, d.charSet, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, d.antialiased ? ANTIALIASED_QUALITY : DEFAULT_QUALITY,
                             d.pitchAndFamily, d.face.c_str());
    if (!font) return nullptr;
    return std::make_unique<CGdiFont>(m_dc, font, m_bits);
  }

  bool MeasureDefault(const char* text, size_t count, SGlyphExtent* extent) override {
    if (!text || !extent) return false;
    SIZE size{};
    if (!GetTextExtentPoint32A(m_dc, text, int(count), &size)) return false;
    *extent = {int32_t(size.cx), int32_t(size.cy)};
    return true;
  }

  int32_t PixelsPerInchY() override {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
  }

 private:
  HDC m_dc = nullptr;
  HBITMAP m_section = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
  const uint32_t* m_bits = nullptr;
};

}  // namespace

std::unique_ptr<IFontRasterizer> CreateGdiFontRasterizer() {
  auto r = std::make_unique<CGdiFontRasterizer>();
  if (!r->Open()) return nullptr;
  return r;
}
