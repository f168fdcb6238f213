/*
 * Checks how CDeviceList turns a described graphics system into adapters, devices and modes that
 * can be used, and how one of them is chosen for a window or for full screen. Most tests are
 * tables: they start from the typical adapter, change a detail, build the list and compare the
 * outcome. Build has to come first, then ChooseInitialDevice, and the current device and mode it
 * leaves behind are what the later searches work on. The acceptance callback runs during Build, so
 * a refused format or device is already gone when the choice is made. The helpers for depth
 * formats, desktop mode and names are tested directly.
 */
#include <gtest/gtest.h>

#include "app/device/DeviceFormats.h"
#include "app/device/DeviceList.h"
#include "app/device/FrameworkError.h"
#include "platform/gfx/RecordingSystem.h"

namespace {

// PURE is used below only together with HW; it qualifies hardware processing and is not a way of
// its own.
constexpr uint32_t SW = GFX_CREATE_SOFTWARE_VERTEXPROCESSING, HW = GFX_CREATE_HARDWARE_VERTEXPROCESSING,
                   MIXED = GFX_CREATE_MIXED_VERTEXPROCESSING, PURE = GFX_CREATE_PUREDEVICE;

// The aquarium's acceptance: never hardware vertex processing, and source-alpha blending required.
bool AquariumCheck(const SGfxCaps& caps, uint32_t behavior, GfxFormat) {
  if (behavior & GFX_CREATE_HARDWARE_VERTEXPROCESSING) return false;
  return (caps.SrcBlendCaps & GFX_PBLENDCAPS_SRCALPHA) && (caps.DestBlendCaps & GFX_PBLENDCAPS_INVSRCALPHA);
}

SGfxSystemDesc OneAdapter() {
  SGfxSystemDesc d;
  d.adapters.push_back(GfxTypicalAdapter());
  return d;
}

// Keeps the result beside the list, because several tests expect Build to fail and look no
// further.
struct SBuilt {
  CDeviceList list;
  GfxResult result;
};

// The recording system lives only inside this function, so whatever the tests read afterwards has
// to be held by the list itself.
SBuilt Build(const SGfxSystemDesc& desc, SDeviceRequirements req = {}, CheckDeviceFn check = AquariumCheck) {
  CGfxPtr<CRecordingSystem> system(new CRecordingSystem(desc));
  SBuilt b;
  b.result = b.list.Build(*system, req, check);
  return b;
}

TEST(DeviceList, TypicalAdapterGivesSortedDistinctModesAndMixedProcessing) {
  SGfxSystemDesc desc = OneAdapter();
  // A second refresh rate of a mode already listed and a mode below 640 x 480 change nothing.
  desc.adapters[0].modes.push_back({800, 600, 85, GFX_FMT_R5G6B5});
  // This mode and the next fall short of 640 by 480 by one pixel in a single dimension, so both
  // limits are tested separately.
  desc.adapters[0].modes.push_back({640, 479, 60, GFX_FMT_R5G6B5});
  desc.adapters[0].modes.push_back({639, 480, 60, GFX_FMT_R5G6B5});
  SBuilt b = Build(desc);
  ASSERT_EQ(b.result, GFX_OK);
  ASSERT_EQ(b.list.Adapters().size(), 1u);
  const SD3DAdapterInfo& a = b.list.Adapters()[0];
  ASSERT_EQ(a.devices.size(), 2u);
  EXPECT_EQ(a.devices[0].type, GFX_DEVTYPE_HAL);
  EXPECT_EQ(a.devices[1].type, GFX_DEVTYPE_REF);
  const SD3DDeviceInfo& hal = a.devices[0];
  // Sizes ascend, and within one size R5G6B5 stands before X8R8G8B8, because the larger format
  // code sorts first. The order matters: currentMode is an index into it.
  struct {
    uint32_t w, h;
    GfxFormat f;
  } expected[] = {{640, 480, GFX_FMT_R5G6B5}, {640, 480, GFX_FMT_X8R8G8B8}, {800, 600, GFX_FMT_R5G6B5},
                  {800, 600, GFX_FMT_X8R8G8B8}, {1024, 768, GFX_FMT_R5G6B5}, {1024, 768, GFX_FMT_X8R8G8B8}};
  ASSERT_EQ(hal.modes.size(), std::size(expected));
  for (size_t i = 0; i < hal.modes.size(); ++i) {
    EXPECT_EQ(hal.modes[i].width, expected[i].w) << i;
    EXPECT_EQ(hal.modes[i].height, expected[i].h) << i;
    EXPECT_EQ(hal.modes[i].format, expected[i].f) << i;
    // Pure and plain hardware processing are rejected by the aquarium, so mixed is used.
    EXPECT_EQ(hal.modes[i].behavior, MIXED) << i;
    EXPECT_EQ(hal.modes[i].depthFormat, GFX_FMT_D16) << i;
  }
  EXPECT_EQ(hal.currentMode, 0u);  // 640 x 480 x 16
  EXPECT_TRUE(hal.canDoWindowed);
  EXPECT_TRUE(hal.startWindowed);
  EXPECT_EQ(hal.windowedMultiSample, GFX_MULTISAMPLE_NONE);
  EXPECT_STREQ(a.identifier.Description, "Recording Display Adapter");
  EXPECT_EQ(a.desktopMode.Format, GFX_FMT_X8R8G8B8);
}

TEST(DeviceList, BehaviourTriedInOrderWithCheckDevice) {
  // In the "aquarium: mixed" row the application refuses HW | PURE and HW and accepts MIXED, so SW
  // is not asked about. Without transform and lighting only SW is asked, even though the row would
  // accept all four.
  struct {
    const char* what;
    uint32_t devCaps;
    std::vector<uint32_t> accepted;  // behaviours the application accepts
    std::vector<uint32_t> asked;     // what it is asked, in order, for the first format
    uint32_t chosen;                 // 0: format skipped
  } cases[] = {
      {"pure first", GFX_DEVCAPS_HWTRANSFORMANDLIGHT | GFX_DEVCAPS_PUREDEVICE, {HW | PURE, HW, MIXED, SW}, {HW | PURE}, HW | PURE},
      {"no pure offered", GFX_DEVCAPS_HWTRANSFORMANDLIGHT, {HW | PURE, HW, MIXED, SW}, {HW}, HW},
      {"aquarium: mixed", GFX_DEVCAPS_HWTRANSFORMANDLIGHT | GFX_DEVCAPS_PUREDEVICE, {MIXED, SW}, {HW | PURE, HW, MIXED}, MIXED},
      {"only software accepted", GFX_DEVCAPS_HWTRANSFORMANDLIGHT | GFX_DEVCAPS_PUREDEVICE, {SW}, {HW | PURE, HW, MIXED, SW}, SW},
      {"no transform and lighting", 0, {HW | PURE, HW, MIXED, SW}, {SW}, SW},
      {"nothing accepted", GFX_DEVCAPS_HWTRANSFORMANDLIGHT, {}, {HW, MIXED, SW}, 0},
  };
  for (auto& c : cases) {
    SGfxSystemDesc desc = OneAdapter();
    desc.adapters[0].hal.caps.DevCaps = c.devCaps;
    // Without the reference device, its own questions stay out of the recorded ones, and a refused
    // hardware device leaves the list empty.
    desc.adapters[0].ref.present = false;
    std::vector<uint32_t> asked;
    auto check = [&](const SGfxCaps&, uint32_t behavior, GfxFormat format) {
      // Records one format only, or the questions for R5G6B5 would be mixed in. Three of the
      // typical modes use X8R8G8B8, yet the tables expect a single round of questions: the
      // application is asked once per format, not once per mode.
      if (format == GFX_FMT_X8R8G8B8) asked.push_back(behavior);
      return std::find(c.accepted.begin(), c.accepted.end(), behavior) != c.accepted.end();
    };
    SBuilt b = Build(desc, {}, check);
    EXPECT_EQ(asked, c.asked) << c.what;
    if (c.chosen == 0) {
      // If no behaviour is accepted for any format, no mode is left and Build fails as a whole.
      EXPECT_EQ(b.result, D3DAPPERR_NOCOMPATIBLEDEVICES) << c.what;
      continue;
    }
    ASSERT_EQ(b.result, GFX_OK) << c.what;
    EXPECT_EQ(b.list.Adapters()[0].devices[0].modes[0].behavior, c.chosen) << c.what;
  }
}

TEST(DeviceList, DepthFormatPreference) {
  using V = std::vector<GfxFormat>;
  // Without useMax the search begins at 16 bits, so D16 wins over deeper formats and D24X8 over
  // D32; with it, the search begins at 32 and ends at 16. Among the 24-bit formats the order is
  // D24X8, D24S8, D24X4S4. The order within available has no influence: in the "stencil formats"
  // row D24X4S4 is listed first and D24S8 is chosen.
  struct {
    const char* what;
    V available;
    V unmatched;
    bool useMax;
    GfxFormat chosen;  // UNKNOWN: no depth format, the device is dropped
  } cases[] = {
      {"wine, minimum 16", {GFX_FMT_D16, GFX_FMT_D24S8, GFX_FMT_D24X8}, {}, false, GFX_FMT_D16},
      {"wine, deepest", {GFX_FMT_D16, GFX_FMT_D24S8, GFX_FMT_D24X8}, {}, true, GFX_FMT_D24X8},
      {"32 bits available", {GFX_FMT_D16, GFX_FMT_D32}, {}, true, GFX_FMT_D32},
      {"32 bits not preferred without max", {GFX_FMT_D32, GFX_FMT_D24X8}, {}, false, GFX_FMT_D24X8},
      {"stencil formats after plain 24", {GFX_FMT_D24X4S4, GFX_FMT_D24S8}, {}, false, GFX_FMT_D24S8},
      {"only 24 with 4 stencil", {GFX_FMT_D24X4S4, GFX_FMT_D16}, {}, true, GFX_FMT_D24X4S4},
      {"max falls back to 16", {GFX_FMT_D16}, {}, true, GFX_FMT_D16},
      {"15 bits are too few", {GFX_FMT_D15S1}, {}, false, GFX_FMT_UNKNOWN},
      {"unmatched is skipped", {GFX_FMT_D16, GFX_FMT_D24X8}, {GFX_FMT_D16}, false, GFX_FMT_D24X8},
      {"no depth format", {}, {}, true, GFX_FMT_UNKNOWN},
  };
  for (auto& c : cases) {
    SGfxSystemDesc desc = OneAdapter();
    desc.adapters[0].hal.depthFormats = c.available;
    desc.adapters[0].hal.unmatchedDepthFormats = c.unmatched;
    // The reference device would otherwise keep the list alive and hide that the hardware device
    // was dropped.
    desc.adapters[0].ref.present = false;
    SDeviceRequirements req;
    req.useMaxDepthBits = c.useMax;
    SBuilt b = Build(desc, req);
    if (c.chosen == GFX_FMT_UNKNOWN) {
      EXPECT_EQ(b.result, D3DAPPERR_NOCOMPATIBLEDEVICES) << c.what;
      continue;
    }
    ASSERT_EQ(b.result, GFX_OK) << c.what;
    EXPECT_EQ(b.list.Adapters()[0].devices[0].modes[0].depthFormat, c.chosen) << c.what;
  }
}

TEST(DeviceList, DepthFormatsWithStencilRequirement) {
  CGfxPtr<CRecordingSystem> system(new CRecordingSystem(OneAdapter()));
  system->Desc().adapters[0].hal.depthFormats = {GFX_FMT_D15S1, GFX_FMT_D24X4S4, GFX_FMT_D24S8};
  // The last two arguments are the least depth and stencil bits. 15 and 1 are met by D15S1; 16 and
  // 1 rule it out, and D24S8 is tried before D24X4S4.
  EXPECT_EQ(FindDepthFormat(*system, 0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, 15, 1), GFX_FMT_D15S1);
  EXPECT_EQ(FindDepthFormat(*system, 0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, 16, 1), GFX_FMT_D24S8);
  EXPECT_EQ(FindDepthFormat(*system, 0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, 24, 8), GFX_FMT_D24S8);
  // No format offered has 9 stencil bits, and in the next line none has 32 depth bits; both give
  // GFX_FMT_UNKNOWN, not the nearest format.
  EXPECT_EQ(FindDepthFormat(*system, 0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, 24, 9), GFX_FMT_UNKNOWN);
  EXPECT_EQ(FindDepthFormat(*system, 0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, 32, 0), GFX_FMT_UNKNOWN);
}

TEST(DeviceList, AdaptersWithoutUsableModesAreDropped) {
  SGfxSystemDesc small = OneAdapter();
  // The first mode is too small in both dimensions, the second is wide enough but only 400 high.
  small.adapters[0].modes = {{320, 240, 60, GFX_FMT_X8R8G8B8}, {640, 400, 60, GFX_FMT_X8R8G8B8}};
  EXPECT_EQ(Build(small).result, D3DAPPERR_NOCOMPATIBLEDEVICES);

  SGfxSystemDesc unreadable = OneAdapter();
  unreadable.adapters.push_back(GfxTypicalAdapter("Second"));
  // An adapter whose desktop mode cannot be read is left out, but it does not make the build fail
  // while another one is usable.
  unreadable.adapters[0].desktopModeFails = true;
  SBuilt b = Build(unreadable);
  ASSERT_EQ(b.result, GFX_OK);
  ASSERT_EQ(b.list.Adapters().size(), 1u);
  // The ordinal is the system's number and not the index in the list: the second adapter sits at
  // index 0 and keeps ordinal 1.
  EXPECT_EQ(b.list.Adapters()[0].ordinal, 1u);

  SGfxSystemDesc none;
  EXPECT_EQ(Build(none).result, D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST(DeviceList, ModeListIsCappedAt150) {
  SGfxSystemDesc desc = OneAdapter();
  desc.adapters[0].modes.clear();
  // Widths 640 to 839, all different, so no mode is dropped as a duplicate and the list exceeds
  // the limit by 50.
  for (uint32_t i = 0; i < 200; ++i) desc.adapters[0].modes.push_back({640 + i, 480, 60, GFX_FMT_X8R8G8B8});
  SBuilt b = Build(desc);
  ASSERT_EQ(b.result, GFX_OK);
  const auto& modes = b.list.Adapters()[0].devices[0].modes;
  ASSERT_EQ(modes.size(), CDeviceList::kMaxModesPerDevice);
  EXPECT_EQ(modes.back().width, 640u + 149u);  // the smallest 150 after sorting
}

TEST(DeviceList, CurrentModeRule) {
  // Sorting puts 640 x 480 first, and among its formats the larger codes; the current mode is the
  // first 640 x 480 one with 16 colour bits (X4R4G4B4 has 16 bits of storage but counts as 0).
  struct {
    const char* what;
    // In the "behind two" row the first 16-bit mode is X1R5G5B5, and two of the other three
    // formats sort ahead of it, which gives index 2. When no mode fits, as in the last two rows,
    // the index stays at 0, whatever mode that is: 640x480x32 in one row, 800 by 600 in the other.
    std::vector<SGfxDisplayMode> modes;
    uint32_t current;
  } cases[] = {
      {"640x480x16 found", {{800, 600, 60, GFX_FMT_R5G6B5}, {640, 480, 60, GFX_FMT_X8R8G8B8}, {640, 480, 60, GFX_FMT_R5G6B5}}, 0},
      {"behind a format of larger code", {{640, 480, 60, GFX_FMT_X4R4G4B4}, {640, 480, 60, GFX_FMT_R5G6B5}}, 1},
      {"behind two", {{640, 480, 60, GFX_FMT_X8R8G8B8}, {640, 480, 60, GFX_FMT_X4R4G4B4}, {640, 480, 60, GFX_FMT_A2B10G10R10}, {640, 480, 60, GFX_FMT_X1R5G5B5}}, 2},
      {"only 32-bit 640x480", {{640, 480, 60, GFX_FMT_X8R8G8B8}, {800, 600, 60, GFX_FMT_R5G6B5}}, 0},
      {"no 640x480", {{1024, 768, 60, GFX_FMT_R5G6B5}, {800, 600, 60, GFX_FMT_X8R8G8B8}}, 0},
  };
  for (auto& c : cases) {
    SGfxSystemDesc desc = OneAdapter();
    desc.adapters[0].modes = c.modes;
    // The extra formats have to be allowed for full screen as well, or their modes would be
    // dropped and the indices would shift.
    desc.adapters[0].hal.fullScreenFormats = {GFX_FMT_X8R8G8B8, GFX_FMT_R5G6B5, GFX_FMT_X1R5G5B5, GFX_FMT_X4R4G4B4,
                                              GFX_FMT_A2B10G10R10};
    SBuilt b = Build(desc);
    ASSERT_EQ(b.result, GFX_OK) << c.what;
    EXPECT_EQ(b.list.Adapters()[0].devices[0].currentMode, c.current) << c.what;
  }
}

TEST(DeviceList, ChoosingTheStartDeviceAndTheReferenceWarning) {
  // The warning tells why the reference device was taken instead of the hardware one.
  // NOHARDWAREDEVICE covers both an absent device and one without any usable format,
  // HALNOTCOMPATIBLE one that the application refuses altogether. NODESKTOPHAL and NOHALTHISMODE
  // part the same way for the desktop format alone: the first when the device lacks it, the second
  // when the application refuses it. A 24-bit desktop rules out a window on either device and so
  // is an error, while full screen is not affected.
  struct {
    const char* what;
    // A plain function pointer, so the lambdas in the rows must not capture anything.
    void (*change)(SGfxAdapterDesc&);
    bool fullScreen;
    GfxResult result;
    GfxDevType type;
    GfxResult warning;
    // The default lets all rows but one leave this out.
    bool refuseDesktopOnHal = false;  // CheckDevice refuses the hardware device the desktop format
  } cases[] = {
      {"hardware, windowed", [](SGfxAdapterDesc&) {}, false, GFX_OK, GFX_DEVTYPE_HAL, GFX_OK},
      {"hardware, full screen", [](SGfxAdapterDesc&) {}, true, GFX_OK, GFX_DEVTYPE_HAL, GFX_OK},
      {"no hardware device", [](SGfxAdapterDesc& a) { a.hal.present = false; }, false, GFX_OK, GFX_DEVTYPE_REF,
       D3DAPPERR_NOHARDWAREDEVICE},
      {"hardware supports no format", [](SGfxAdapterDesc& a) { a.hal.fullScreenFormats.clear(); }, true, GFX_OK,
       GFX_DEVTYPE_REF, D3DAPPERR_NOHARDWAREDEVICE},
      {"hardware cannot alpha blend", [](SGfxAdapterDesc& a) { a.hal.caps.DestBlendCaps = GFX_PBLENDCAPS_ZERO; }, false,
       GFX_OK, GFX_DEVTYPE_REF, D3DAPPERR_HALNOTCOMPATIBLE},
      {"hardware cannot render windowed",
       [](SGfxAdapterDesc& a) { a.hal.caps.Caps2 &= ~GFX_CAPS2_CANRENDERWINDOWED; }, false, GFX_OK, GFX_DEVTYPE_REF,
       D3DAPPERR_NOWINDOWEDHAL},
      {"hardware windowed but full screen is fine",
       [](SGfxAdapterDesc& a) { a.hal.caps.Caps2 &= ~GFX_CAPS2_CANRENDERWINDOWED; }, true, GFX_OK, GFX_DEVTYPE_HAL, GFX_OK},
      {"hardware cannot use the desktop format",
       [](SGfxAdapterDesc& a) { a.hal.fullScreenFormats = {GFX_FMT_R5G6B5}; }, false, GFX_OK, GFX_DEVTYPE_REF,
       D3DAPPERR_NODESKTOPHAL},
      {"hardware refused for the desktop format", [](SGfxAdapterDesc&) {}, false, GFX_OK, GFX_DEVTYPE_REF,
       D3DAPPERR_NOHALTHISMODE, true},
      {"24-bit desktop", [](SGfxAdapterDesc& a) { a.desktopMode.Format = GFX_FMT_R8G8B8; }, false,
       D3DAPPERR_NOWINDOWABLEDEVICES, GFX_DEVTYPE_HAL, GFX_OK},
      {"24-bit desktop, full screen", [](SGfxAdapterDesc& a) { a.desktopMode.Format = GFX_FMT_R8G8B8; }, true, GFX_OK,
       GFX_DEVTYPE_HAL, GFX_OK},
  };
  for (auto& c : cases) {
    SGfxSystemDesc desc = OneAdapter();
    c.change(desc.adapters[0]);
    bool refuseDesktopOnHal = c.refuseDesktopOnHal;
    auto check = [&](const SGfxCaps& caps, uint32_t behavior, GfxFormat format) {
      // Refuses the hardware device one format only. Its R5G6B5 modes are still accepted, so it
      // stays in the list and is passed over only when a window is chosen.
      if (refuseDesktopOnHal && caps.DeviceType == GFX_DEVTYPE_HAL && format == GFX_FMT_X8R8G8B8) return false;
      return AquariumCheck(caps, behavior, format);
    };
    SBuilt b = Build(desc, {}, check);
    ASSERT_EQ(b.result, GFX_OK) << c.what;
    // A value that none of the rows expects, so the comparison with GFX_OK proves that the warning
    // is written even when there is nothing to warn about.
    GfxResult warning = GfxCode(0xDEADBEEF);
    EXPECT_EQ(b.list.ChooseInitialDevice(0, c.fullScreen, &warning), c.result) << c.what;
    // After a failed choice there is no device to look at; the type and warning in those rows are
    // not compared.
    if (c.result != GFX_OK) continue;
    EXPECT_EQ(b.list.CurrentDevice().type, c.type) << c.what;
    EXPECT_EQ(warning, c.warning) << c.what;
    EXPECT_EQ(b.list.Windowed(), !c.fullScreen) << c.what;
  }
}

TEST(DeviceList, PreferredAdapterFirstThenInOrder) {
  SGfxSystemDesc desc = OneAdapter();
  desc.adapters.push_back(GfxTypicalAdapter("Second"));
  desc.adapters.push_back(GfxTypicalAdapter("Third"));
  desc.adapters[1].hal.caps.Caps2 = 0;  // the second renders only full screen
  // Nothing on this adapter can open a window now, so a windowed start that prefers it has to move
  // on to another adapter.
  desc.adapters[1].ref.present = false;
  // Preferring adapter 1 works in full screen; in a window the search goes back to the first
  // adapter in order, index 0. Preference 7 lies beyond the three adapters and also ends at 0.
  struct {
    uint32_t preferred;
    bool fullScreen;
    uint32_t adapterIndex;
  } cases[] = {{0, false, 0}, {2, false, 2}, {1, true, 1}, {1, false, 0}, {7, false, 0}};
  SBuilt b = Build(desc);
  ASSERT_EQ(b.result, GFX_OK);
  for (auto& c : cases) {
    GfxResult warning = GFX_OK;
    ASSERT_EQ(b.list.ChooseInitialDevice(c.preferred, c.fullScreen, &warning), GFX_OK);
    EXPECT_EQ(b.list.CurrentAdapterIndex(), c.adapterIndex) << c.preferred << " " << c.fullScreen;
    // Moving to another adapter's hardware device is no reason for a warning; only the step down
    // to the reference device is.
    EXPECT_EQ(warning, GFX_OK);
  }
}

TEST(DeviceList, FindFullScreenMode) {
  SBuilt b = Build(OneAdapter());
  // The warning pointer may be null when the caller has no use for it.
  ASSERT_EQ(b.list.ChooseInitialDevice(0, true, nullptr), GFX_OK);
  struct {
    uint32_t w, h, bits;
    GfxFormat format;
    uint32_t outW, outH, outBits;
  } cases[] = {
      {1024, 768, 32, GFX_FMT_X8R8G8B8, 1024, 768, 32},
      {800, 600, 16, GFX_FMT_R5G6B5, 800, 600, 16},
      {1280, 1024, 32, GFX_FMT_R5G6B5, 640, 480, 16},  // not offered: mode 0 instead
      {1024, 768, 24, GFX_FMT_R5G6B5, 640, 480, 16},
  };
  for (auto& c : cases) {
    // The three values are both input and output, so copies are passed; the row's own numbers are
    // still needed for the message.
    uint32_t w = c.w, h = c.h, bits = c.bits;
    EXPECT_EQ(b.list.FindFullScreenMode(&w, &h, &bits), c.format) << c.w << "x" << c.h << "x" << c.bits;
    EXPECT_EQ(w, c.outW);
    EXPECT_EQ(h, c.outH);
    EXPECT_EQ(bits, c.outBits);
    // The search also moves the list's current mode. An unknown request goes to mode 0 and not to
    // the mode found last: the third row follows one that chose 800 by 600 and still yields 640 by
    // 480.
    EXPECT_EQ(b.list.CurrentMode().width, c.outW);
    EXPECT_EQ(b.list.CurrentMode().format, c.format);
  }
}

TEST(DeviceList, DesktopModeUsable) {
  // The desktop mode has to be among the device's modes in size and format. 1280 by 1024 is not
  // offered, and R8G8B8 fails although 1024 by 768 exists in other formats.
  struct {
    SGfxDisplayMode desktop;
    bool usable;
  } cases[] = {
      {{1024, 768, 60, GFX_FMT_X8R8G8B8}, true},
      {{800, 600, 75, GFX_FMT_R5G6B5}, true},
      {{1280, 1024, 60, GFX_FMT_X8R8G8B8}, false},
      {{640, 350, 60, GFX_FMT_X8R8G8B8}, true},  // 640 wide is always accepted
      {{1024, 768, 60, GFX_FMT_R8G8B8}, false},
  };
  for (auto& c : cases) {
    SGfxSystemDesc desc = OneAdapter();
    desc.adapters[0].desktopMode = c.desktop;
    SBuilt b = Build(desc);
    ASSERT_EQ(b.result, GFX_OK);
    // Chosen for full screen, because with the 24-bit desktop of the last row a windowed choice
    // would return an error.
    ASSERT_EQ(b.list.ChooseInitialDevice(0, true, nullptr), GFX_OK);
    EXPECT_EQ(b.list.DesktopModeUsable(), c.usable) << c.desktop.Width << "x" << c.desktop.Height;
  }
}

TEST(DeviceList, SelectAndFindDevice) {
  SBuilt b = Build(OneAdapter());
  ASSERT_EQ(b.list.ChooseInitialDevice(0, false, nullptr), GFX_OK);
  // The result is an index into the current adapter's devices, with the reference device second;
  // -1 means that no device has the type.
  EXPECT_EQ(b.list.FindDevice(GFX_DEVTYPE_REF), 1);
  EXPECT_TRUE(b.list.SelectDevice(0, 1));
  EXPECT_EQ(b.list.CurrentDevice().type, GFX_DEVTYPE_REF);
  // Two devices and one adapter exist, so device 2 and adapter 1 are each one past the end and are
  // refused.
  EXPECT_FALSE(b.list.SelectDevice(0, 2));
  EXPECT_FALSE(b.list.SelectDevice(1, 0));
  EXPECT_EQ(b.list.FindDevice(GfxDevType(3)), -1);
}

TEST(DeviceList, ReadDesktopModeFallsBackToAdapterZero) {
  SGfxSystemDesc desc = OneAdapter();
  desc.adapters.push_back(GfxTypicalAdapter("Second"));
  // The widths, 1280 against 1024, show which adapter a mode was read from.
  desc.adapters[1].desktopMode.Width = 1280;
  CGfxPtr<CRecordingSystem> system(new CRecordingSystem(desc));
  // When the wanted adapter fails or does not exist, adapter 0 is read and the caller's number
  // changes to 0 along with it. If adapter 0 fails as well, the number stays at 1 and the error is
  // returned.
  struct {
    uint32_t adapter;
    bool firstFails, secondFails;
    GfxResult result;
    uint32_t adapterAfter, width;
  } cases[] = {
      {1, false, false, GFX_OK, 1, 1280},
      {1, false, true, GFX_OK, 0, 1024},
      {5, false, false, GFX_OK, 0, 1024},  // a settings byte beyond the adapters
      {1, true, true, GFX_E_NOTAVAILABLE, 1, 0},
  };
  for (auto& c : cases) {
    // The system is shared by all rows, so both switches are set on every pass and nothing is left
    // over from the row before.
    system->Desc().adapters[0].desktopModeFails = c.firstFails;
    system->Desc().adapters[1].desktopModeFails = c.secondFails;
    uint32_t adapter = c.adapter;
    SGfxDisplayMode mode{};
    EXPECT_EQ(ReadDesktopMode(*system, &adapter, &mode), c.result);
    EXPECT_EQ(adapter, c.adapterAfter);
    EXPECT_EQ(mode.Width, c.width);
  }
}

TEST(DeviceFormats, BitsAndNames) {
  // The bit count is not the storage size: A4R4G4B4 and R8G8B8 give 0 like the depth formats.
  // R8G8B8 nevertheless has a name, while D16_LOCKABLE has none.
  struct {
    GfxFormat f;
    uint32_t bits;
    const char* depthName;
  } cases[] = {
      {GFX_FMT_X8R8G8B8, 32, ""},   {GFX_FMT_A8R8G8B8, 32, ""}, {GFX_FMT_R5G6B5, 16, ""},
      {GFX_FMT_X1R5G5B5, 16, ""},   {GFX_FMT_A1R5G5B5, 16, ""}, {GFX_FMT_A4R4G4B4, 0, ""},
      {GFX_FMT_R8G8B8, 0, "R8G8B8"}, {GFX_FMT_D16, 0, "D16"},   {GFX_FMT_D15S1, 0, "D15S1"},
      {GFX_FMT_D24S8, 0, "D24S8"},  {GFX_FMT_D24X8, 0, "D24X8"}, {GFX_FMT_D24X4S4, 0, "D24X4S4"},
      {GFX_FMT_D32, 0, "D32"},      {GFX_FMT_D16_LOCKABLE, 0, ""}, {GFX_FMT_UNKNOWN, 0, ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FormatBits(c.f), c.bits) << c.f;
    // Compares the text and not the pointer. A format without a name must give an empty string,
    // since a null pointer would not compare equal to it.
    EXPECT_STREQ(DepthFormatName(c.f), c.depthName) << c.f;
  }
  EXPECT_STREQ(DeviceTypeName(GFX_DEVTYPE_HAL), "HAL");
  EXPECT_STREQ(DeviceTypeName(GFX_DEVTYPE_REF), "REF");
}

}  // namespace
