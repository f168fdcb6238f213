#pragma once
// Lays a text out as quads over its glyphs, page by page (the rules of a text sprite's SetText).
//
// From the pen position, byte by byte:
// - a zero byte or "\n" ends the line: the text width becomes the largest x reached at a line end so
//   far (measured from 0, so the pen's x is part of it; a last line without "\n" does not count); the
//   next line starts at the line start, the line's height (the default height for a line without
//   glyphs) plus the extra spacing lower. With a column height limit, when the next line would reach
//   the limit below the top, a new column starts at the top, at the right edge of the widest line so
//   far; the tab column moves right with it;
// - a space advances by the space width;
// - the tab character advances like a space when x is past the tab column, else jumps to it;
// - a character 33..255 with a glyph (a lead byte with its trail byte) becomes two triangles over its
//   box, bx - 0.5 .. bx + bw - 0.5, by - 0.5 .. by + bh - 0.5 with (bx, by) = (x, y) plus the box's
//   offset from the cell (the cell itself for a glyph whose ink stays inside it: bx = x, bw = w), and
//   advances by its advance w; the line is at least its cell height h high;
// - anything else is skipped.
// The height is the lowest cell bottom less the top.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/text/GlyphAtlas.h"
#include "package/text/TextVertex.h"

struct STextLayoutParams {
  float penX = 0, penY = 0;
  float spaceWidth = 0;
  float defaultLineHeight = 0;  // of a line without glyphs
  float columnHeightLimit = 0;  // 0 = one column
  float lineSpacing = 0;        // extra pixels between lines
  char tab = 0;                 // 0 = none
  float tabColumn = 0;
  uint32_t color = 0xFFFFFFFF;
};

struct STextLayout {
  std::vector<std::vector<STextVertex>> pages;  // one vertex list per glyph page
  float width = 0;
  float height = 0;

  uint32_t Characters(uint32_t page) const {
    return page < pages.size() ? uint32_t(pages[page].size() / kVerticesPerCharacter) : 0;
  }
};

// Also counts each glyph's uses (SGlyph::uses) for this text.
void LayOutText(CGlyphAtlas& atlas, const STextLayoutParams& params, const char* text, size_t length,
                STextLayout* out);
