#pragma once
// The aquarium's part in device selection and creation, kept apart from the window so that tests
// drive it: which devices it accepts, which full-screen mode it asks for, and what it does when the
// device cannot be created for lack of video memory.
#include <cstdint>
#include <string>

#include "settings/RunMode.h"
#include "platform/gfx/GfxTypes.h"
#include "settings/AppSettings.h"

// Fallbacks after running out of video memory.
constexpr uint32_t kFallbackScreenWidth = 800, kFallbackScreenHeight = 600, kFallbackScreenBits = 16;
constexpr int kFallbackClientWidth = 320, kFallbackClientHeight = 240;

// CheckDevice: hardware vertex processing (plain or pure) is refused; otherwise the device must
// blend with source alpha over inverse source alpha (the bubbles, water and overlay need it).
bool AquariumAcceptsDevice(const SGfxCaps& caps, uint32_t behavior);

struct SScreenMode {
  uint32_t width = 0, height = 0, bits = 0;
};
// InitScene's full-screen request: the desktop mode when "use desktop resolution" (byte 10) is set
// and the desktop mode is usable (desktopBits is 0 for a format without a bit count); otherwise the
// setting is cleared and the mode of bytes 4, 6 and 8 is asked for.
SScreenMode ChooseFullScreenMode(AppSettings& settings, bool desktopUsable, SScreenMode desktop);

enum EVideoMemoryAction {
  VIDMEM_FAIL,                // report the out-of-video-memory error
  VIDMEM_RETRY_FULLSCREEN,    // settings now ask for 800 x 600 x 16; create again
  VIDMEM_USE_REFERENCE,       // Config mode (the dialog's preview): the reference device
  VIDMEM_RETRY_SMALL_WINDOW,  // resize the client area to 320 x 240; create again
};
struct SVideoMemoryPlan {
  EVideoMemoryAction action = VIDMEM_FAIL;
  std::string message;  // shown (warning icon, title "Lumareef") before the retry; empty for none
};
// OnOutOfVideoMemory. In full screen width/height/bits are the mode that failed; in a window the
// client size. A retry changes the settings (800 x 600 x 16, desktop resolution off).
SVideoMemoryPlan PlanOutOfVideoMemory(RunMode mode, bool fullScreen, uint32_t width, uint32_t height,
                                      uint32_t bits, AppSettings& settings);

// WM_ACTIVATEAPP losing the activation: the ordinary window in full screen with "full-screen mode
// exits when minimised" (settings byte 3) closes; everything else only pauses its sound.
bool ClosesWhenDeactivated(RunMode mode, bool fullScreen, const AppSettings& settings);
