/*
 * Turns a device's list of accepted formats and its limits into a small table, then answers from
 * it which size, format and filter an image's texture gets. Setup has to run first, because the
 * format entries start at 0, which Plan would pass on as "no format". Plan sends the image's size
 * through AdjustSize and its format through ChooseFormat, then compares the outcome with the
 * source to pick the filter.
 */
#include "package/image/TextureFormats.h"

#include <algorithm>

#include "package/image/PixelFormat.h"

namespace {

bool Has(const std::vector<uint32_t>& list, uint32_t format)
{
  return std::find(list.begin(), list.end(), format) != list.end();
}

uint32_t FirstOf(const std::vector<uint32_t>& list, std::initializer_list<uint32_t> choices, uint32_t fallback)
{
  for (uint32_t f : choices)
    if (Has(list, f))
      return f;
  return fallback;
}

uint32_t RoundUpToPowerOfTwo(uint32_t v)
{
  // The second test stops at the top bit, as one more shift would make p zero and the loop
  // endless. 300 gives 512, 256 stays 256, and 0 gives 1.
  uint32_t p = 1;
  while (p < v && p < 0x80000000u)
    p <<= 1;
  return p;
}

} // namespace

void CTextureFormatTable::Setup(const TextureDeviceCaps& caps)
{
  using namespace PixelFormat;
  const auto& f = caps.formats;
  opaque = FirstOf(f, {X8R8G8B8, R5G6B5, X1R5G5B5}, 0);
  // The order of these assignments matters, since later entries fall back on earlier ones. A
  // device that lists only A8R8G8B8 gets it here, and from here it reaches the four-bit,
  // eight-bit, DXT1, DXT3 and DXT5 entries.
  oneBitAlpha = FirstOf(f, {A1R5G5B5, A4R4G4B4, A8R8G8B8}, 0);
  fourBitAlpha = FirstOf(f, {A4R4G4B4}, oneBitAlpha);
  eightBitAlpha = FirstOf(f, {A8R8G8B8}, fourBitAlpha);
  dxt1 = FirstOf(f, {DXT1}, oneBitAlpha);
  dxt3 = FirstOf(f, {DXT3}, fourBitAlpha);
  dxt5 = FirstOf(f, {DXT5}, eightBitAlpha);
  // DXT2 and DXT4 have no substitute: without device support the entry is 0, and
  // PrepareTextureImage then rejects the image.
  dxt2 = FirstOf(f, {DXT2}, 0);
  dxt4 = FirstOf(f, {DXT4}, 0);
  maxWidth = caps.maxWidth ? caps.maxWidth : 256;
  maxHeight = caps.maxHeight ? caps.maxHeight : 256;
  powerOfTwo = caps.powerOfTwo;
  square = caps.square;
}

uint32_t CTextureFormatTable::ChooseFormat(uint32_t sourceFormat, bool colourKey) const
{
  using namespace PixelFormat;
  switch (sourceFormat) {
  case A8R8G8B8:
  case A8L8: // grey and alpha-only images keep their eight alpha bits
  case A8:
    return eightBitAlpha;
  case A4L4:
    return fourBitAlpha;
  case A1R5G5B5:
    return oneBitAlpha;
  case A4R4G4B4:
    return fourBitAlpha;
  case DXT1:
    return dxt1;
  case DXT2:
    return dxt2;
  case DXT3:
    return dxt3;
  case DXT4:
    return dxt4;
  case DXT5:
    return dxt5;
  default:
    return colourKey ? oneBitAlpha : opaque;
  }
}

void CTextureFormatTable::AdjustSize(uint32_t& width, uint32_t& height) const
{
  if (powerOfTwo) {
    width = RoundUpToPowerOfTwo(width);
    height = RoundUpToPowerOfTwo(height);
  }
  width = std::min(width, maxWidth);
  height = std::min(height, maxHeight);
  // A square takes the larger side, but never more than the smaller maximum allows.
  if (square)
    width = height = std::min(std::max(width, height), std::min(maxWidth, maxHeight));
}

TexturePlan CTextureFormatTable::Plan(uint32_t width, uint32_t height, uint32_t sourceFormat, uint32_t mipLevels,
                                      uint32_t colourKey) const
{
  TexturePlan plan;
  plan.width = width;
  plan.height = height;
  AdjustSize(plan.width, plan.height);
  plan.format = ChooseFormat(sourceFormat, colourKey != 0);
  plan.mipLevels = mipLevels ? mipLevels : 1;
  // 24-bit pixels widened to X8R8G8B8 lose nothing, so that counts as an unchanged format.
  const bool sameFormat = plan.format == sourceFormat ||
                          (sourceFormat == PixelFormat::R8G8B8 && plan.format == PixelFormat::X8R8G8B8);
  // A 300x200 image on a power-of-two device becomes 512x256 and so gets the triangle filter.
  // PrepareTextureImage copies stored DXT blocks unchanged only under kFilterNone.
  plan.filter = (plan.width == width && plan.height == height && sameFormat) ? kFilterNone : kFilterTriangle;
  return plan;
}

uint32_t CursorSurfaceFormat(uint32_t sourceFormat, uint32_t colourKey)
{
  if (colourKey != 0 && sourceFormat != PixelFormat::A8R8G8B8 && !IsDxtFormat(sourceFormat))
    return PixelFormat::A8R8G8B8;
  return sourceFormat;
}
