// The settings dialog's preview reads each frame back from the device: the back buffer has to be
// lockable, and its 16- and 32-bit pixels come back as 0x00RRGGBB rows, top down.
#include "app/device/DeviceLayer.h"
#include "app/framework/BackBufferPixels.h"
#include "platform/gfx/RecordingSystem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CGfxPtr<CRecordingSystem> MakeSystem() {
  SGfxSystemDesc desc;
  desc.adapters.push_back(GfxTypicalAdapter());
  desc.adapters[0].hal.windowedFormats = {GFX_FMT_X8R8G8B8, GFX_FMT_A8R8G8B8, GFX_FMT_R5G6B5, GFX_FMT_X1R5G5B5,
                                          GFX_FMT_A8};
  return CGfxPtr<CRecordingSystem>(new CRecordingSystem(std::move(desc)));
}

CGfxPtr<IGfxDevice> MakeDevice(CRecordingSystem& system, GfxFormat format, uint32_t width, uint32_t height) {
  SGfxPresentParameters pp;
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = format;
  pp.Flags = GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER;
  CGfxPtr<IGfxDevice> device;
  static int window;  // any handle: the recording device draws nowhere
  pp.hDeviceWindow = &window;
  system.CreateDevice(0, GFX_DEVTYPE_HAL, &window, GFX_CREATE_SOFTWARE_VERTEXPROCESSING, &pp, device.Out());
  return device;
}

// Writes one raw pixel value of `bytes` bytes at (x, y) of the back buffer.
void Poke(IGfxDevice& device, uint32_t x, uint32_t y, uint32_t value, size_t bytes) {
  CGfxPtr<IGfxSurface> surface;
  ASSERT_EQ(device.GetBackBuffer(0, surface.Out()), GFX_OK);
  SGfxLockedRect locked{};
  ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), GFX_OK);
  std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * uint32_t(locked.Pitch) + x * bytes, &value, bytes);
  surface->UnlockRect();
}

TEST(BackBufferPixels, ThirtyTwoAndSixteenBitFramesComeBackAsRgbRows) {
  struct Case {
    GfxFormat format;
    uint32_t raw;
    size_t bytes;
    uint32_t rgb;
  };
  const Case cases[] = {
      {GFX_FMT_X8R8G8B8, 0xAB123456, 4, 0x00123456},  // the X byte is dropped
      {GFX_FMT_A8R8G8B8, 0xFF00FF00, 4, 0x0000FF00},
      {GFX_FMT_R5G6B5, 0xF800, 2, 0x00FF0000},        // pure red
      {GFX_FMT_X1R5G5B5, 0x001F, 2, 0x000000FF},      // pure blue
  };
  for (const Case& c : cases) {
    CGfxPtr<CRecordingSystem> system = MakeSystem();
    CGfxPtr<IGfxDevice> device = MakeDevice(*system, c.format, 5, 3);
    ASSERT_TRUE(device) << c.format;
    Poke(*device, 4, 2, c.raw, c.bytes);  // the last pixel of the last row
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(ReadBackBuffer(*device, &pixels, &width, &height)) << c.format;
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(height, 3u);
    ASSERT_EQ(pixels.size(), 15u);
    EXPECT_EQ(pixels[14], c.rgb) << c.format;
    EXPECT_EQ(pixels[0], 0u) << c.format;
  }
}

TEST(BackBufferPixels, OtherFormatsAreNotRead) {
  CGfxPtr<CRecordingSystem> system = MakeSystem();
  CGfxPtr<IGfxDevice> device = MakeDevice(*system, GFX_FMT_A8, 4, 4);
  ASSERT_TRUE(device);
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  EXPECT_FALSE(ReadBackBuffer(*device, &pixels, &width, &height));
}

}  // namespace
