#pragma once
// Image file encoders for the shipped packages. Each returns the whole file as bytes (empty on a
// picture that cannot be written in that form). Pixel data is written exactly as given: the same
// picture always gives the same bytes.
#include "content/image/Image.h"

#include <cstdint>
#include <vector>

namespace content {

using Bytes = std::vector<uint8_t>;

// Windows bitmap, bottom-up rows padded to 4 bytes, no compression.
Bytes EncodeBmp24(const CImage& img);
// 32 bits per pixel (blue, green, red, alpha bytes); readers that ignore alpha see X8R8G8B8.
Bytes EncodeBmp32(const CImage& img);
// 8 bits per pixel with a colour table of the picture's distinct colours (alpha ignored). Empty
// when the picture has more than 256 colours. Palette order is first appearance, top-left first.
Bytes EncodeBmp8(const CImage& img);

// Windows icon: one 32-bit image (blue, green, red, alpha) per size, each with the 1-bit AND mask
// that readers without alpha use (set where alpha is below half). Sides 1 to 256; empty when there
// is no picture or a side is out of range. Directory entries follow the order given.
Bytes EncodeIco(const std::vector<CImage>& sizes);
// The same icon as resources: one image as stored in the file (information header with the height
// of colour and mask rows together, the rows, the mask), and the group directory that names the
// images by resource id (firstId, firstId + 1, ... in the order given) instead of file offsets.
Bytes EncodeIconImage(const CImage& img);
Bytes EncodeIconGroup(const std::vector<CImage>& sizes, uint16_t firstId);

// Truevision TGA, uncompressed (type 2) or run-length encoded (type 10), origin at the bottom left.
// 24 bits drops alpha; 32 bits keeps it (descriptor says 8 alpha bits).
Bytes EncodeTga(const CImage& img, bool withAlpha, bool rle = false);

enum class DdsFormat { Dxt1, Dxt3, Dxt5, A8R8G8B8 };
// DirectDraw surface with an optional full mip chain (box-filtered down to 1 x 1).
Bytes EncodeDds(const CImage& img, DdsFormat format, bool mipmaps = false);

// PNG (RGBA, 8 bits per channel), for previews.
Bytes EncodePng(const CImage& img);

} // namespace content
