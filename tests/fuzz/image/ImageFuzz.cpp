// Feeds arbitrary bytes to one image decoder (chosen at build time), then sends whatever decodes
// through the texture path of a small device and, for BMP, the DIB loader and copy.
#include <cstddef>
#include <cstdint>

#include "package/image/Dib.h"
#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "package/image/TextureImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CImage image;
  const char* reason = nullptr;
#if defined(LR_FUZZ_FORMAT_BMP)
  bool ok = DecodeBmp(data, size, image, &reason);
  if (auto dib = LoadBmp(data, size, &reason)) {
    DibRect r{1, 1, 5, 3};
    CopyDib(*dib, &r);
  }
#elif defined(LR_FUZZ_FORMAT_TGA)
  bool ok = DecodeTga(data, size, image, &reason);
#elif defined(LR_FUZZ_FORMAT_PNG)
  bool ok = DecodePng(data, size, image, &reason);
#elif defined(LR_FUZZ_FORMAT_JPG)
  bool ok = DecodeJpeg(data, size, image, &reason);
  if (ok != !image.pixels.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    __builtin_trap();
#else
  bool ok = DecodeDds(data, size, image, &reason);
  // The stored blocks must lie inside the input whenever they are offered (legacy or DX10 header).
  const uint8_t* blocks = nullptr;
  size_t length = 0;
  if (DdsTopLevelBlocks(data, size, &blocks, &length) && (!ok || blocks < data || length > size - (blocks - data)))
    __builtin_trap();
#endif
  // Keep each run quick: the texture path resamples, so only small pictures go on.
  if (ok && image.pixels.size() <= 4096) {
    CTextureFormatTable table;
    TextureDeviceCaps caps;
    caps.formats = {PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, PixelFormat::A1R5G5B5, PixelFormat::A4R4G4B4,
                    PixelFormat::DXT1, PixelFormat::DXT5};
    caps.maxWidth = caps.maxHeight = 32;
    caps.powerOfTwo = true;
    caps.square = (size & 1) != 0;
    table.Setup(caps);
    TextureImage texture;
    PrepareTextureImage(data, size, size > 8 ? 0xFFFF0000u : 0, table, texture, &reason);
  }
  return 0;
}
