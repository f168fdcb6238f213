#pragma once
// What the framework does when its window is destroyed (slot 5, before the quit message): release
// the 3D device, stop the render timer and free the cursor clip. The order lives here, over a small
// host, so that it runs natively over the recording device in tests.
#include "app/device/FrameworkError.h"
#include "platform/gfx/GfxTypes.h"

class IFrameworkShutdownHost {
 public:
  virtual ~IFrameworkShutdownHost() = default;
  // The device layer's release: D3DAPPERR_NONZEROREFCOUNT when something still held the device.
  virtual GfxResult ReleaseDevice() = 0;
  virtual void StopRenderTimer() = 0;
  virtual void FreeCursorClip() = 0;
  // The framework's error box (the window is on its way out, so a fatal one closes nothing more).
  virtual void ReportError(GfxResult code, EErrorKind kind) = 0;
};

void RunFrameworkShutdown(IFrameworkShutdownHost& host);
