#include "package/image/BmpHeader.h"
#include "package/image/ByteOrder.h"
#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"

bool DecodeBmp(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  BmpHeader h;
  if (!ParseBmpHeader(data, size, h, reason))
    return false;
  uint64_t paletteEnd = h.paletteOffset + 4ull * h.paletteCount;
  if (h.pixelOffset < paletteEnd)
    return ImageFail(reason, "bad BMP pixel offset");
  if (h.pixelOffset > size || static_cast<uint64_t>(h.stride) * h.rows > size - h.pixelOffset)
    return ImageFail(reason, "truncated BMP");
  if (!image.Allocate(static_cast<uint32_t>(h.width), h.rows))
    return ImageFail(reason, "BMP too large");

  uint32_t palette[256] = {};
  for (uint32_t i = 0; i < h.paletteCount; ++i) {
    const uint8_t* q = data + h.paletteOffset + 4 * i;
    palette[i] = MakeArgb(255, q[2], q[1], q[0]);
  }
  // Indices past a short palette read as opaque black.
  for (uint32_t i = h.paletteCount; i < 256; ++i)
    palette[i] = 0xFF000000u;

  const uint32_t w = image.width;
  for (uint32_t row = 0; row < h.rows; ++row) {
    const uint8_t* src = data + h.pixelOffset + static_cast<size_t>(row) * h.stride;
    uint32_t y = h.topDown ? row : h.rows - 1 - row;
    uint32_t* dst = &image.pixels[static_cast<size_t>(y) * w];
    for (uint32_t x = 0; x < w; ++x) {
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
      case 16: { // X1R5G5B5
        uint32_t v = Le16(src + 2 * x);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        dst[x] = MakeArgb(255, (r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
        break;
      }
      case 24:
        dst[x] = MakeArgb(255, src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      default: // 32: the fourth byte is unused in BI_RGB files
        dst[x] = MakeArgb(255, src[4 * x + 2], src[4 * x + 1], src[4 * x]);
        break;
      }
    }
  }
  image.fileType = ImageFileType::Bmp;
  image.mipLevels = 1;
  image.sourceFormat = h.bits <= 8    ? PixelFormat::P8
                       : h.bits == 16 ? PixelFormat::X1R5G5B5
                       : h.bits == 24 ? PixelFormat::R8G8B8
                                      : PixelFormat::X8R8G8B8;
  return true;
}
