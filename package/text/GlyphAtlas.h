#pragma once
// The glyph pages of a text sprite: where each distinct character of a glyph set sits on which
// 256 x 256 page, and how a page is painted and turned into A4R4G4B4 texels.
//
// A glyph's box on its page holds its whole cell (the advance by the cell height) and all of its ink,
// so that a face whose letters overhang their cell (italic, bold, the descender of "j") keeps every
// drawn pixel; the box's corner relative to the cell is kept with it (SGlyphMetrics).
//
// Placement, character by character in the order of the set: "j" always first moves the pen one pixel
// right; a character not yet recorded is measured and drawn, raises the row height to its box height,
// and when x + width >= 256 goes to a new row (x 0, y + row height + gutter), and to a new page (y 0)
// when y + row height >= 256 there. The wrapped glyph starts the new row's height, and a glyph taller
// than its row that would end below the page starts a new page (both matter only when the glyphs of a
// set differ in height). Boxes are kGlyphGutter pixels apart and the last column and row of a page are
// never reached, so a quad sampled with linear filtering (or wrapping over the page edge) never picks
// up a neighbour's ink, only the empty gutter.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "package/text/FontRasterizer.h"
#include "package/text/GlyphSurface.h"

// One character of the set. Coordinates are texture coordinates (pixels / 256).
struct SGlyph {
  uint16_t code;  // the byte, or lead byte | trail byte << 8
  uint16_t page;
  uint16_t uses;  // characters of the last laid-out text that use it
  uint16_t reserved;
  float left, top, right, bottom;
};
static_assert(sizeof(SGlyph) == 24, "glyph records are 24 bytes");

// Empty texels between two glyph boxes of a page.
constexpr int32_t kGlyphGutter = 1;

// Pixel metrics of a glyph: the pen advances by `advance` and a line is at least `height` high (the
// cell, as the font measures it); the box (the glyph's texture rectangle) starts boxLeft, boxTop
// pixels from the cell's top-left corner (0 or negative) and is boxWidth by boxHeight.
struct SGlyphMetrics {
  int32_t advance = 0, height = 0;
  int32_t boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
};

// The character at text[i] of a text of `length` bytes. A byte of 0x80 or more is a lead byte and takes
// the next byte as its trail; a lead byte at the end or before a zero byte stands alone and is no
// character (code 0). Returns the bytes it covers (1 or 2).
size_t ReadTextCharacter(const char* text, size_t length, size_t i, uint16_t* code);

class CGlyphAtlas {
 public:
  // Places the glyphs of every distinct character of charset[0..length): bytes 0..32 and `tab` (when
  // not 0) are skipped; double-byte characters use doubleByte, others singleByte (a missing font
  // leaves its characters out, as does a failed measurement).
  void Build(const char* charset, size_t length, char tab, IRasterFont* doubleByte, IRasterFont* singleByte);
  void Clear();

  uint32_t PageCount() const { return m_pages; }
  const std::vector<SGlyph>& Glyphs() const { return m_glyphs; }
  const SGlyph* Find(uint16_t code) const;
  void ResetUses();
  void CountUse(const SGlyph& glyph) {
    uint16_t& uses = m_glyphs[size_t(&glyph - m_glyphs.data())].uses;
    if (uses < UINT16_MAX) ++uses;
  }
  // Size of a glyph's box in pixels.
  static float PixelWidth(const SGlyph& g) { return (g.right - g.left) * kGlyphPageSize; }
  static float PixelHeight(const SGlyph& g) { return (g.bottom - g.top) * kGlyphPageSize; }
  // `glyph` is one of Glyphs().
  const SGlyphMetrics& MetricsOf(const SGlyph& glyph) const { return m_cells[size_t(&glyph - m_glyphs.data())].metrics; }

  // Clears the surface and draws every glyph of `page` in its box (ink beyond the box is cut off).
  void PaintPage(uint32_t page, CGlyphSurface& surface) const;
  // The texel for a coverage value: nothing below 16, else white with alpha = coverage / 16.
  static uint16_t TexelFromCoverage(uint8_t coverage) {
    return coverage < 16 ? uint16_t(0) : uint16_t((coverage / 16) << 12 | 0x0FFF);
  }
  // Writes the surface as 256 rows of 256 A4R4G4B4 texels, `pitch` bytes apart.
  static void ConvertPage(const CGlyphSurface& surface, uint8_t* rows, int32_t pitch);

 private:
  struct SCell {
    int32_t x, y;  // the box's top-left on its page
    SGlyphMetrics metrics;
    SGlyphCoverage ink;  // drawn once at placement, painted from here
  };
  std::vector<SGlyph> m_glyphs;
  std::vector<SCell> m_cells;  // parallel to m_glyphs: pixel position and font, for painting
  std::unordered_map<uint16_t, uint32_t> m_index;
  uint32_t m_pages = 0;
};
