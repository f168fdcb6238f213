#pragma once
// The two headers of a BMP file, checked against the bytes that follow. Shared by the image decoder and
// the DIB loader.
#include <cstddef>
#include <cstdint>

struct BmpHeader
{
  uint32_t pixelOffset = 0;  // bfOffBits
  uint32_t infoSize = 0;     // size of the information header (40 and the later versions)
  int32_t width = 0;
  int32_t height = 0;        // negative: top-down rows
  uint16_t bits = 0;
  uint32_t compression = 0;
  uint32_t paletteOffset = 0;  // 14 + infoSize
  uint32_t paletteCount = 0;   // entries stored in the file (from biClrUsed, else 2^bits up to 8 bits)
  uint32_t stride = 0;         // bytes per row, padded to 4
  uint32_t rows = 0;           // |height|
  bool topDown = false;
};

// Reads and checks the headers: "BM", a known information header, BI_RGB, a supported depth, a size
// inside the limits, and a palette that lies inside the data. Pixel data is checked by the caller
// (the DIB loader and the decoder find it differently).
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& header, const char** reason);
