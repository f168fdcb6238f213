#pragma once
// The two headers of a BMP file, checked against the bytes that follow. Shared by the image decoder and
// the DIB loader.
#include <cstddef>
#include <cstdint>

// biCompression values.
constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;
constexpr uint32_t kBmpBitFields = 3;
constexpr uint32_t kBmpAlphaBitFields = 6;

struct BmpHeader
{
  uint32_t pixelOffset = 0;  // bfOffBits as stored
  uint32_t infoSize = 0;     // 12 (OS/2 1.x core), 16 to 64 (OS/2 2.x), 40 and the later Windows versions
  int32_t width = 0;
  int32_t height = 0;        // negative: top-down rows
  uint16_t bits = 0;
  uint32_t compression = 0;  // kBmpRgb, kBmpRle8, kBmpRle4 or kBmpBitFields (kBmpAlphaBitFields folds in)
  uint32_t masks[4] = {};    // red, green, blue, alpha for 16 and 32 bits (the defaults for BI_RGB)
  uint32_t paletteOffset = 0;  // after the information header and any masks stored after it
  uint32_t paletteCount = 0;   // entries stored in the file (from biClrUsed, else 2^bits up to 8 bits)
  uint32_t paletteEntryBytes = 4; // 3 (blue, green, red) in the OS/2 core header
  uint32_t stride = 0;         // bytes per row, padded to 4 (uncompressed)
  uint32_t rows = 0;           // |height|
  bool topDown = false;

  // Where the pixels start: bfOffBits, unless it points into the headers or the palette (0 does, and
  // some writers leave it so), when they follow the palette directly as Windows reads them.
  uint64_t PixelStart() const;
};

// Reads and checks the headers: "BM", a known information header, a compression that fits the depth
// (RLE8 at 8 bits, RLE4 at 4, bit fields at 16 and 32), a size inside the limits, masks that fit the
// depth and a palette that lies inside the data. Pixel data is checked by the caller (the DIB loader
// and the decoder find it differently).
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& header, const char** reason);
