#include "package/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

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
  return (code & 0xFF) >= 0x80 ? 2 : 1;
}
}  // namespace

void CGlyphAtlas::Clear() {
  m_glyphs.clear();
  m_cells.clear();
  m_index.clear();
  m_pages = 0;
}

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
    if (code == 'j') x += 1;
    if (m_index.count(code)) continue;
    IRasterFont* font = code >= 0x80 ? doubleByte : singleByte;
    char bytes[2];
    size_t count = CodeBytes(code, bytes);
    SGlyphExtent e;
    if (!font || !font->Measure(bytes, count, &e) || e.width < 0 || e.height < 0) continue;
    rowHeight = std::max(rowHeight, e.height);
    if (int64_t(x) + e.width >= kGlyphPageSize) {
      x = 0;
      y += rowHeight;
      if (int64_t(y) + rowHeight >= kGlyphPageSize) {
        ++page;
        y = 0;
      }
      rowHeight = e.height;
    } else if (int64_t(y) + e.height > kGlyphPageSize) {
      // A glyph taller than its row so far would hang below the page.
      ++page;
      x = 0;
      y = 0;
      rowHeight = e.height;
    }
    SGlyph g{};
    g.code = code;
    g.page = uint16_t(page);
    g.left = float(x) / kGlyphPageSize;
    g.top = float(y) / kGlyphPageSize;
    g.right = float(int64_t(x) + e.width) / kGlyphPageSize;
    g.bottom = float(int64_t(y) + e.height) / kGlyphPageSize;
    m_index[code] = uint32_t(m_glyphs.size());
    m_glyphs.push_back(g);
    m_cells.push_back({x, y, font});
    x = int32_t(std::min<int64_t>(int64_t(x) + e.width, kGlyphPageSize));
  }
  m_pages = m_glyphs.empty() ? 0 : page + 1;
}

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
    char bytes[2];
    size_t count = CodeBytes(m_glyphs[i].code, bytes);
    surface.DrawGlyph(*m_cells[i].font, bytes, count, m_cells[i].x, m_cells[i].y);
  }
}

void CGlyphAtlas::ConvertPage(const CGlyphSurface& surface, uint8_t* rows, int32_t pitch) {
  for (int32_t y = 0; y < kGlyphPageSize; ++y) {
    uint8_t* row = rows + ptrdiff_t(y) * pitch;
    for (int32_t x = 0; x < kGlyphPageSize; ++x) {
      uint16_t t = TexelFromCoverage(surface.At(x, y));
      std::memcpy(row + size_t(x) * 2, &t, 2);
    }
  }
}
