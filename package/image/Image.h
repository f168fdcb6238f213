#pragma once
// A decoded picture: 32-bit ARGB pixels (0xAARRGGBB), rows top-down, no padding. The decoders also record
// what the file itself described, which the texture path uses to pick a device format.
#include <cstddef>
#include <cstdint>
#include <vector>

// Limits for every decoder: a file claiming more is refused before anything is allocated.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = 64ull * 1024 * 1024;

enum class ImageFileType { Unknown, Bmp, Tga, Dds, Png, Jpeg };

class CImage
{
public:
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels; // width * height, row 0 at the top
  uint32_t sourceFormat = 0;    // PixelFormat code of the file's own pixels (R8G8B8, DXT1, P8, ...)
  uint32_t mipLevels = 1;       // levels the file holds (only the top one is decoded)
  ImageFileType fileType = ImageFileType::Unknown;

  // Sizes the pixel array; false (and an empty image) when the size breaks the limits.
  bool Allocate(uint32_t w, uint32_t h);
  uint32_t& At(uint32_t x, uint32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// True when w x h is a size the decoders accept.
bool ImageSizeAllowed(uint64_t w, uint64_t h);

inline uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
  return (a << 24) | (r << 16) | (g << 8) | b;
}
