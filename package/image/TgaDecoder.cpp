/*
 * Decodes plain and run-length TGA pictures into ARGB pixels. DecodeTga checks the header, reads
 * the colour map when the pixels are indices, and tests the declared size against the bytes left
 * before it allocates the picture. The pixels go through a linear array in file order, and a last
 * pass puts them in place and settles their alpha. TgaPixel serves both map entries and
 * true-colour pixels.
 */
#include "package/image/ByteOrder.h"
#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"

namespace {

uint32_t TgaPixel(const uint8_t* p, uint32_t bytes)
{
  // Callers pass 2, 3 or 4 bytes, so the default case is the 32-bit one. Colours are stored blue
  // first.
  switch (bytes) {
  case 2: { // A1R5G5B5; the alpha bit is honoured only when the descriptor says so (see below)
    uint32_t v = Le16(p);
    uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    // Repeating the top three bits at the bottom spreads 0..31 over the full 0..255: 31 becomes
    // 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
    return MakeArgb((v & 0x8000) ? 255 : 0, (r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
  }
  case 3:
    return MakeArgb(255, p[2], p[1], p[0]);
  default:
    return MakeArgb(p[3], p[2], p[1], p[0]);
  }
}

} // namespace

bool DecodeTga(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  if (size < 18)
    return ImageFail(reason, "truncated TGA header");
  const uint32_t idLength = data[0];
  const uint32_t colorMapType = data[1];
  const uint32_t type = data[2];
  const uint32_t mapFirst = Le16(data + 3);
  const uint32_t mapLength = Le16(data + 5);
  const uint32_t mapEntryBits = data[7];
  const uint32_t width = Le16(data + 12);
  const uint32_t height = Le16(data + 14);
  const uint32_t depth = data[16];
  const uint32_t descriptor = data[17];
  if (colorMapType > 1)
    return ImageFail(reason, "not a TGA file");
  // Types 1, 2 and 3 are colour-mapped, true colour and grey; 9, 10 and 11 their RLE forms.
  const uint32_t kind = type & 7;
  const bool rle = (type & 8) != 0;
  // The mask admits only bits 0, 1 and 3. Type 10 passes as kind 2 with RLE, while 18 also has
  // kind 2 but fails on bit 4.
  if (kind < 1 || kind > 3 || (type & ~0xBu) != 0)
    return ImageFail(reason, "unsupported TGA type");
  const bool mapped = kind == 1, grey = kind == 3;
  if (mapped ? (depth != 8 && depth != 16) : grey ? (depth != 8 && depth != 16) : (depth != 16 && depth != 24 && depth != 32))
    return ImageFail(reason, "unsupported TGA depth");
  if (mapped && (colorMapType != 1 || mapLength == 0))
    return ImageFail(reason, "TGA colour map missing");
  if (colorMapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
    return ImageFail(reason, "unsupported TGA colour map");
  if (width == 0 || height == 0 || !ImageSizeAllowed(width, height))
    return ImageFail(reason, "bad TGA size");

  // Kept in 64 bits so that adding the map's size cannot wrap before it is compared with the file
  // size.
  uint64_t offset = 18ull + idLength;
  // Rounds up to whole bytes, so a 15-bit entry takes (15 + 7) / 8 = 2.
  const uint32_t entryBytes = (mapEntryBits + 7) / 8;
  if (colorMapType == 1 && offset + static_cast<uint64_t>(mapLength) * entryBytes > size)
    return ImageFail(reason, "truncated TGA");
  // The map of a colour-mapped file; a true-colour or grey file may still carry one, which is skipped.
  std::vector<uint32_t> map;
  if (mapped) {
    map.resize(mapLength);
    for (uint32_t i = 0; i < mapLength; ++i) {
      const uint8_t* e = data + offset + static_cast<size_t>(i) * entryBytes;
      uint32_t v = TgaPixel(e, entryBytes);
      // A 15-bit entry has no alpha bit, and a 16-bit one counts only if the descriptor's low four
      // bits declare alpha. Otherwise a clear top bit would make the colour transparent.
      if (mapEntryBits == 15 || (mapEntryBits == 16 && (descriptor & 0x0F) == 0))
        v |= 0xFF000000u;
      map[i] = v;
    }
  }
  if (colorMapType == 1)
    offset += static_cast<uint64_t>(mapLength) * entryBytes;
  // Also covers a file without a map, whose ID field alone may run past the end. Below, end - p is
  // cast to unsigned and relies on p not being beyond end.
  if (offset > size)
    return ImageFail(reason, "truncated TGA");

  const uint32_t bytes = depth / 8;
  const uint64_t count = static_cast<uint64_t>(width) * height;
  const uint8_t* p = data + offset;
  const uint8_t* end = data + size;
  // Each RLE packet is at least 1 + bytes long and yields at most 128 pixels, so this bounds what a
  // small file can make us allocate.
  if (!rle && count * bytes > static_cast<uint64_t>(end - p))
    return ImageFail(reason, "truncated TGA");
  // With 24-bit pixels, 400 bytes left hold at most 100 packets, hence 12800 pixels.
  if (rle && count > static_cast<uint64_t>(end - p) / (1 + bytes) * 128)
    return ImageFail(reason, "truncated TGA");
  if (!image.Allocate(width, height))
    return ImageFail(reason, "bad TGA size");

  // One stored element as ARGB: a colour, a grey level (with alpha at 16 bits) or a map index.
  bool badIndex = false;
  auto element = [&](const uint8_t* q) -> uint32_t {
    if (grey)
      return MakeArgb(bytes == 2 ? q[1] : 255, q[0], q[0], q[0]);
    if (mapped) {
      const uint32_t index = bytes == 1 ? q[0] : Le16(q);
      // The first test keeps the subtraction from wrapping. Indices count from mapFirst: with
      // mapFirst 16, index 18 reads map[2].
      if (index < mapFirst || index - mapFirst >= mapLength) {
        // The lambda can only return a pixel, so the failure is noted here and reported once all
        // the data is read.
        badIndex = true;
        return 0;
      }
      return map[index - mapFirst];
    }
    return TgaPixel(q, bytes);
  };

  // Pixels are decoded in file order into a linear array, then placed by the origin bits.
  std::vector<uint32_t> linear(static_cast<size_t>(count));
  if (!rle) {
    for (uint64_t i = 0; i < count; ++i, p += bytes)
      linear[i] = element(p);
  } else {
    uint64_t i = 0;
    while (i < count) {
      if (p >= end)
        return ImageFail(reason, "truncated TGA");
      uint32_t header = *p++;
      uint32_t run = (header & 0x7F) + 1;
      // A packet may run across the end of a row, but not past the last pixel, where it would
      // write outside the linear array.
      if (run > count - i)
        return ImageFail(reason, "corrupt RLE");
      // The top bit marks a repeat: 0x83 is followed by one element used four times, 0x03 by four
      // separate elements.
      if (header & 0x80) {
        if (static_cast<size_t>(end - p) < bytes)
          return ImageFail(reason, "truncated TGA");
        uint32_t v = element(p);
        p += bytes;
        for (uint32_t k = 0; k < run; ++k)
          linear[i++] = v;
      } else {
        if (static_cast<uint64_t>(end - p) < static_cast<uint64_t>(run) * bytes)
          return ImageFail(reason, "truncated TGA");
        for (uint32_t k = 0; k < run; ++k, p += bytes)
          linear[i++] = element(p);
      }
    }
  }
  if (badIndex) {
    // The picture is already allocated at this point, so it is emptied before failing.
    image = CImage{};
    return ImageFail(reason, "bad TGA colour index");
  }

  const bool topDown = (descriptor & 0x20) != 0;
  const bool rightToLeft = (descriptor & 0x10) != 0;
  const bool alpha16 = kind == 2 && depth == 16 && (descriptor & 0x0F) != 0;
  for (uint32_t row = 0; row < height; ++row) {
    // Without the top-down bit the first stored row is the bottom one: at height 4, row 0 lands at
    // y = 3.
    uint32_t y = topDown ? row : height - 1 - row;
    for (uint32_t col = 0; col < width; ++col) {
      uint32_t x = rightToLeft ? width - 1 - col : col;
      uint32_t v = linear[static_cast<size_t>(row) * width + col];
      // Here the descriptor declares no alpha, so the top bit TgaPixel read as alpha is overridden
      // and the pixel made opaque.
      if (kind == 2 && depth == 16 && !alpha16)
        v |= 0xFF000000u;
      image.At(x, y) = v;
    }
  }
  image.fileType = ImageFileType::Tga;
  image.mipLevels = 1;
  // This format steers CTextureFormatTable::ChooseFormat. A 32-bit map is reported as A8R8G8B8 so
  // that its alpha survives, whereas P8 leads to the opaque entry, or to the one-bit alpha entry
  // with a colour key.
  image.sourceFormat = mapped ? (mapEntryBits == 32 ? PixelFormat::A8R8G8B8 : PixelFormat::P8)
                       : grey ? (depth == 16 ? PixelFormat::A8L8 : PixelFormat::L8)
                       : depth == 32 ? PixelFormat::A8R8G8B8
                       : depth == 24 ? PixelFormat::R8G8B8
                       : alpha16     ? PixelFormat::A1R5G5B5
                                     : PixelFormat::X1R5G5B5;
  return true;
}
