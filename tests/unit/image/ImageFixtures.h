#pragma once
// Small image files built in memory for the decoder tests.
#include <cstdint>
#include <functional>
#include <vector>

#include <zlib.h>

namespace fixture {

inline void Put16(std::vector<uint8_t>& b, uint32_t v)
{
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BI_RGB BMP. `value(x, y)` (y from the top) gives the palette index for 1/4/8 bits, the X1R5G5B5
// value for 16 bits and 0x00RRGGBB for 24/32 bits. `palette` holds 0x00RRGGBB entries.
inline std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint16_t bits, bool topDown,
                                const std::function<uint32_t(int32_t, int32_t)>& value,
                                const std::vector<uint32_t>& palette = {})
{
  const uint32_t stride = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
  const uint32_t paletteBytes = 4 * static_cast<uint32_t>(palette.size());
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + paletteBytes + stride * h);
  Put32(b, 0);
  Put32(b, 54 + paletteBytes);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  Put32(b, static_cast<uint32_t>(topDown ? -h : h));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, 0);
  Put32(b, stride * h);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<uint32_t>(palette.size()));
  Put32(b, 0);
  for (uint32_t c : palette) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
    b.push_back(static_cast<uint8_t>(c >> 16));
    b.push_back(0);
  }
  for (int32_t row = 0; row < h; ++row) {
    int32_t y = topDown ? row : h - 1 - row;
    std::vector<uint8_t> line(stride, 0);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = value(x, y);
      switch (bits) {
      case 1: line[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
      case 4: line[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
      case 8: line[x] = static_cast<uint8_t>(v); break;
      case 16: line[2 * x] = static_cast<uint8_t>(v); line[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
      case 24:
        line[3 * x] = static_cast<uint8_t>(v);
        line[3 * x + 1] = static_cast<uint8_t>(v >> 8);
        line[3 * x + 2] = static_cast<uint8_t>(v >> 16);
        break;
      default:
        line[4 * x] = static_cast<uint8_t>(v);
        line[4 * x + 1] = static_cast<uint8_t>(v >> 8);
        line[4 * x + 2] = static_cast<uint8_t>(v >> 16);
        line[4 * x + 3] = 0x5A; // not alpha in a BI_RGB file
        break;
      }
    }
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

// A BMP assembled from its parts: a Windows-style information header of `infoSize` bytes (40 to 124;
// the masks at 40 when it is long enough), `afterHeader` (masks after a 40-byte header, or a palette),
// then `pixels`. The file header points at the pixels unless `pixelOffset` is given.
struct BmpParts
{
  uint32_t infoSize = 40;
  int32_t w = 1, h = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> headerMasks; // written at byte 40 of the information header
  std::vector<uint8_t> afterHeader;
  std::vector<uint8_t> pixels;
  int64_t pixelOffset = -1;
};

inline std::vector<uint8_t> BmpFrom(const BmpParts& p)
{
  std::vector<uint8_t> info;
  Put32(info, p.infoSize);
  Put32(info, static_cast<uint32_t>(p.w));
  Put32(info, static_cast<uint32_t>(p.h));
  Put16(info, 1);
  Put16(info, p.bits);
  Put32(info, p.compression);
  Put32(info, static_cast<uint32_t>(p.pixels.size()));
  info.resize(40, 0);
  for (uint32_t v : p.headerMasks)
    Put32(info, v);
  info.resize(p.infoSize, 0);
  std::vector<uint8_t> b = {'B', 'M'};
  const uint32_t offset = static_cast<uint32_t>(14 + info.size() + p.afterHeader.size());
  Put32(b, static_cast<uint32_t>(offset + p.pixels.size()));
  Put32(b, 0);
  Put32(b, p.pixelOffset >= 0 ? static_cast<uint32_t>(p.pixelOffset) : offset);
  b.insert(b.end(), info.begin(), info.end());
  b.insert(b.end(), p.afterHeader.begin(), p.afterHeader.end());
  b.insert(b.end(), p.pixels.begin(), p.pixels.end());
  return b;
}

// Palette bytes (blue, green, red and a fourth zero unless `entryBytes` is 3) from 0x00RRGGBB.
inline std::vector<uint8_t> BmpPalette(const std::vector<uint32_t>& colours, int entryBytes = 4)
{
  std::vector<uint8_t> b;
  for (uint32_t c : colours) {
    b.insert(b.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)});
    if (entryBytes == 4)
      b.push_back(0);
  }
  return b;
}

// An 18-byte TGA header.
inline std::vector<uint8_t> TgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor,
                                      uint8_t idLength = 0)
{
  std::vector<uint8_t> b = {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(b, w);
  Put16(b, h);
  b.push_back(depth);
  b.push_back(descriptor);
  for (uint8_t i = 0; i < idLength; ++i)
    b.push_back('i');
  return b;
}

inline void PutTgaPixel(std::vector<uint8_t>& b, uint32_t argb, uint8_t depth)
{
  b.push_back(static_cast<uint8_t>(argb));
  b.push_back(static_cast<uint8_t>(argb >> 8));
  b.push_back(static_cast<uint8_t>(argb >> 16));
  if (depth == 32)
    b.push_back(static_cast<uint8_t>(argb >> 24));
}

// Uncompressed true-colour TGA; argb(x, y) with y from the top.
inline std::vector<uint8_t> Tga(uint16_t w, uint16_t h, uint8_t depth, bool topDown,
                                const std::function<uint32_t(int, int)>& argb)
{
  auto b = TgaHeader(2, w, h, depth, static_cast<uint8_t>((topDown ? 0x20 : 0) | (depth == 32 ? 8 : 0)), 3);
  for (int row = 0; row < h; ++row) {
    int y = topDown ? row : h - 1 - row;
    for (int x = 0; x < w; ++x)
      PutTgaPixel(b, argb(x, y), depth);
  }
  return b;
}

// A DDS header for the given pixel format fields.
inline std::vector<uint8_t> DdsHeader(uint32_t w, uint32_t h, uint32_t pfFlags, uint32_t fourCC, uint32_t bits,
                                      uint32_t r, uint32_t g, uint32_t bl, uint32_t a, uint32_t mips = 0,
                                      uint32_t caps2 = 0)
{
  std::vector<uint8_t> b = {'D', 'D', 'S', ' '};
  Put32(b, 124);
  Put32(b, 0x1007 | (mips ? 0x20000 : 0));
  Put32(b, h);
  Put32(b, w);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, mips);
  for (int i = 0; i < 11; ++i)
    Put32(b, 0);
  Put32(b, 32);
  Put32(b, pfFlags);
  Put32(b, fourCC);
  Put32(b, bits);
  Put32(b, r);
  Put32(b, g);
  Put32(b, bl);
  Put32(b, a);
  Put32(b, 0x1000);
  Put32(b, caps2);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  return b;
}

