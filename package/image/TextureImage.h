#pragma once
// The device-independent half of loading a texture: decode the image, choose size and format from the
// device's table, apply the colour key, resample and convert. The device layer (CTextureManager) then
// creates a texture of `plan` and copies `bytes` into its top level, `pitch` bytes per row of `rows`.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/image/TextureFormats.h"

struct TextureImage
{
  TexturePlan plan;
  uint32_t colourKey = 0;
  uint32_t sourceWidth = 0, sourceHeight = 0, sourceFormat = 0;
  uint64_t pitch = 0; // bytes per row (per row of blocks for DXT)
  uint32_t rows = 0;  // rows of pixels (of blocks for DXT)
  std::vector<uint8_t> bytes;
};

// False with a reason when the image does not decode or the device has no format for it.
bool PrepareTextureImage(const uint8_t* data, size_t size, uint32_t colourKey, const CTextureFormatTable& table,
                         TextureImage& out, const char** reason = nullptr);
