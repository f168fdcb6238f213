/*
 * Packs the glyphs of a character set into rows on fixed-size pages, and later paints and converts
 * those pages. Build measures and rasterises each character as it is placed and keeps its ink, so
 * painting needs no fonts. Glyph records and cells are parallel, and the index maps a code to the
 * position the two share, so they must grow and be cleared together. A page has to be painted on
 * the surface before ConvertPage reads it.
 */
#include "package/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Needs i < length, as the first byte is read unchecked. Bytes 0x81 0x40 give code 0x4081 and
// return 2: the lead byte sits in the low half.
size_t ReadTextCharacter(const char* text, size_t length, size_t i, uint16_t* code) {
  uint8_t b = uint8_t(text[i]);
  if (b < 0x80) {
    *code = b;
    return 1;
  }
  if (i + 1 >= length || text[i + 1] == 0) {
    *code = 0;
    return 1;
  }
  *code = uint16_t(b | uint8_t(text[i + 1]) << 8);
  return 2;
}

namespace {
// The bytes of a character code.
size_t CodeBytes(uint16_t code, char bytes[2]) {
  bytes[0] = char(code & 0xFF);
  bytes[1] = char(code >> 8);
  // The low half alone decides: 0x4081 becomes the two bytes 0x81 0x40, while 0x0041 is one byte.
  return (code & 0xFF) >= 0x80 ? 2 : 1;
}
}  // namespace

void CGlyphAtlas::Clear() {
  m_glyphs.clear();
  m_cells.clear();
  m_index.clear();
  m_pages = 0;
}

namespace {
// The glyph's box: its cell, grown to take in the ink. Ink that would make the box wider or taller than
// a page (a rasteriser gone astray) is given up: the box is then the cell and the ink is cut to it.
SGlyphMetrics BoxAround(const SGlyphExtent& cell, const SGlyphCoverage& ink) {
  SGlyphMetrics m;
  m.advance = cell.width;
  m.height = cell.height;
  m.boxWidth = cell.width;
  m.boxHeight = cell.height;
  if (ink.width <= 0 || ink.height <= 0) return m;
  // 64-bit: a rasteriser's offsets are not trusted to stay small.
  int64_t left = std::min<int64_t>(0, ink.left), top = std::min<int64_t>(0, ink.top);
  int64_t right = std::max<int64_t>(cell.width, int64_t(ink.left) + ink.width);
  // The box is the union of cell and ink. Across, a cell 10 wide with ink at left -2 and width 13
  // spans -2 to 11, so boxLeft is -2 and boxWidth 13.
  int64_t bottom = std::max<int64_t>(cell.height, int64_t(ink.top) + ink.height);
  if (right - left >= kGlyphPageSize || bottom - top >= kGlyphPageSize) return m;
  m.boxLeft = int32_t(left);
  m.boxTop = int32_t(top);
  m.boxWidth = int32_t(right - left);
  m.boxHeight = int32_t(bottom - top);
  return m;
}
}  // namespace

