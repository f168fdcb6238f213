#include "package/image/TextureImage.h"

#include "package/image/ImageDecode.h"
#include "package/image/ImageOps.h"
#include "package/image/PixelConvert.h"
#include "package/image/PixelFormat.h"

bool PrepareTextureImage(const uint8_t* data, size_t size, uint32_t colourKey, const CTextureFormatTable& table,
                         TextureImage& out, const char** reason)
{
  out = TextureImage{};
  CImage image;
  if (!DecodeImage(data, size, image, reason))
    return false;
  out.colourKey = colourKey;
  out.sourceWidth = image.width;
  out.sourceHeight = image.height;
  out.sourceFormat = image.sourceFormat;
  out.plan = table.Plan(image.width, image.height, image.sourceFormat, image.mipLevels, colourKey);
  if (out.plan.format == 0)
    return ImageFail(reason, "no texture format for the image");
  out.pitch = PixelFormatPitch(out.plan.format, out.plan.width);
  out.rows = PixelFormatRows(out.plan.format, out.plan.height);

  // DXT blocks that need neither a key nor a new size nor a new format go to the device as stored.
  const uint8_t* blocks = nullptr;
  size_t length = 0;
  if (out.plan.filter == kFilterNone && colourKey == 0 && IsDxtFormat(out.plan.format) &&
      DdsTopLevelBlocks(data, size, &blocks, &length)) {
    out.bytes.assign(blocks, blocks + length);
    return true;
  }
  // The key is matched on the source pixels, before any filtering blends them.
  ApplyColourKey(image, colourKey);
  if (out.plan.width != image.width || out.plan.height != image.height) {
    CImage resized;
    if (!ResizeTriangle(image, out.plan.width, out.plan.height, resized))
      return ImageFail(reason, "texture too large");
    image = std::move(resized);
  }
  if (!ConvertPixels(image, out.plan.format, out.bytes))
    return ImageFail(reason, "unsupported texture format");
  return true;
}
