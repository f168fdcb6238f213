#pragma once
// Decoders from file bytes to CImage. Each reads only inside [data, data + size), allocates only after
// the file has shown that it holds the pixels it claims, and on failure returns false with a short
// reason ("truncated BMP", "corrupt RLE", ...) in *reason when reason is given.
//
// BMP: 1, 4, 8, 16, 24 and 32 bits, uncompressed (BI_RGB), bottom-up or top-down; must start with "BM".
//      32-bit pixels count as X8R8G8B8 (the fourth byte is not alpha), palette images as P8.
// TGA: true colour (type 2) and its RLE form (type 10), 16, 24 and 32 bits, either origin.
// DDS: DXT1 to DXT5 (DXT2 and DXT4 un-premultiplied and reported as A8R8G8B8), uncompressed RGB(A) masks
//      of 16, 24 and 32 bits, luminance (L8, A8L8, A4L4) and alpha only (A8), and the DX10 header for the
//      DXGI formats with a Direct3D 8 twin; the top level of a 2D texture.
// PNG: every colour type and depth (through stb_image); A8R8G8B8 when the file holds alpha (an alpha
//      channel or a transparency chunk), else X8R8G8B8.
// JPEG: baseline sequential (SOF0, SOF1 with 8-bit samples), Huffman coded, greyscale or YCbCr (or RGB
//      by an Adobe segment), sampling factors 1 and 2, restart intervals; our own reader (the system's
//      stb_image JPEG reader is not safe on damaged files). Progressive, arithmetic-coded, lossless,
//      12-bit and CMYK files are refused by name. Opaque X8R8G8B8; EXIF orientation is not applied.
#include "package/image/Image.h"

bool DecodeBmp(const uint8_t* data, size_t size, CImage& image, const char** reason = nullptr);
bool DecodeTga(const uint8_t* data, size_t size, CImage& image, const char** reason = nullptr);
bool DecodeDds(const uint8_t* data, size_t size, CImage& image, const char** reason = nullptr);
bool DecodePng(const uint8_t* data, size_t size, CImage& image, const char** reason = nullptr);
bool DecodeJpeg(const uint8_t* data, size_t size, CImage& image, const char** reason = nullptr);

// Picks the decoder by content: "BM" is BMP, "DDS " is DDS, the PNG and JPEG signatures theirs, anything
// else is tried as TGA (which has no signature), as the image library of the device layer does.
ImageFileType SniffImageType(const uint8_t* data, size_t size);
// For a file of a format that is recognised but not read (GIF, TIFF, ...), the reason that says so;
// null otherwise. None of these signatures can begin a TGA file that the TGA reader would take.
const char* UnreadImageFormat(const uint8_t* data, size_t size);
bool DecodeImage(const uint8_t* data, size_t size, CImage& image, const char** reason = nullptr);

// The stored top level of a DXT image (block data, no header); false for anything else. Lets the texture
// path hand blocks to the device unchanged when nothing needs converting.
bool DdsTopLevelBlocks(const uint8_t* data, size_t size, const uint8_t** blocks, size_t* length);

// Shared by the decoders: sets *reason (when given) and returns false.
inline bool ImageFail(const char** reason, const char* text)
{
  if (reason)
    *reason = text;
  return false;
}
