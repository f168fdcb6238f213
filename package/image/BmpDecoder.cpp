#include "package/image/BmpHeader.h"
#include "package/image/ByteOrder.h"
#include "package/image/ImageDecode.h"
#include "package/image/MaskChannel.h"
#include "package/image/PixelFormat.h"

namespace {

// An RLE pair yields at most 255 pixels, so a file of n pixel bytes that claims more than 256 n pixels
// cannot hold them (deltas and an early end leave the rest at index 0, but not that much of it).
constexpr uint64_t kMaxRlePixelsPerByte = 256;

// RLE8 and RLE4 (the bitmap's own run-length coding) into palette indices, rows bottom-up in file order.
// Pixels the runs skip or never reach keep index 0; runs past the row's end are cut there. False with a
// reason when the data ends before the end-of-bitmap mark and before the last row, or a code is cut.
bool DecodeRle(const uint8_t* p, const uint8_t* end, const BmpHeader& h, std::vector<uint8_t>& indices,
               const char** reason)
{
  const uint32_t w = static_cast<uint32_t>(h.width);
  const bool four = h.compression == kBmpRle4;
  uint32_t x = 0, row = 0;
  auto put = [&](uint32_t index) {
    if (x < w && row < h.rows)
      indices[static_cast<size_t>(row) * w + x] = static_cast<uint8_t>(index);
    ++x;
  };
  while (row < h.rows) {
    if (end - p < 2)
      return ImageFail(reason, "truncated BMP");
    const uint32_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) { // a run; RLE4 alternates the byte's two nibbles
      for (uint32_t i = 0; i < count; ++i)
        put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
    } else if (value == 0) { // end of line
      x = 0;
      ++row;
    } else if (value == 1) { // end of bitmap
      break;
    } else if (value == 2) { // delta: right and up
      if (end - p < 2)
        return ImageFail(reason, "truncated BMP");
      x += p[0];
      row += p[1];
      p += 2;
    } else { // `value` literal pixels, padded to a 16-bit boundary
      const uint32_t bytes = four ? (value + 1) / 2 : value;
      const uint32_t padded = (bytes + 1) & ~1u;
      if (static_cast<uint32_t>(end - p) < padded)
        return ImageFail(reason, "truncated BMP");
      for (uint32_t i = 0; i < value; ++i)
        put(four ? ((i & 1) ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
      p += padded;
    }
  }
  return true;
}

uint32_t FormatOf(const BmpHeader& h)
{
  if (h.bits <= 8)
    return PixelFormat::P8;
  if (h.bits == 24)
    return PixelFormat::R8G8B8;
  const uint32_t r = h.masks[0], g = h.masks[1], b = h.masks[2], a = h.masks[3];
  if (h.bits == 16) {
    if (r == 0x7C00 && g == 0x3E0 && b == 0x1F)
      return a == 0x8000 ? PixelFormat::A1R5G5B5 : PixelFormat::X1R5G5B5;
    if (r == 0xF800 && g == 0x7E0 && b == 0x1F && a == 0)
      return PixelFormat::R5G6B5;
    if (r == 0xF00 && g == 0xF0 && b == 0xF)
      return a == 0xF000 ? PixelFormat::A4R4G4B4 : PixelFormat::X4R4G4B4;
  }
  // 32 bits, and other 16-bit masks, decoded generically: the nearest 32-bit format.
  return a ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  BmpHeader h;
  if (!ParseBmpHeader(data, size, h, reason))
    return false;
  const uint64_t start = h.PixelStart();
  if (start > size)
    return ImageFail(reason, "truncated BMP");
  const uint64_t available = size - start;
  const bool rle = h.compression == kBmpRle8 || h.compression == kBmpRle4;
  const uint64_t count = static_cast<uint64_t>(h.width) * h.rows;
  if (rle ? count > available * kMaxRlePixelsPerByte : static_cast<uint64_t>(h.stride) * h.rows > available)
    return ImageFail(reason, "truncated BMP");

  uint32_t palette[256] = {};
  for (uint32_t i = 0; i < h.paletteCount; ++i) {
    const uint8_t* q = data + h.paletteOffset + h.paletteEntryBytes * i;
    palette[i] = MakeArgb(255, q[2], q[1], q[0]);
  }
  // Indices past a short palette read as opaque black.
  for (uint32_t i = h.paletteCount; i < 256; ++i)
    palette[i] = 0xFF000000u;

  const uint32_t w = static_cast<uint32_t>(h.width);
  std::vector<uint8_t> indices;
  if (rle) {
    indices.assign(static_cast<size_t>(count), 0);
    if (!DecodeRle(data + start, data + size, h, indices, reason))
      return false;
  }
  if (!image.Allocate(w, h.rows))
    return ImageFail(reason, "BMP too large");

  for (uint32_t row = 0; row < h.rows; ++row) {
    const uint8_t* src = rle ? nullptr : data + start + static_cast<size_t>(row) * h.stride;
    uint32_t y = h.topDown ? row : h.rows - 1 - row;
    uint32_t* dst = &image.pixels[static_cast<size_t>(y) * w];
    for (uint32_t x = 0; x < w; ++x) {
      if (rle) {
        dst[x] = palette[indices[static_cast<size_t>(row) * w + x]];
        continue;
      }
      switch (h.bits) {
      case 1:
        dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        dst[x] = palette[src[x]];
        break;
      case 24:
        dst[x] = MakeArgb(255, src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      default: { // 16 and 32 bits through the masks (BI_RGB's own or the file's bit fields)
        const uint32_t v = h.bits == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
        dst[x] = MakeArgb(MaskChannel(v, h.masks[3], 255), MaskChannel(v, h.masks[0], 0),
                          MaskChannel(v, h.masks[1], 0), MaskChannel(v, h.masks[2], 0));
        break;
      }
      }
    }
  }
  image.fileType = ImageFileType::Bmp;
  image.mipLevels = 1;
  image.sourceFormat = FormatOf(h);
  return true;
}
