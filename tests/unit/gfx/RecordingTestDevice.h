#pragma once
// The recording device most tests draw on: a HAL device with the typical caps and software vertex
// processing, an X8R8G8B8 back buffer of the given size (with a 16-bit depth buffer when asked) on a
// 1024 x 768 desktop at 60 Hz.
#include <cstdint>

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"

inline CGfxPtr<CRecordingDevice> MakeRecordingDevice(uint32_t width, uint32_t height, bool depth = false) {
  SGfxPresentParameters pp;
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = GFX_FMT_X8R8G8B8;
  if (depth) {
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = GFX_FMT_D16;
  }
  return CGfxPtr<CRecordingDevice>(new CRecordingDevice(GfxTypicalCaps(GFX_DEVTYPE_HAL), pp,
                                                        GFX_CREATE_SOFTWARE_VERTEXPROCESSING,
                                                        {1024, 768, 60, GFX_FMT_X8R8G8B8}));
}
