#pragma once
// The device's texture format table and size limits, and the choice of a texture's size and format
// for an image. The device is described by the list of texture formats it accepts (PixelFormat codes,
// the Direct3D 8 values) and its limits, so the rules run without a device.
#include <cstdint>
#include <vector>

struct TextureDeviceCaps
{
  std::vector<uint32_t> formats; // formats the device accepts for textures
  uint32_t maxWidth = 0;         // 0: unknown, taken as 256
  uint32_t maxHeight = 0;
  bool powerOfTwo = false; // sides must be powers of two
  bool square = false;     // width must equal height
};

// Filter codes of the image loader: 1 copies, 4 resamples with the triangle filter.
constexpr uint32_t kFilterNone = 1;
constexpr uint32_t kFilterTriangle = 4;

struct TexturePlan
{
  uint32_t width = 0, height = 0;
  uint32_t format = 0; // 0: the device offers no format for this image
  uint32_t mipLevels = 1;
  uint32_t filter = kFilterNone;
};

class CTextureFormatTable
{
public:
  // Entries of the table; 0 = none.
  uint32_t opaque = 0;
  uint32_t oneBitAlpha = 0;
  uint32_t fourBitAlpha = 0;
  uint32_t eightBitAlpha = 0;
  uint32_t dxt1 = 0, dxt2 = 0, dxt3 = 0, dxt4 = 0, dxt5 = 0;
  uint32_t maxWidth = 256, maxHeight = 256;
  bool powerOfTwo = false;
  bool square = false;

  // Fills the table from what the device supports (SetupFormats).
  void Setup(const TextureDeviceCaps& caps);

  // The format for an image whose own pixels are `sourceFormat`; colour-keyed images of formats without
  // alpha take the one-bit alpha entry so that the key can become transparent.
  uint32_t ChooseFormat(uint32_t sourceFormat, bool colourKey) const;
  // Power of two (rounding up), then the device maximum, then square (the larger side, kept within both
  // maxima).
  void AdjustSize(uint32_t& width, uint32_t& height) const;
  // Size, format and filter for an image of the given description.
  TexturePlan Plan(uint32_t width, uint32_t height, uint32_t sourceFormat, uint32_t mipLevels, uint32_t colourKey) const;
};

// Format of a cursor image surface (LoadSurface): the image's own format, except that with a colour key
// anything but A8R8G8B8 and the DXT formats becomes A8R8G8B8, so the key can turn transparent.
uint32_t CursorSurfaceFormat(uint32_t sourceFormat, uint32_t colourKey);
