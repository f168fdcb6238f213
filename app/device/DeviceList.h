#pragma once
// Which adapters, device types, full-screen modes, vertex processing and depth buffers the program
// can use, built once per window from the 3D system (the Direct3D 8 layer in the product, a
// CRecordingSystem in tests), and the choice of the device and mode to run with.
//
// Rules:
// - Modes: at least 640 x 480, one per (width, height, format) whatever the refresh rates, sorted by
//   width, then height (ascending), then format code (larger first); at most 150 per device.
// - Formats are tried in the order collected, the desktop's first; a format is used when the device
//   type supports it as display and back-buffer format for full screen, a vertex processing is
//   accepted by the application's CheckDevice (pure hardware, hardware, mixed when the device has
//   hardware transform and lighting, else or then software), and a depth format fits.
// - Depth formats in order of preference, for M depth and S stencil bits asked for: D16, D15S1,
//   D24X8, D24S8, D24X4S4, D32, each taken when it has at least M depth and S stencil bits and the
//   device supports it with the display format; with "use maximum bits depth" M is tried as 32, 24,
//   then the minimum.
// - A device's current mode starts as its first 640 x 480 mode with 16 colour bits (else mode 0).
// - A device can be windowed when the desktop format was usable and it can render into a window.
//
// The application's call sequence (CVRApplication::CreateWindowAndDevice), errors fatal:
//   CreateD3D8System(&system)                                   // D3DAPPERR_NODIRECT3D
//   ReadDesktopMode(*system, &settingsAdapter, &desktop)        // the system's result
//   list.Build(*system, requirements, checkDevice)              // D3DAPPERR_NOCOMPATIBLEDEVICES
//   list.ChooseInitialDevice(settingsAdapter, startFullScreen, &refWarning)
//                                                               // D3DAPPERR_NOWINDOWABLEDEVICES
//   if (refWarning) ReportError(refWarning, ERRKIND_SWITCHED_TO_REF)   // and go on
//   InitScene (uses DesktopModeUsable for "use desktop resolution")
//   if (startFullScreen && !list.FindFullScreenMode(&w, &h, &bits))    // D3DAPPERR_NOHALTHISMODE
//   CDeviceLayer::CreateDevice (DeviceLayer.h)
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/Gfx.h"

struct SD3DModeInfo {
  uint32_t width = 0, height = 0;
  GfxFormat format = GFX_FMT_UNKNOWN;
  uint32_t behavior = 0;  // GFX_CREATE_*_VERTEXPROCESSING (| GFX_CREATE_PUREDEVICE)
  GfxFormat depthFormat = GFX_FMT_UNKNOWN;
};

struct SD3DDeviceInfo {
  GfxDevType type = GFX_DEVTYPE_HAL;
  SGfxCaps caps{};
  bool canDoWindowed = false;
  bool startWindowed = false;
  uint32_t currentMode = 0;
  uint32_t windowedMultiSample = GFX_MULTISAMPLE_NONE;
  uint32_t fullScreenMultiSample = GFX_MULTISAMPLE_NONE;
  std::vector<SD3DModeInfo> modes;
};

struct SD3DAdapterInfo {
  uint32_t ordinal = 0;  // the system's adapter number
  SGfxAdapterIdentifier identifier{};
  SGfxDisplayMode desktopMode{};
  std::vector<SD3DDeviceInfo> devices;
  uint32_t currentDevice = 0;
};

struct SDeviceRequirements {
  uint32_t minDepthBits = 16;
  uint32_t minStencilBits = 0;
  bool useMaxDepthBits = false;  // settings byte 1: prefer the deepest depth buffer
};

// The application's acceptance of a device type with a vertex processing for a display format
// (CheckDevice, slot 6). True accepts.
using CheckDeviceFn = std::function<bool(const SGfxCaps& caps, uint32_t behavior, GfxFormat format)>;

class CDeviceList {
 public:
  static constexpr size_t kMaxModesPerDevice = 150;
  static constexpr size_t kMaxDevicesPerAdapter = 5;
  static constexpr uint32_t kMinWidth = 640, kMinHeight = 480;