void CGlyphAtlas::Build(const char* charset, size_t length, char tab, IRasterFont* doubleByte,
                        IRasterFont* singleByte) {
  Clear();
  if (!charset) return;
  int32_t x = 0, y = 0, rowHeight = 0;
  uint32_t page = 0;
  for (size_t i = 0; i < length;) {
    uint8_t b = uint8_t(charset[i]);
    if (b <= 32 || (tab != 0 && charset[i] == tab)) {
      ++i;
      continue;
    }
    uint16_t code = 0;
    i += ReadTextCharacter(charset, length, i, &code);
    if (code == 0) continue;
    // Comes before the duplicate check, so a repeated "j" shifts the pen too, although it places
    // nothing.
    if (code == 'j') x += 1;
    if (m_index.count(code)) continue;
    IRasterFont* font = code >= 0x80 ? doubleByte : singleByte;
    char bytes[2];
    size_t count = CodeBytes(code, bytes);
    SGlyphExtent e;
    if (!font || !font->Measure(bytes, count, &e) || e.width < 0 || e.height < 0) continue;
    SGlyphCoverage ink;
    if (!font->Rasterize(bytes, count, &ink) || ink.width <= 0 || ink.height <= 0 ||
        ink.alpha.size() < size_t(ink.width) * size_t(ink.height))
      ink = SGlyphCoverage{};  // nothing to draw: the box is the cell
    SGlyphMetrics m = BoxAround(e, ink);
    // Raised before the wrap test, so the step to the next row also counts the height of the glyph
    // that wraps.
    rowHeight = std::max(rowHeight, m.boxHeight);
    // With x = 250, a box 10 wide and a row height of 16, 260 reaches the page size: x returns to
    // 0 and y moves down 16 + 1 = 17.
    if (int64_t(x) + m.boxWidth >= kGlyphPageSize) {
      x = 0;
      y += rowHeight + kGlyphGutter;
      if (int64_t(y) + rowHeight >= kGlyphPageSize) {
        ++page;
        y = 0;
      }
      rowHeight = m.boxHeight;
    } else if (int64_t(y) + m.boxHeight >= kGlyphPageSize) {
      // A glyph taller than its row so far would reach the page's last row.
      ++page;
      x = 0;
      y = 0;
      rowHeight = m.boxHeight;
    }
    SGlyph g{};
    g.code = code;
    g.page = uint16_t(page);
    // Dividing by 256 is exact in a float for such small whole numbers, so PixelWidth and
    // PixelHeight give back whole pixels.
    g.left = float(x) / kGlyphPageSize;
    g.top = float(y) / kGlyphPageSize;
    g.right = float(int64_t(x) + m.boxWidth) / kGlyphPageSize;
    g.bottom = float(int64_t(y) + m.boxHeight) / kGlyphPageSize;
    // Taken before the push, when the size is the position the new glyph is about to get.
    m_index[code] = uint32_t(m_glyphs.size());
    m_glyphs.push_back(g);
    m_cells.push_back({x, y, m, std::move(ink)});
    // The cap keeps the pen in range after a cell wider than the page; the next glyph then wraps.
    x = int32_t(std::min<int64_t>(int64_t(x) + m.boxWidth + kGlyphGutter, kGlyphPageSize));
  }
  m_pages = m_glyphs.empty() ? 0 : page + 1;
}

// The pointer refers into m_glyphs and is valid only until the next Build or Clear.
const SGlyph* CGlyphAtlas::Find(uint16_t code) const {
  auto it = m_index.find(code);
  return it == m_index.end() ? nullptr : &m_glyphs[it->second];
}

void CGlyphAtlas::ResetUses() {
  for (SGlyph& g : m_glyphs) g.uses = 0;
}

void CGlyphAtlas::PaintPage(uint32_t page, CGlyphSurface& surface) const {
  surface.Clear();
  for (size_t i = 0; i < m_glyphs.size(); ++i) {
    if (m_glyphs[i].page != page) continue;
    const SCell& c = m_cells[i];
    // DrawCoverage wants the cell's corner, not the box's. A box at x = 40 with boxLeft -2 puts
    // the cell at 42, and ink with left -2 lands at 40 again.
    surface.DrawCoverage(c.ink, c.x - c.metrics.boxLeft, c.y - c.metrics.boxTop,
                         {c.x, c.y, c.metrics.boxWidth, c.metrics.boxHeight});
  }
}

void CGlyphAtlas::ConvertPage(const CGlyphSurface& surface, uint8_t* rows, int32_t pitch) {
  for (int32_t y = 0; y < kGlyphPageSize; ++y) {
    // The pitch counts bytes and may exceed the 512 bytes of texels in a row; any padding is left
    // untouched.
    uint8_t* row = rows + ptrdiff_t(y) * pitch;
    for (int32_t x = 0; x < kGlyphPageSize; ++x) {
      uint16_t t = TexelFromCoverage(surface.At(x, y));
      std::memcpy(row + size_t(x) * 2, &t, 2);
    }
  }
}
