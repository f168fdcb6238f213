#pragma once
// Cursor images: a lockable image surface in system memory that the software cursor draws from and the
// device cursor takes as its image. One surface per object; each Create/Load replaces the previous one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Gfx.h"

class CDataBlock;

class CCursorSurface
{
public:
  // A new surface of that size and format (the old one is released first).
  GfxResult CreateSurface(IGfxDevice* device, uint32_t width, uint32_t height, GfxFormat format);
  // Reads the image (kind 1 `block`, 2 file, 3 resource), creates a surface of its size in its own format
  // (A8R8G8B8 when a colour key is given, unless the image is DXT) and loads the image with the key:
  // pixels of that colour become transparent black. Formats the surface writer has no conversion for
  // become A8R8G8B8.
  GfxResult LoadSurface(IGfxDevice* device, const std::string& name, int kind, const CDataBlock* block,
                        uint32_t colourKey);
  // A new A8R8G8B8 surface of size x size holding the rectangle (x, y, width, height) of the A8R8G8B8
  // `sheet` in its top-left corner; the rest, and the part of the rectangle outside the sheet, are
  // transparent (0).
  GfxResult CopyCell(IGfxDevice* device, const CCursorSurface& sheet, uint32_t x, uint32_t y, uint32_t width,
                     uint32_t height, uint32_t size);
  // Creates an A8R8G8B8 surface holding `pixels` (ARGB, rows top-down, width x height).
  GfxResult FromArgb(IGfxDevice* device, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);

  IGfxSurface* Surface() const { return m_surface.Get(); }
  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }
  GfxFormat Format() const { return m_format; }
  void Release() { m_surface.Reset(); }

private:
  GfxResult Write(const std::vector<uint8_t>& bytes, uint64_t pitch, uint32_t rows);

  CGfxPtr<IGfxSurface> m_surface;
  uint32_t m_width = 0, m_height = 0;
  GfxFormat m_format = GFX_FMT_UNKNOWN;
};

// The pixels of a window cursor icon as a cursor image. Both bitmaps are given as 32-bit rows stored
// bottom-up, as a DIB read of the icon's bitmaps gives them. With a colour bitmap the image has the
// mask's height and the colour pixels; a monochrome icon (colour null) has a mask of twice the image
// height whose upper half is the AND mask and lower half the colour. Where the mask pixel is set the
// result is 0 (transparent), elsewhere the colour pixel with alpha 0xFF. Rows of `out` are top-down.
// False for sizes that do not fit the given rows.
bool IconPixelsToArgb(const uint32_t* colourRows, const uint32_t* maskRows, uint32_t width, uint32_t maskHeight,
                      std::vector<uint32_t>& out, uint32_t& height);
