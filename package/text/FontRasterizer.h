#pragma once
// What the text sprites need from a font system: measure one character (its advance and cell height,
// as GetTextExtentPoint32 reports them) and give its anti-aliased coverage. On Windows this is GDI
// (GdiFontRasterizer_win.cpp); tests and the native build use CFixedFontRasterizer, whose metrics are
// fixed numbers.
//
// Characters are passed as the bytes of the text: one byte, or a lead byte (0x80 or more) and its
// trail byte, which the font interprets in the system's code page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The fields of a GDI logical font that the program chooses.
struct SFontDesc {
  std::string face = "Arial";
  // GDI logical height: negative = character height in pixels (see FontHeightForPoints).
  int32_t height = -13;
  int32_t weight = 700;  // 400 normal, 700 bold
  bool antialiased = true;
  uint8_t charSet = 1;            // DEFAULT_CHARSET
  uint8_t pitchAndFamily = 0x12;  // VARIABLE_PITCH | FF_ROMAN
};

// The logical height of a font of `points` on a screen of `pixelsPerInchY`: -(points x dpi / 72),
// truncated as the integer arithmetic of the original set-up does.
int32_t FontHeightForPoints(int32_t points, int32_t pixelsPerInchY);

// Advance and cell height of a character or string in pixels.
struct SGlyphExtent {
  int32_t width = 0;
  int32_t height = 0;
};

// Coverage of a character drawn with its cell's top-left corner at (0, 0): the bitmap's top-left is at
// (left, top) from there (left may be negative: a glyph such as "j" reaches left of its cell).
struct SGlyphCoverage {
  int32_t left = 0, top = 0;
  int32_t width = 0, height = 0;
  std::vector<uint8_t> alpha;  // width x height, rows top to bottom, 0 = nothing, 255 = full
};

class IRasterFont {
 public:
  virtual ~IRasterFont() = default;
  // False when the font cannot measure the bytes (the character is then left out).
  virtual bool Measure(const char* bytes, size_t count, SGlyphExtent* extent) = 0;
  // False when nothing can be drawn; an empty coverage (a blank glyph) is a success.
  virtual bool Rasterize(const char* bytes, size_t count, SGlyphCoverage* coverage) = 0;
};

class IFontRasterizer {
 public:
  virtual ~IFontRasterizer() = default;
  // Null when the font cannot be made.
  virtual std::unique_ptr<IRasterFont> OpenFont(const SFontDesc& desc) = 0;
  // Measures with the drawing surface's own font, the one a fresh memory device context has before a
  // font is selected: the sprites take the space advance (" ") and the empty-line height ("Xg") from it.
  virtual bool MeasureDefault(const char* text, size_t count, SGlyphExtent* extent) = 0;
  // Pixels per logical inch of the screen, vertically (96 on a default desktop).
  virtual int32_t PixelsPerInchY() = 0;
};

// The rasteriser of this build: GDI on Windows; on other systems the fixed-metric one, which draws
// each character as a filled box (enough to see where text goes, not to read it). Lives for the process.
IFontRasterizer& SystemFontRasterizer();
