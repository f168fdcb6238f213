#include "package/image/ByteOrder.h"
#include "package/image/ImageDecode.h"
#include "package/image/MaskChannel.h"
#include "package/image/PixelFormat.h"

#include <cstdio>

namespace {

constexpr uint32_t kHeaderSize = 4 + 124; // "DDS " then DDS_HEADER
constexpr uint32_t kDx10HeaderSize = 20;  // DDS_HEADER_DXT10, after DDS_HEADER when the FourCC is "DX10"
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kCaps2Cubemap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;
constexpr uint32_t kFourCCDx10 = PixelFormat::FourCC('D', 'X', '1', '0');
constexpr uint32_t kDx10Texture2D = 3;    // D3D10_RESOURCE_DIMENSION_TEXTURE2D
constexpr uint32_t kDx10MiscCube = 0x4;   // D3D10_RESOURCE_MISC_TEXTURECUBE

struct DdsLayout
{
  uint32_t width, height, mipLevels;
  uint32_t format;      // reported to the texture path (CImage::sourceFormat)
  uint32_t blockFormat; // DXT code of the stored blocks, 0 for pixels described by masks
  uint32_t bitCount, masks[4]; // r, g, b, a (masks only)
  uint32_t dataOffset;         // first byte of the top level
  uint64_t topLevelBytes;
};

// The DXGI formats that have a Direct3D 8 twin; each is read as that twin. Masks follow the bytes in
// memory, so R8G8B8A8 (red first) needs no special swizzle: the generic mask decoder moves red to ARGB.
struct DxgiFormat
{
  uint32_t dxgi, format, bitCount, masks[4];
};
constexpr DxgiFormat kDxgiFormats[] = {
    {87, PixelFormat::A8R8G8B8, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}}, // B8G8R8A8_UNORM
    {88, PixelFormat::X8R8G8B8, 32, {0xFF0000, 0xFF00, 0xFF, 0}},           // B8G8R8X8_UNORM
    {28, PixelFormat::A8R8G8B8, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}}, // R8G8B8A8_UNORM
    {85, PixelFormat::R5G6B5, 16, {0xF800, 0x7E0, 0x1F, 0}},                // B5G6R5_UNORM
    {86, PixelFormat::A1R5G5B5, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}},         // B5G5R5A1_UNORM
    {65, PixelFormat::A8, 8, {0, 0, 0, 0xFF}},                              // A8_UNORM
    {71, PixelFormat::DXT1, 0, {}},                                         // BC1_UNORM
    {74, PixelFormat::DXT3, 0, {}},                                         // BC2_UNORM
    {77, PixelFormat::DXT5, 0, {}},                                         // BC3_UNORM
};

// The refusal names the number, so a pack author can tell which export setting to change. The text
// lives until the next refusal on this thread, longer than any caller keeps a reason.
bool DxgiFail(const char** reason, uint32_t dxgi)
{
  thread_local char text[48];
  std::snprintf(text, sizeof text, "DXGI format %u is not read", static_cast<unsigned>(dxgi));
  return ImageFail(reason, text);
}

bool ParseDx10(const uint8_t* data, size_t size, DdsLayout& d, const char** reason)
{
  if (size < kHeaderSize + kDx10HeaderSize)
    return ImageFail(reason, "truncated DDS header");
  const uint8_t* x = data + kHeaderSize;
  const uint32_t dxgi = Le32(x), dimension = Le32(x + 4), misc = Le32(x + 8), arraySize = Le32(x + 12);
  if (dimension != kDx10Texture2D || (misc & kDx10MiscCube))
    return ImageFail(reason, "DDS is not a 2D texture");
  if (arraySize == 0)
    return ImageFail(reason, "bad DDS header");
  if (arraySize > 1)
    return ImageFail(reason, "DDS texture arrays are not read");
  for (const DxgiFormat& f : kDxgiFormats) {
    if (f.dxgi != dxgi)
      continue;
    d.format = f.format;
    d.blockFormat = IsDxtFormat(f.format) ? f.format : 0;
    d.bitCount = f.bitCount;
    for (int i = 0; i < 4; ++i)
      d.masks[i] = f.masks[i];
    d.dataOffset = kHeaderSize + kDx10HeaderSize;
    return true;
  }
  return DxgiFail(reason, dxgi);
}

