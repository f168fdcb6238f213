/*
 * Builds a small recording device with chosen texture caps and, separately, a ready list of
 * formats and limits that a test can hand to the texture manager in place of asking a system.
 */
#pragma once
// A recording device with chosen texture limits, for the texture tests.
#include "package/image/PixelFormat.h"
#include "package/image/TextureFormats.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"

namespace texture_test {

// The limits given here matter only to code that reads the device's caps; AllFormats carries its
// own, so a test using both has to choose them in each.
inline CGfxPtr<CRecordingDevice> MakeDevice(uint32_t textureCaps = GFX_PTEXTURECAPS_ALPHA, uint32_t maxSide = 2048)
{
  SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
  caps.TextureCaps = textureCaps;
  caps.MaxTextureWidth = caps.MaxTextureHeight = maxSide;
  SGfxPresentParameters pp;
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 48;
  pp.BackBufferFormat = GFX_FMT_X8R8G8B8;
  return CGfxPtr<CRecordingDevice>(
      new CRecordingDevice(caps, pp, GFX_CREATE_SOFTWARE_VERTEXPROCESSING, {1024, 768, 60, GFX_FMT_X8R8G8B8}));
}

// Every format the texture table considers.
inline TextureDeviceCaps AllFormats(bool pow2 = false, bool square = false, uint32_t maxSide = 2048)
{
  TextureDeviceCaps caps;
  caps.formats = {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5, PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5,
                  PixelFormat::A4R4G4B4, PixelFormat::A8R8G8B8, PixelFormat::DXT1,     PixelFormat::DXT3,
                  PixelFormat::DXT5};
  caps.powerOfTwo = pow2;
  caps.square = square;
  caps.maxWidth = caps.maxHeight = maxSide;
  return caps;
}

} // namespace texture_test
