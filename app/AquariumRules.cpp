/*
 * Decides on plain values alone: neither a window nor a device is touched, but two of the
 * functions write to the settings record they are given. PlanOutOfVideoMemory stores the fallback
 * mode there, so that a following call of ChooseFullScreenMode returns it.
 */
#include "app/AquariumRules.h"

#include <cstdio>

bool AquariumAcceptsDevice(const SGfxCaps& caps, uint32_t behavior) {
  if (behavior & GFX_CREATE_HARDWARE_VERTEXPROCESSING) return false;
  return (caps.SrcBlendCaps & GFX_PBLENDCAPS_SRCALPHA) && (caps.DestBlendCaps & GFX_PBLENDCAPS_INVSRCALPHA);
}

SScreenMode ChooseFullScreenMode(AppSettings& settings, bool desktopUsable, SScreenMode desktop) {
  if (settings.useDesktopResolution && desktopUsable) return desktop;
  settings.useDesktopResolution = 0;
  return {settings.screenWidth, settings.screenHeight, settings.bitsPerPixel};
}

SVideoMemoryPlan PlanOutOfVideoMemory(RunMode mode, bool fullScreen, uint32_t width, uint32_t height,
                                      uint32_t bits, AppSettings& settings) {
  SVideoMemoryPlan plan;
  char text[256];
  if (fullScreen) {
    // A mode already within 800 x 600 at 16 bits keeps the default VIDMEM_FAIL, so a fallback that
    // fails too is not retried forever. 640 x 480 x 32 still gets the retry, because its depth
    // differs.
    if (width > kFallbackScreenWidth || height > kFallbackScreenHeight || bits != kFallbackScreenBits) {
      std::snprintf(text, sizeof text,
                    "Not enough video memory to create\n%ux%ux%u fullscreen mode.\n\nDefault %ux%ux16 mode will be used.",
                    width, height, bits, kFallbackScreenWidth, kFallbackScreenHeight);
      plan.action = VIDMEM_RETRY_FULLSCREEN;
      plan.message = text;
      settings.screenWidth = uint16_t(kFallbackScreenWidth);
      settings.screenHeight = uint16_t(kFallbackScreenHeight);
      settings.bitsPerPixel = uint16_t(kFallbackScreenBits);
      // Left set, this flag could make ChooseFullScreenMode pick the desktop mode again.
      settings.useDesktopResolution = 0;
    }
    return plan;
  }
  if (mode == Config) {
    plan.action = VIDMEM_USE_REFERENCE;
    return plan;
  }
  // One side over the limit is enough: 320 x 300 gets the retry, 320 x 240 fails.
  if (width > uint32_t(kFallbackClientWidth) || height > uint32_t(kFallbackClientHeight)) {
    std::snprintf(text, sizeof text,
                  "Not enough video memory to create\n%ux%u windowed mode.\n\nDefault %dx%d size window will be used.",
                  width, height, kFallbackClientWidth, kFallbackClientHeight);
    plan.action = VIDMEM_RETRY_SMALL_WINDOW;
    plan.message = text;
  }
  return plan;
}

bool ClosesWhenDeactivated(RunMode mode, bool fullScreen, const AppSettings& settings)
{
  return mode == Windowed && fullScreen && settings.exitWhenMinimised != 0;
}
