#pragma once
// The recording device of the device-side fuzz targets: it checks every call (buffer ranges, indices
// inside the announced vertex range), so a draw that a real device would run past its buffers fails.
#include "package/image/PixelFormat.h"
#include "package/image/TextureFormats.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"

namespace fuzz {

inline CGfxPtr<CRecordingDevice> MakeDevice(uint32_t maxSide)
{
  SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
  caps.TextureCaps = GFX_PTEXTURECAPS_ALPHA;
  caps.MaxTextureWidth = caps.MaxTextureHeight = maxSide;
  SGfxPresentParameters pp;
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 48;
  pp.BackBufferFormat = GFX_FMT_X8R8G8B8;
  return CGfxPtr<CRecordingDevice>(
      new CRecordingDevice(caps, pp, GFX_CREATE_SOFTWARE_VERTEXPROCESSING, {1024, 768, 60, GFX_FMT_X8R8G8B8}));
}

// Texture limits: every format the table considers unless `fewFormats`, small sides to keep runs quick.
inline TextureDeviceCaps Caps(bool fewFormats, bool powerOfTwo, bool square, uint32_t maxSide)
{
  TextureDeviceCaps caps;
  if (fewFormats)
    caps.formats = {PixelFormat::R5G6B5, PixelFormat::A4R4G4B4};
  else
    caps.formats = {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5, PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5,
                    PixelFormat::A4R4G4B4, PixelFormat::A8R8G8B8, PixelFormat::DXT1,     PixelFormat::DXT3,
                    PixelFormat::DXT5};
  caps.powerOfTwo = powerOfTwo;
  caps.square = square;
  caps.maxWidth = caps.maxHeight = maxSide;
  return caps;
}

} // namespace fuzz
