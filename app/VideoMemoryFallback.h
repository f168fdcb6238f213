#pragma once
// What the aquarium does when its device cannot be created for lack of video memory: the plan of
// PlanOutOfVideoMemory carried out over the device layer — the warning, then another try in
// 800 x 600 x 16, on the reference device (the settings dialog's preview), or in a 320 x 240 window.
#include <cstdint>
#include <string>

#include "app/AquariumRules.h"
#include "app/device/DeviceLayer.h"
#include "app/device/DeviceList.h"

class IVideoMemoryWindow {
 public:
  virtual void ShowWarning(const std::string& text) = 0;
  // A window: its client area becomes width x height (the device's next back buffer).
  virtual void ResizeClient(uint32_t width, uint32_t height) = 0;

 protected:
  ~IVideoMemoryWindow() = default;
};

// After CreateDevice failed with GFX_E_OUTOFVIDEOMEMORY. `fullScreenMode` is the mode asked for (a
// full-screen retry replaces it). In a window clientWidth x clientHeight is the size that failed.
// The result of the one retry, or GFX_E_OUTOFVIDEOMEMORY when the plan has none.
GfxResult RecoverFromOutOfVideoMemory(RunMode mode, CDeviceLayer& layer, CDeviceList& list, AppSettings& settings,
                                      IVideoMemoryWindow& window, uint32_t clientWidth, uint32_t clientHeight,
                                      SScreenMode* fullScreenMode);
