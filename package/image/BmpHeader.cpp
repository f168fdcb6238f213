#include "package/image/BmpHeader.h"

#include "package/image/ByteOrder.h"
#include "package/image/Image.h"
#include "package/image/ImageDecode.h"

bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& h, const char** reason)
{
  if (size < 2 || data[0] != 'B' || data[1] != 'M')
    return ImageFail(reason, "not a BMP file");
  if (size < 14 + 40)
    return ImageFail(reason, "truncated BMP header");
  h = BmpHeader{};
  h.pixelOffset = Le32(data + 10);
  h.infoSize = Le32(data + 14);
  // 40 is BITMAPINFOHEADER; 52, 56, 108 and 124 extend it with fields that BI_RGB files do not use.
  if (h.infoSize != 40 && h.infoSize != 52 && h.infoSize != 56 && h.infoSize != 108 && h.infoSize != 124)
    return ImageFail(reason, "unsupported BMP header");
  if (size < 14ull + h.infoSize)
    return ImageFail(reason, "truncated BMP header");
  const uint8_t* info = data + 14;
  h.width = static_cast<int32_t>(Le32(info + 4));
  h.height = static_cast<int32_t>(Le32(info + 8));
  if (Le16(info + 12) != 1)
    return ImageFail(reason, "bad BMP plane count");
  h.bits = Le16(info + 14);
  h.compression = Le32(info + 16);
  uint32_t colorsUsed = Le32(info + 32);
  if (h.compression != 0)
    return ImageFail(reason, "unsupported BMP compression");
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
    return ImageFail(reason, "unsupported BMP depth");
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
    return ImageFail(reason, "bad BMP size");
  h.topDown = h.height < 0;
  h.rows = static_cast<uint32_t>(h.topDown ? -h.height : h.height);
  if (!ImageSizeAllowed(static_cast<uint32_t>(h.width), h.rows))
    return ImageFail(reason, "BMP too large");
  h.stride = static_cast<uint32_t>(((static_cast<uint64_t>(h.width) * h.bits + 31) / 32) * 4);
  h.paletteOffset = 14 + h.infoSize;
  if (h.bits <= 8) {
    uint32_t full = 1u << h.bits;
    h.paletteCount = (colorsUsed > 0 && colorsUsed < full) ? colorsUsed : full;
    if (static_cast<uint64_t>(h.paletteOffset) + 4ull * h.paletteCount > size)
      return ImageFail(reason, "truncated BMP palette");
  }
  return true;
}
