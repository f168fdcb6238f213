// The aquarium's device acceptance, full-screen request and out-of-video-memory fallbacks.
#include "app/AquariumRules.h"

#include <gtest/gtest.h>

namespace {

// Every other capability stays zero, so the outcome of a case rests on the two blend masks and the
// behaviour flags alone.
SGfxCaps BlendCaps(uint32_t src, uint32_t dest) {
  SGfxCaps caps{};
  caps.SrcBlendCaps = src;
  caps.DestBlendCaps = dest;
  return caps;
}

// The last two rows use software and mixed processing, which pass with full blending further up,
// so their refusal comes from the blend capabilities and not from the behaviour flags.
TEST(AquariumCheckDevice, RefusesHardwareVertexProcessingAndNeedsAlphaBlending) {
  const SGfxCaps blending = BlendCaps(GFX_PBLENDCAPS_SRCALPHA | GFX_PBLENDCAPS_ONE, GFX_PBLENDCAPS_INVSRCALPHA);
  struct Case {
    const char* what;
    SGfxCaps caps;
    uint32_t behavior;
    bool accepted;
  };
  const Case cases[] = {
      {"pure hardware", blending, GFX_CREATE_PUREDEVICE | GFX_CREATE_HARDWARE_VERTEXPROCESSING, false},
      {"hardware", blending, GFX_CREATE_HARDWARE_VERTEXPROCESSING, false},
      {"mixed", blending, GFX_CREATE_MIXED_VERTEXPROCESSING, true},
      {"software", blending, GFX_CREATE_SOFTWARE_VERTEXPROCESSING, true},
      {"no source alpha", BlendCaps(GFX_PBLENDCAPS_ONE, GFX_PBLENDCAPS_INVSRCALPHA), GFX_CREATE_SOFTWARE_VERTEXPROCESSING, false},
      {"no inverse source alpha", BlendCaps(GFX_PBLENDCAPS_SRCALPHA, GFX_PBLENDCAPS_ZERO), GFX_CREATE_MIXED_VERTEXPROCESSING, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AquariumAcceptsDevice(c.caps, c.behavior), c.accepted) << c.what;
}

// The desktop mode is taken when the setting is on and that mode is usable. When it is on but
// unusable, the function also clears the setting in the record it was given, which is why the flag
// is compared after the call.
TEST(AquariumFullScreenMode, DesktopResolutionOrTheSettings) {
  struct Case {
    const char* what;
    uint8_t useDesktop;
    bool desktopUsable;
    SScreenMode expected;
    uint8_t useDesktopAfter;
  };
  const Case cases[] = {
      {"desktop mode kept", 1, true, {1024, 768, 32}, 1},
      {"desktop mode not in the list: the settings' mode, setting cleared", 1, false, {800, 600, 16}, 0},
      {"setting off", 0, true, {800, 600, 16}, 0},
  };
  for (const Case& c : cases) {
    // The call can change the record, so each case starts from a new one.
    AppSettings settings;
    ResetSettings(settings);
    settings.useDesktopResolution = c.useDesktop;
    // These values differ from the 1024 x 768 x 32 desktop in all three numbers, so each field of
    // the result shows which source it came from.
    settings.screenWidth = 800;
    settings.screenHeight = 600;
    settings.bitsPerPixel = 16;
    const SScreenMode mode = ChooseFullScreenMode(settings, c.desktopUsable, {1024, 768, 32});
    EXPECT_EQ(mode.width, c.expected.width) << c.what;
    EXPECT_EQ(mode.height, c.expected.height) << c.what;
    EXPECT_EQ(mode.bits, c.expected.bits) << c.what;
    EXPECT_EQ(settings.useDesktopResolution, c.useDesktopAfter) << c.what;
  }
}

// In full screen the retry depends on the depth as well as the size: 640 x 480 x 32 is smaller
// than the fallback but still retries, while 800 x 600 x 16 is the fallback itself and has nowhere
// left to go. A 640 x 480 window shrinks to 320 x 240, but windows of 320 x 240 or 300 x 225 fail,
// except in the settings dialog's preview, which turns to the reference device.
TEST(AquariumOutOfVideoMemory, OneFallbackPerFailure) {
  struct Case {
    const char* what;
    RunMode mode;
    bool fullScreen;
    // The windowed rows pass 0 bits, and the message for a window names no depth.
    uint32_t width, height, bits;
    EVideoMemoryAction action;
    const char* message;
  };
  const Case cases[] = {
      {"large full screen: 800 x 600 x 16", Windowed, true, 1280, 1024, 32, VIDMEM_RETRY_FULLSCREEN,
       "Not enough video memory to create\n1280x1024x32 fullscreen mode.\n\nDefault 800x600x16 mode will be used."},
      {"small but 32 bits", ScreenSaver, true, 640, 480, 32, VIDMEM_RETRY_FULLSCREEN,
       "Not enough video memory to create\n640x480x32 fullscreen mode.\n\nDefault 800x600x16 mode will be used."},
      {"already 800 x 600 x 16: fails", Windowed, true, 800, 600, 16, VIDMEM_FAIL, ""},
      {"the dialog's preview: the reference device", Config, false, 300, 225, 0, VIDMEM_USE_REFERENCE, ""},
      {"large window: 320 x 240", Windowed, false, 640, 480, 0, VIDMEM_RETRY_SMALL_WINDOW,
       "Not enough video memory to create\n640x480 windowed mode.\n\nDefault 320x240 size window will be used."},
      {"300 x 225 window: fails without a resize", Windowed, false, 300, 225, 0, VIDMEM_FAIL, ""},
      {"320 x 240 window: fails", Desktop, false, 320, 240, 0, VIDMEM_FAIL, ""},
  };
  for (const Case& c : cases) {
    AppSettings settings;
    ResetSettings(settings);
    // Starts switched on, so that both outcomes show: a full-screen retry must clear it, and the
    // other actions must leave it.
    settings.useDesktopResolution = 1;
    const SVideoMemoryPlan plan = PlanOutOfVideoMemory(c.mode, c.fullScreen, c.width, c.height, c.bits, settings);
    EXPECT_EQ(plan.action, c.action) << c.what;
    EXPECT_EQ(plan.message, c.message) << c.what;
    // The retry takes its mode from the settings, so the fallback is written there. The desktop
    // flag has to go too, or ChooseFullScreenMode would pick a usable desktop mode again instead
    // of 800 x 600 x 16.
    if (c.action == VIDMEM_RETRY_FULLSCREEN) {
      EXPECT_EQ(settings.screenWidth, 800) << c.what;
      EXPECT_EQ(settings.screenHeight, 600) << c.what;
      EXPECT_EQ(settings.bitsPerPixel, 16) << c.what;
      EXPECT_EQ(settings.useDesktopResolution, 0) << c.what;
    } else {
      EXPECT_EQ(settings.useDesktopResolution, 1) << c.what << ": settings untouched";
    }
  }
}

}  // namespace

// Closing needs three things together: the Windowed run mode, a full-screen window and the
// setting. The first row has them all, and the next three each take one away: the setting, the
// full screen, then the mode.
TEST(AquariumRules, OnlyTheFullScreenWindowWithTheSettingClosesWhenDeactivated)
{
  struct Case {
    RunMode mode;
    bool fullScreen, setting, closes;
  };
  const Case cases[] = {
      {Windowed, true, true, true},     {Windowed, true, false, false},   {Windowed, false, true, false},
      {ScreenSaver, true, true, false},  // the saver has its own exit on deactivation
      {Desktop, false, true, false},    {Preview, false, true, false},    {Config, false, true, false},
  };
  for (const Case& c : cases) {
    AppSettings settings;
    ResetSettings(settings);
    settings.exitWhenMinimised = c.setting ? 1 : 0;
    EXPECT_EQ(ClosesWhenDeactivated(c.mode, c.fullScreen, settings), c.closes)
        << c.mode << " " << c.fullScreen << " " << c.setting;
  }
}
