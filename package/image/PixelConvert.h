#pragma once
// Writing a decoded picture in a device pixel format: the bytes the device layer copies into the top
// level of a texture or surface, row after row with no padding (rows of 4x4 blocks for DXT).
#include <cstdint>
#include <vector>

#include "package/image/Image.h"

// Supported targets: A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, X4R4G4B4 and
// DXT1 to DXT5 (DXT2 and DXT4 are written like DXT3 and DXT5 without premultiplying). Channels are
// rounded to the nearest representable value; one-bit alpha is set from alpha >= 128; the X bits are
// written as ones. DXT1 blocks holding a pixel with alpha below 128 use the three-colour mode with
// transparent black. False for any other format.
bool ConvertPixels(const CImage& image, uint32_t format, std::vector<uint8_t>& bytes);

// One pixel of a 16-bit or 32-bit format back to ARGB (for tests and the software cursor).
uint32_t UnpackPixel(uint32_t format, uint32_t value);