// A PNG: the IHDR fields, an optional PLTE (0x00RRGGBB entries) and tRNS chunk, and `rows`, the raw
// scanlines without their filter byte (each gets filter 0), compressed with zlib.
struct PngParts
{
  uint32_t w = 1, h = 1;
  uint8_t depth = 8, colourType = 2;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> transparency;
  std::vector<std::vector<uint8_t>> rows;
};

inline void PutBe32(std::vector<uint8_t>& b, uint32_t v)
{
  for (int i = 3; i >= 0; --i)
    b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PngChunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& body)
{
  PutBe32(b, static_cast<uint32_t>(body.size()));
  const size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  PutBe32(b, static_cast<uint32_t>(crc32(0, b.data() + start, static_cast<uInt>(b.size() - start))));
}

inline std::vector<uint8_t> Png(const PngParts& p)
{
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, p.w);
  PutBe32(header, p.h);
  header.insert(header.end(), {p.depth, p.colourType, 0, 0, 0});
  PngChunk(b, "IHDR", header);
  if (!p.palette.empty()) {
    std::vector<uint8_t> plte;
    for (uint32_t c : p.palette)
      plte.insert(plte.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    PngChunk(b, "PLTE", plte);
  }
  if (!p.transparency.empty())
    PngChunk(b, "tRNS", p.transparency);
  std::vector<uint8_t> raw;
  for (const auto& row : p.rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  PngChunk(b, "IDAT", packed);
  PngChunk(b, "IEND", {});
  return b;
}

} // namespace fixture