// Pixels described by masks in the legacy pixel format: RGB(A), luminance (with alpha) and alpha only.
bool ParseMasked(uint32_t pfFlags, DdsLayout& d, const char** reason)
{
  using namespace PixelFormat;
  if (!(pfFlags & (kPfAlphaPixels | kPfAlpha)))
    d.masks[3] = 0;
  const uint32_t r = d.masks[0], g = d.masks[1], b = d.masks[2], a = d.masks[3];
  if (pfFlags & kPfRgb) {
    if (d.bitCount != 16 && d.bitCount != 24 && d.bitCount != 32)
      return ImageFail(reason, "unsupported DDS depth");
    if (d.bitCount == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
      d.format = a == 0xFF000000u ? A8R8G8B8 : X8R8G8B8;
    else if (d.bitCount == 24 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
      d.format = R8G8B8;
    else if (d.bitCount == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F)
      d.format = R5G6B5;
    else if (d.bitCount == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F)
      d.format = a == 0x8000 ? A1R5G5B5 : X1R5G5B5;
    else if (d.bitCount == 16 && r == 0xF00 && g == 0xF0 && b == 0xF)
      d.format = a == 0xF000 ? A4R4G4B4 : X4R4G4B4;
    else // other masks are decoded generically and reported as the nearest 32-bit format
      d.format = a ? A8R8G8B8 : X8R8G8B8;
  } else if (pfFlags & kPfLuminance) {
    // The grey level is in the red mask; it goes to all three colour channels.
    if (d.bitCount != 8 && d.bitCount != 16)
      return ImageFail(reason, "unsupported DDS depth");
    if (r == 0)
      return ImageFail(reason, "bad DDS masks");
    d.masks[1] = d.masks[2] = r;
    if (d.bitCount == 8 && r == 0xF && a == 0xF0)
      d.format = A4L4;
    else // L8, A8L8 and other layouts, reported as the eight-bit format with or without alpha
      d.format = a ? A8L8 : L8;
  } else if (pfFlags & kPfAlpha) {
    // Alpha only: the colour stays black, as Direct3D samples an A8 texture.
    if (d.bitCount != 8)
      return ImageFail(reason, "unsupported DDS depth");
    if (a == 0)
      return ImageFail(reason, "bad DDS masks");
    d.masks[0] = d.masks[1] = d.masks[2] = 0;
    d.format = A8;
  } else {
    return ImageFail(reason, "unsupported DDS format");
  }
  if (d.bitCount < 32) {
    for (uint32_t& m : d.masks)
      if (m >> d.bitCount)
        return ImageFail(reason, "bad DDS masks");
  }
  return true;
}

bool ParseDds(const uint8_t* data, size_t size, DdsLayout& d, const char** reason)
{
  if (size < 4 || data[0] != 'D' || data[1] != 'D' || data[2] != 'S' || data[3] != ' ')
    return ImageFail(reason, "not a DDS file");
  if (size < kHeaderSize)
    return ImageFail(reason, "truncated DDS header");
  const uint8_t* h = data + 4;
  if (Le32(h) != 124 || Le32(h + 72) != 32)
    return ImageFail(reason, "bad DDS header");
  const uint32_t flags = Le32(h + 4);
  d.height = Le32(h + 8);
  d.width = Le32(h + 12);
  const uint32_t mipCount = Le32(h + 24);
  const uint8_t* pf = h + 72;
  const uint32_t pfFlags = Le32(pf + 4);
  const uint32_t fourCC = Le32(pf + 8);
  d.bitCount = Le32(pf + 12);
  for (int i = 0; i < 4; ++i)
    d.masks[i] = Le32(pf + 16 + 4 * i);
  const uint32_t caps2 = Le32(h + 108);
  if (caps2 & (kCaps2Cubemap | kCaps2Volume))
    return ImageFail(reason, "DDS is not a 2D texture");
  if (!ImageSizeAllowed(d.width, d.height))
    return ImageFail(reason, "bad DDS size");

  d.mipLevels = (flags & kFlagMipCount) && mipCount > 0 ? mipCount : 1;
  uint32_t fullChain = 1;
  for (uint32_t s = d.width > d.height ? d.width : d.height; s > 1; s >>= 1)
    ++fullChain;
  if (d.mipLevels > fullChain)
    d.mipLevels = fullChain;

  d.dataOffset = kHeaderSize;
  d.blockFormat = 0;
  if ((pfFlags & kPfFourCC) && fourCC == kFourCCDx10) {
    if (!ParseDx10(data, size, d, reason))
      return false;
  } else if (pfFlags & kPfFourCC) {
    if (!IsDxtFormat(fourCC))
      return ImageFail(reason, "unsupported DDS format");
    d.blockFormat = fourCC;
    // DXT2 and DXT4 store colour premultiplied by alpha; the decoder undoes that, so the pixels are
    // ordinary straight alpha and take the eight-bit alpha entry on any device.
    d.format = fourCC == PixelFormat::DXT2 || fourCC == PixelFormat::DXT4 ? PixelFormat::A8R8G8B8 : fourCC;
  } else if (!ParseMasked(pfFlags, d, reason)) {
    return false;
  }
  d.topLevelBytes = d.blockFormat ? PixelFormatPitch(d.blockFormat, d.width) * PixelFormatRows(d.blockFormat, d.height)
                                  : static_cast<uint64_t>(d.width) * (d.bitCount / 8) * d.height;
  if (d.topLevelBytes > size - d.dataOffset)
    return ImageFail(reason, "truncated DDS");
  return true;
}

uint32_t Expand565(uint32_t c)
{
  uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return MakeArgb(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1, uint32_t div)
{
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t v = (((c0 >> shift) & 255) * w0 + ((c1 >> shift) & 255) * w1) / div;
    out |= v << shift;
  }
  return out;
}

// Colour part of every DXT block; DXT1 blocks with c0 <= c1 use three colours and transparent black.
void DecodeColourBlock(const uint8_t* b, bool dxt1, uint32_t out[16])
{
  const uint32_t c0 = Le16(b), c1 = Le16(b + 2);
  uint32_t palette[4] = {Expand565(c0), Expand565(c1), 0, 0};
  if (c0 > c1 || !dxt1) {
    palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
    palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
    palette[3] = 0;
  }
  const uint32_t bits = Le32(b + 4);
  for (int i = 0; i < 16; ++i)
    out[i] = palette[(bits >> (2 * i)) & 3];
}

void DecodeAlpha3(const uint8_t* b, uint32_t px[16])
{
  for (int i = 0; i < 16; ++i) {
    uint32_t a = (b[i / 2] >> ((i & 1) * 4)) & 15;
    px[i] = (px[i] & 0xFFFFFFu) | ((a * 17) << 24);
  }
}

void DecodeAlpha5(const uint8_t* b, uint32_t px[16])
{
  uint32_t a[8] = {b[0], b[1]};
  if (a[0] > a[1]) {
    for (int i = 1; i < 7; ++i)
      a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
  } else {
    for (int i = 1; i < 5; ++i)
      a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
    a[6] = 0;
    a[7] = 255;
  }
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i)
    bits |= static_cast<uint64_t>(b[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i)
    px[i] = (px[i] & 0xFFFFFFu) | (a[(bits >> (3 * i)) & 7] << 24);
}

// c / a, rounded; a colour brighter than its alpha allows (not a valid premultiplied value) saturates,
// and a fully transparent pixel becomes transparent black.
uint32_t Unpremultiply(uint32_t argb)
{
  const uint32_t a = argb >> 24;
  if (a == 0)
    return 0;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (((argb >> shift) & 255) * 255 + a / 2) / a;
    out |= (c > 255 ? 255 : c) << shift;
  }
  return out;
}

void DecodeDxt(const uint8_t* src, const DdsLayout& d, CImage& image)
{
  const uint32_t format = d.blockFormat;
  const bool dxt1 = format == PixelFormat::DXT1;
  const bool premultiplied = format == PixelFormat::DXT2 || format == PixelFormat::DXT4;
  const uint32_t blockBytes = dxt1 ? 8 : 16;
  const uint32_t bw = (d.width + 3) / 4, bh = (d.height + 3) / 4;
  for (uint32_t by = 0; by < bh; ++by) {
    for (uint32_t bx = 0; bx < bw; ++bx, src += blockBytes) {
      uint32_t px[16];
      DecodeColourBlock(src + (dxt1 ? 0 : 8), dxt1, px);
      if (format == PixelFormat::DXT2 || format == PixelFormat::DXT3)
        DecodeAlpha3(src, px);
      else if (format == PixelFormat::DXT4 || format == PixelFormat::DXT5)
        DecodeAlpha5(src, px);
      if (premultiplied)
        for (uint32_t& p : px)
          p = Unpremultiply(p);
      for (uint32_t i = 0; i < 16; ++i) {
        uint32_t x = bx * 4 + (i & 3), y = by * 4 + i / 4;
        if (x < d.width && y < d.height)
          image.At(x, y) = px[i];
      }
    }
  }
}

void DecodeMasked(const uint8_t* src, const DdsLayout& d, CImage& image)
{
  const uint32_t bytes = d.bitCount / 8;
  for (uint32_t y = 0; y < d.height; ++y) {
    for (uint32_t x = 0; x < d.width; ++x, src += bytes) {
      uint32_t v = bytes == 1   ? src[0]
                   : bytes == 2 ? Le16(src)
                   : bytes == 3 ? (src[0] | src[1] << 8 | src[2] << 16)
                                : Le32(src);
      image.At(x, y) = MakeArgb(MaskChannel(v, d.masks[3], 255), MaskChannel(v, d.masks[0], 0), MaskChannel(v, d.masks[1], 0),
                                MaskChannel(v, d.masks[2], 0));
    }
  }
}

} // namespace

bool DecodeDds(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  DdsLayout d{};
  if (!ParseDds(data, size, d, reason))
    return false;
  if (!image.Allocate(d.width, d.height))
    return ImageFail(reason, "bad DDS size");
  if (d.blockFormat)
    DecodeDxt(data + d.dataOffset, d, image);
  else
    DecodeMasked(data + d.dataOffset, d, image);
  image.fileType = ImageFileType::Dds;
  image.mipLevels = d.mipLevels;
  image.sourceFormat = d.format;
  return true;
}

bool DdsTopLevelBlocks(const uint8_t* data, size_t size, const uint8_t** blocks, size_t* length)
{
  DdsLayout d{};
  // Only blocks that decode to what is reported: premultiplied DXT2/DXT4 are not handed on as stored.
  if (!ParseDds(data, size, d, nullptr) || !d.blockFormat || d.blockFormat != d.format)
    return false;
  *blocks = data + d.dataOffset;
  *length = static_cast<size_t>(d.topLevelBytes);
  return true;
}
