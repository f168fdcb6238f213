#include "package/image/BmpHeader.h"

#include "package/image/ByteOrder.h"
#include "package/image/Image.h"
#include "package/image/ImageDecode.h"

namespace {

constexpr uint32_t kCoreSize = 12;
constexpr uint32_t kInfoSize = 40;
constexpr uint32_t kOs2Size = 64;

bool KnownInfoSize(uint32_t s)
{
  // 12 and 16 to 64 are the OS/2 headers (the 2.x one may be cut anywhere after its first 16 bytes);
  // 40 is BITMAPINFOHEADER; 52 and 56 add the masks; 108 and 124 are the V4 and V5 headers.
  return s == kCoreSize || (s >= 16 && s <= kOs2Size) || s == 108 || s == 124;
}

bool MasksFit(const uint32_t masks[4], uint32_t bits)
{
  if (bits >= 32)
    return true;
  for (int i = 0; i < 4; ++i)
    if (masks[i] >> bits)
      return false;
  return true;
}

} // namespace

uint64_t BmpHeader::PixelStart() const
{
  const uint64_t paletteEnd = paletteOffset + static_cast<uint64_t>(paletteEntryBytes) * paletteCount;
  return pixelOffset >= paletteEnd ? pixelOffset : paletteEnd;
}

bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& h, const char** reason)
{
  if (size < 2 || data[0] != 'B' || data[1] != 'M')
    return ImageFail(reason, "not a BMP file");
  if (size < 14 + 4)
    return ImageFail(reason, "truncated BMP header");
  h = BmpHeader{};
  h.pixelOffset = Le32(data + 10);
  h.infoSize = Le32(data + 14);
  if (!KnownInfoSize(h.infoSize))
    return ImageFail(reason, "unsupported BMP header");
  if (size < 14ull + h.infoSize)
    return ImageFail(reason, "truncated BMP header");
  const uint8_t* info = data + 14;
  uint32_t colorsUsed = 0;
  uint32_t planes;
  if (h.infoSize == kCoreSize) {
    h.width = Le16(info + 4);
    h.height = Le16(info + 6);
    planes = Le16(info + 8);
    h.bits = Le16(info + 10);
    h.paletteEntryBytes = 3;
  } else {
    // Fields past the end of a short OS/2 2.x header read as zero.
    auto field = [&](uint32_t at) { return at + 4 <= h.infoSize ? Le32(info + at) : 0u; };
    h.width = static_cast<int32_t>(Le32(info + 4));
    h.height = static_cast<int32_t>(Le32(info + 8));
    planes = Le16(info + 12);
    h.bits = Le16(info + 14);
    h.compression = field(16);
    colorsUsed = field(32);
    // OS/2 2.x gives 3 and 4 other meanings (Huffman, RLE24); neither is read.
    const bool os2 = h.infoSize != kInfoSize && h.infoSize != 52 && h.infoSize != 56 && h.infoSize <= kOs2Size;
    if (os2 && h.compression > kBmpRle4)
      return ImageFail(reason, "unsupported BMP compression");
  }
  if (planes != 1)
    return ImageFail(reason, "bad BMP plane count");
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
    return ImageFail(reason, "unsupported BMP depth");
  const uint32_t c = h.compression;
  if (c != kBmpRgb && c != kBmpRle8 && c != kBmpRle4 && c != kBmpBitFields && c != kBmpAlphaBitFields)
    return ImageFail(reason, "unsupported BMP compression");
  if ((c == kBmpRle8 && h.bits != 8) || (c == kBmpRle4 && h.bits != 4) ||
      ((c == kBmpBitFields || c == kBmpAlphaBitFields) && h.bits != 16 && h.bits != 32))
    return ImageFail(reason, "bad BMP compression for its depth");
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
    return ImageFail(reason, "bad BMP size");
  h.topDown = h.height < 0;
  h.rows = static_cast<uint32_t>(h.topDown ? -h.height : h.height);
  if (!ImageSizeAllowed(static_cast<uint32_t>(h.width), h.rows))
    return ImageFail(reason, "BMP too large");
  h.stride = static_cast<uint32_t>(((static_cast<uint64_t>(h.width) * h.bits + 31) / 32) * 4);
  h.paletteOffset = 14 + h.infoSize;

  // Masks: BI_RGB's fixed ones; bit fields stored in the header (52 bytes and up) or, after a 40-byte
  // header, in the 12 (16 with alpha) bytes that follow it. An alpha mask in a V3 to V5 header counts
  // at 32 bits for BI_RGB too, as the tools that write such headers mean it; a 40-byte BI_RGB file's
  // fourth byte stays unused, as Windows reads it.
  if (h.bits == 16) {
    h.masks[0] = 0x7C00, h.masks[1] = 0x3E0, h.masks[2] = 0x1F;
  } else if (h.bits == 32) {
    h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
  }
  const bool bitFields = c == kBmpBitFields || c == kBmpAlphaBitFields;
  const bool alphaInHeader = h.infoSize == 56 || h.infoSize >= 108; // not OS/2's 64 bytes
  if (bitFields) {
    const uint32_t count = alphaInHeader || c == kBmpAlphaBitFields ? 4 : 3;
    const uint8_t* at = info + kInfoSize;
    if (h.infoSize == kInfoSize) {
      if (size < 14ull + kInfoSize + 4 * count)
        return ImageFail(reason, "truncated BMP header");
      h.paletteOffset += 4 * count;
    } else if (h.infoSize < 52) {
      return ImageFail(reason, "truncated BMP header");
    }
    for (uint32_t i = 0; i < 4; ++i)
      h.masks[i] = i < count ? Le32(at + 4 * i) : 0;
    h.compression = kBmpBitFields;
  } else if (h.bits == 32 && alphaInHeader) {
    h.masks[3] = Le32(info + 52);
  }
  if (!MasksFit(h.masks, h.bits))
    return ImageFail(reason, "bad BMP masks");

  if (h.bits <= 8) {
    const uint32_t full = 1u << h.bits;
    h.paletteCount = (colorsUsed > 0 && colorsUsed < full) ? colorsUsed : full;
    // The core header has no count; a shorter table shows by where the pixels start.
    if (h.infoSize == kCoreSize && h.pixelOffset > h.paletteOffset) {
      const uint32_t room = (h.pixelOffset - h.paletteOffset) / h.paletteEntryBytes;
      if (room < h.paletteCount)
        h.paletteCount = room;
    }
    if (static_cast<uint64_t>(h.paletteOffset) + static_cast<uint64_t>(h.paletteEntryBytes) * h.paletteCount > size)
      return ImageFail(reason, "truncated BMP palette");
  }
  return true;
}