  // Enumerates everything; D3DAPPERR_NOCOMPATIBLEDEVICES when no adapter has a usable device.
  // Adapters whose desktop mode cannot be read are left out.
  GfxResult Build(IGfxSystem& system, const SDeviceRequirements& requirements, const CheckDeviceFn& checkDevice);

  // Picks the device to start with: the adapter with the system number `preferredAdapter` first, then
  // every adapter in order; the first device that fits (any in full screen, one that starts windowed
  // otherwise). D3DAPPERR_NOWINDOWABLEDEVICES when none fits. When the choice is a reference device,
  // *referenceWarning gets the reason (0x82000005..0x82000009) to report with the reference-device
  // text; otherwise 0.
  GfxResult ChooseInitialDevice(uint32_t preferredAdapter, bool fullScreen, GfxResult* referenceWarning);

  // Makes the current device's first mode of that size and colour bits current. When there is none,
  // mode 0 becomes current and width, height and bits are replaced by its values. Returns the mode's
  // format (GFX_FMT_UNKNOWN when the device has no modes).
  GfxFormat FindFullScreenMode(uint32_t* width, uint32_t* height, uint32_t* bits);
  // Whether the desktop's size and colour bits are one of the current device's modes (or the
  // desktop is 640 wide); changes nothing.
  bool DesktopModeUsable() const;
  // Makes the device at that index of the current adapter current (reference fallback, dialog).
  bool SelectDevice(uint32_t adapterIndex, uint32_t deviceIndex);
  // The index of the current adapter's device of that type, or -1.
  int FindDevice(GfxDevType type) const;

  const std::vector<SD3DAdapterInfo>& Adapters() const { return m_adapters; }
  bool Empty() const { return m_adapters.empty(); }
  uint32_t CurrentAdapterIndex() const { return m_currentAdapter; }
  SD3DAdapterInfo& CurrentAdapter() { return m_adapters[m_currentAdapter]; }
  const SD3DAdapterInfo& CurrentAdapter() const { return m_adapters[m_currentAdapter]; }
  SD3DDeviceInfo& CurrentDevice() { return CurrentAdapter().devices[CurrentAdapter().currentDevice]; }
  const SD3DDeviceInfo& CurrentDevice() const { return CurrentAdapter().devices[CurrentAdapter().currentDevice]; }
  const SD3DModeInfo& CurrentMode() const { return CurrentDevice().modes[CurrentDevice().currentMode]; }
  bool Windowed() const { return m_windowed; }
  void SetWindowed(bool windowed) { m_windowed = windowed; }

  // What the enumeration found about hardware devices (for the reference-device warning).
  bool HalExists() const { return m_halExists; }
  bool HalHasModes() const { return m_halHasModes; }
  bool HalCanRenderWindowed() const { return m_halWindowed; }
  bool HalCanRenderDesktop() const { return m_halDesktop; }

 private:
  bool BuildDevice(IGfxSystem& system, SD3DAdapterInfo& adapter, GfxDevType type, const std::vector<GfxFormat>& formats,
                   const std::vector<SGfxDisplayMode>& modes, const SDeviceRequirements& req,
                   const CheckDeviceFn& checkDevice);

  std::vector<SD3DAdapterInfo> m_adapters;
  uint32_t m_currentAdapter = 0;
  bool m_windowed = true;
  bool m_halExists = false, m_halHasModes = false, m_halWindowed = false, m_halDesktop = false;
};

// The desktop mode of the adapter in the settings; when it cannot be read, adapter 0's (and *adapter
// becomes 0). Fails with the system's result when neither can be read (a fatal error).
GfxResult ReadDesktopMode(IGfxSystem& system, uint32_t* adapter, SGfxDisplayMode* mode);

// Depth formats in order of preference with their depth and stencil bits.
struct SDepthFormatRule {
  GfxFormat format;
  uint32_t depthBits, stencilBits;
};
const std::vector<SDepthFormatRule>& DepthFormatPreference();
// The first format of the preference with at least minDepthBits depth and minStencilBits stencil bits
// that the device supports as a depth surface matching the display format; GFX_FMT_UNKNOWN if none.
GfxFormat FindDepthFormat(IGfxSystem& system, uint32_t adapter, GfxDevType type, GfxFormat displayFormat,
                          uint32_t minDepthBits, uint32_t minStencilBits);
