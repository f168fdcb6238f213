/*
 * Enforces the size limits for decoded pictures and works out row sizes for stored pixel formats,
 * where DXT formats count in 4x4 blocks.
 */
#include "package/image/Image.h"

#include "package/image/PixelFormat.h"

bool ImageSizeAllowed(uint64_t w, uint64_t h)
{
  // The sides are tested first, so the product cannot overflow. 16384 x 4096 is just allowed,
  // 16384 x 16384 is not.
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

bool CImage::Allocate(uint32_t w, uint32_t h)
{
  pixels.clear();
  width = height = 0;
  if (!ImageSizeAllowed(w, h))
    return false;
  width = w;
  height = h;
  pixels.assign(static_cast<size_t>(w) * h, 0);
  return true;
}

uint32_t PixelFormatBytes(uint32_t format)
{
  switch (format) {
  case PixelFormat::A8R8G8B8:
  case PixelFormat::X8R8G8B8:
    return 4;
  case PixelFormat::R8G8B8:
    return 3;
  case PixelFormat::R5G6B5:
  case PixelFormat::X1R5G5B5:
  case PixelFormat::A1R5G5B5:
  case PixelFormat::A4R4G4B4:
  case PixelFormat::X4R4G4B4:
    return 2;
  case PixelFormat::P8:
    return 1;
  // An unknown format counts 0 bytes, which makes its pitch 0 too.
  default:
    return 0;
  }
}

uint64_t PixelFormatPitch(uint32_t format, uint32_t width)
{
  // Bytes in one row of blocks: a DXT1 width of 5 takes 2 blocks, 16 bytes.
  if (IsDxtFormat(format))
    return ((static_cast<uint64_t>(width) + 3) / 4) * (format == PixelFormat::DXT1 ? 8 : 16);
  return static_cast<uint64_t>(width) * PixelFormatBytes(format);
}

uint32_t PixelFormatRows(uint32_t format, uint32_t height)
{
  return IsDxtFormat(format) ? (height + 3) / 4 : height;
}
