#pragma once
// Test fixture of the tests that draw through the real Direct3D 8 runtime (under Wine: Mesa in Xvfb):
// the runtime and a visible window whose client area is the back buffer's size (SetUp), a windowed
// HAL device in the desktop's format with software vertex processing and a 16-bit depth buffer
// (CreateDevice), and the back buffer read back as 0xRRGGBB pixels (ReadBack).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/win32/D3D8System.h"

class D3D8TestFixture : public ::testing::Test {
 protected:
  D3D8TestFixture(uint32_t width, uint32_t height, const char* windowName)
      : width_(width), height_(height), windowName_(windowName) {}

  void SetUp() override {
    ASSERT_EQ(CreateD3D8System(system.Out()), GFX_OK);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = windowName_;
    RegisterClassA(&wc);
    RECT r{0, 0, LONG(width_), LONG(height_)};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    window = CreateWindowA(windowName_, windowName_, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    device.Reset();
    system.Reset();
    if (window) DestroyWindow(window);
  }
  void CreateDevice() {
    SGfxDisplayMode desktop{};
    ASSERT_EQ(system->GetAdapterDisplayMode(0, &desktop), GFX_OK);
    SGfxPresentParameters pp;
    pp.Windowed = 1;
    pp.BackBufferWidth = width_;
    pp.BackBufferHeight = height_;
    pp.BackBufferFormat = desktop.Format;
    pp.SwapEffect = GFX_SWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = GFX_FMT_D16;
    ASSERT_EQ(system->CreateDevice(0, GFX_DEVTYPE_HAL, window, GFX_CREATE_SOFTWARE_VERTEXPROCESSING, &pp, device.Out()),
              GFX_OK);
    format = desktop.Format;
  }
  // The back buffer as 32-bit pixels, through an image surface (the front buffer reads back black).
  std::vector<uint32_t> ReadBack() {
    std::vector<uint32_t> pixels;
    CGfxPtr<IGfxSurface> back, copy;
    EXPECT_EQ(device->GetBackBuffer(0, back.Out()), GFX_OK);
    SGfxSurfaceDesc desc{};
    EXPECT_EQ(back->GetDesc(&desc), GFX_OK);
    EXPECT_EQ(desc.Width, width_);
    EXPECT_EQ(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, copy.Out()), GFX_OK);
    EXPECT_EQ(device->CopyRects(back.Get(), nullptr, 0, copy.Get(), nullptr), GFX_OK);
    SGfxLockedRect lr{};
    if (copy->LockRect(&lr, nullptr, GFX_LOCK_READONLY) != GFX_OK) return pixels;
    for (uint32_t y = 0; y < desc.Height; ++y)
      for (uint32_t x = 0; x < desc.Width; ++x) {
        const uint8_t* row = static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch;
        uint32_t v = 0;
        if (GfxFormatBytesPerPixel(desc.Format) == 4) {
          std::memcpy(&v, row + x * 4, 4);
        } else {  // R5G6B5
          uint16_t p;
          std::memcpy(&p, row + x * 2, 2);
          v = (p >> 11 & 31) * 255 / 31 << 16 | (p >> 5 & 63) * 255 / 63 << 8 | (p & 31) * 255 / 31;
        }
        pixels.push_back(v & 0xFFFFFF);
      }
    copy->UnlockRect();
    return pixels;
  }

  CGfxPtr<IGfxSystem> system;
  CGfxPtr<IGfxDevice> device;
  HWND window = nullptr;
  GfxFormat format = GFX_FMT_UNKNOWN;  // the back buffer's, once CreateDevice succeeded

 private:
  uint32_t width_, height_;
  const char* windowName_;
};
