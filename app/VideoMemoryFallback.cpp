/*
 * Makes a single recovery attempt after the device ran out of video memory. The size and depth
 * that failed go into the plan, its warning is shown before anything is retried, and its action
 * selects the device call. Nothing loops here, so a retry that fails hands its own error to the
 * caller.
 */
#include "app/VideoMemoryFallback.h"

#include "app/device/DeviceFormats.h"

GfxResult RecoverFromOutOfVideoMemory(RunMode mode, CDeviceLayer& layer, CDeviceList& list, AppSettings& settings,
                                      IVideoMemoryWindow& window, uint32_t clientWidth, uint32_t clientHeight,
                                      SScreenMode* fullScreenMode)
{
  const bool fullScreen = !layer.Windowed();
  uint32_t width = clientWidth, height = clientHeight, bits = 0;
  if (fullScreen) {
    // Hides the RunMode parameter of the same name inside this block only; the plan below gets the
    // parameter.
    const SD3DModeInfo& mode = list.CurrentMode();
    width = mode.width;
    height = mode.height;
    bits = FormatBits(mode.format);
  }
  const SVideoMemoryPlan plan = PlanOutOfVideoMemory(mode, fullScreen, width, height, bits, settings);
  if (!plan.message.empty())
    window.ShowWarning(plan.message);
  switch (plan.action) {
  case VIDMEM_RETRY_FULLSCREEN: {
    uint32_t w = settings.screenWidth, h = settings.screenHeight, b = settings.bitsPerPixel;
    list.FindFullScreenMode(&w, &h, &b);
    *fullScreenMode = {w, h, b};
    return layer.CreateDevice();
  }
  case VIDMEM_USE_REFERENCE:
    return layer.FallBackToReference();
  case VIDMEM_RETRY_SMALL_WINDOW:
    // Must come before CreateDevice, which takes the back buffer size from the window's client
    // area.
    window.ResizeClient(kFallbackClientWidth, kFallbackClientHeight);
    return layer.CreateDevice();
  case VIDMEM_FAIL:
    break;
  }
  return GFX_E_OUTOFVIDEOMEMORY;
}
