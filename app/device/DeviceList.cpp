/*
 * Asks the 3D system what each adapter can do and keeps the answer as a tree of adapters, devices
 * and modes, from which a device and mode are then picked. Build has to run first: it gathers an
 * adapter's modes and formats, and BuildDevice keeps those for which a vertex processing and a
 * depth format are found. The selection methods afterwards only move indices within that tree and
 * make no system calls. BuildDevice also leaves four flags about hardware devices, which
 * ChooseInitialDevice turns into the reason for ending up on a reference device.
 */
#include "app/device/DeviceList.h"

#include <algorithm>

#include "app/device/DeviceFormats.h"
#include "app/device/FrameworkError.h"

const std::vector<SDepthFormatRule>& DepthFormatPreference() {
  // The order decides the result, because FindDepthFormat takes the first rule that fits. A
  // request for 24 depth and 8 stencil bits passes over D16, D15S1 and D24X8 and lands on D24S8.
  static const std::vector<SDepthFormatRule> kRules = {
      {GFX_FMT_D16, 16, 0},   {GFX_FMT_D15S1, 15, 1},   {GFX_FMT_D24X8, 24, 0},
      {GFX_FMT_D24S8, 24, 8}, {GFX_FMT_D24X4S4, 24, 4}, {GFX_FMT_D32, 32, 0},
  };
  return kRules;
}

GfxFormat FindDepthFormat(IGfxSystem& system, uint32_t adapter, GfxDevType type, GfxFormat displayFormat,
                          uint32_t minDepthBits, uint32_t minStencilBits) {
  for (const SDepthFormatRule& rule : DepthFormatPreference()) {
    if (minDepthBits > rule.depthBits || minStencilBits > rule.stencilBits) continue;
    if (GfxFailed(system.CheckDeviceFormat(adapter, type, displayFormat, GFX_USAGE_DEPTHSTENCIL, GFX_RTYPE_SURFACE,
                                           rule.format)))
      continue;
    // A format may exist as a depth surface and still not work with a given render target. The
    // display format is passed twice because the back buffer uses the same format as the display.
    if (GfxFailed(system.CheckDepthStencilMatch(adapter, type, displayFormat, displayFormat, rule.format))) continue;
    return rule.format;
  }
  return GFX_FMT_UNKNOWN;
}

GfxResult ReadDesktopMode(IGfxSystem& system, uint32_t* adapter, SGfxDisplayMode* mode) {
  if (GfxSucceeded(system.GetAdapterDisplayMode(*adapter, mode))) return GFX_OK;
  // When adapter 0 fails as well, *adapter keeps the caller's number and the second result is
  // returned.
  GfxResult r = system.GetAdapterDisplayMode(0, mode);
  if (GfxSucceeded(r)) *adapter = 0;
  return r;
}

namespace {

// The full-screen modes of an adapter as the program uses them, and the formats to try (desktop first).
void CollectModes(IGfxSystem& system, uint32_t adapter, GfxFormat desktopFormat, std::vector<SGfxDisplayMode>* modes,
                  std::vector<GfxFormat>* formats) {
  // The desktop format goes in first even if no listed mode uses it. BuildDevice relies on index 0
  // being the desktop's when it judges windowed use.
  formats->push_back(desktopFormat);
  uint32_t count = system.GetAdapterModeCount(adapter);
  for (uint32_t i = 0; i < count; ++i) {
    SGfxDisplayMode m{};
    if (GfxFailed(system.EnumAdapterModes(adapter, i, &m))) continue;
    if (m.Width < CDeviceList::kMinWidth || m.Height < CDeviceList::kMinHeight) continue;
    bool known = std::any_of(modes->begin(), modes->end(), [&](const SGfxDisplayMode& k) {
      return k.Width == m.Width && k.Height == m.Height && k.Format == m.Format;
    });
    if (known) continue;  // another refresh rate of a mode already kept
    modes->push_back(m);
    if (std::find(formats->begin(), formats->end(), m.Format) == formats->end()) formats->push_back(m.Format);
  }
  // The ascending order has consequences later: mode 0 is the smallest one, and when BuildDevice
  // reaches its limit of 150 it is the largest sizes that are left out.
  std::stable_sort(modes->begin(), modes->end(), [](const SGfxDisplayMode& a, const SGfxDisplayMode& b) {
    if (a.Width != b.Width) return a.Width < b.Width;
    if (a.Height != b.Height) return a.Height < b.Height;
    return a.Format > b.Format;
  });
}

// The first vertex processing the application accepts, or 0.
uint32_t ChooseBehavior(const SGfxCaps& caps, GfxFormat format, const CheckDeviceFn& checkDevice) {
  // An empty checkDevice accepts every combination.
  auto accepts = [&](uint32_t behavior) { return !checkDevice || checkDevice(caps, behavior, format); };
  if (caps.DevCaps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT) {
    if ((caps.DevCaps & GFX_DEVCAPS_PUREDEVICE) &&
        accepts(GFX_CREATE_HARDWARE_VERTEXPROCESSING | GFX_CREATE_PUREDEVICE))
      return GFX_CREATE_HARDWARE_VERTEXPROCESSING | GFX_CREATE_PUREDEVICE;
    if (accepts(GFX_CREATE_HARDWARE_VERTEXPROCESSING)) return GFX_CREATE_HARDWARE_VERTEXPROCESSING;
    if (accepts(GFX_CREATE_MIXED_VERTEXPROCESSING)) return GFX_CREATE_MIXED_VERTEXPROCESSING;
  }
  // Also reached when the device has hardware transform and lighting but the application refused
  // each of those variants.
  if (accepts(GFX_CREATE_SOFTWARE_VERTEXPROCESSING)) return GFX_CREATE_SOFTWARE_VERTEXPROCESSING;
  return 0;
}

}  // namespace

bool CDeviceList::BuildDevice(IGfxSystem& system, SD3DAdapterInfo& adapter, GfxDevType type,
                              const std::vector<GfxFormat>& formats, const std::vector<SGfxDisplayMode>& modes,
                              const SDeviceRequirements& req, const CheckDeviceFn& checkDevice) {
  SD3DDeviceInfo device;
  device.type = type;
  if (GfxFailed(system.GetDeviceCaps(adapter.ordinal, type, &device.caps))) return false;
  const bool hal = type == GFX_DEVTYPE_HAL;
  const bool rendersWindowed = (device.caps.Caps2 & GFX_CAPS2_CANRENDERWINDOWED) != 0;

  struct SAccepted {
    GfxFormat format;
    uint32_t behavior;
    GfxFormat depth;
  };
  std::vector<SAccepted> accepted;
  for (size_t f = 0; f < formats.size(); ++f) {
    GfxFormat format = formats[f];
    if (GfxFailed(system.CheckDeviceType(adapter.ordinal, type, format, format, false))) continue;
    // These flags are set before vertex processing and depth are tested, so they record what the
    // hardware offers even if the format is rejected below. They add up over all adapters and are
    // cleared only in Build.
    if (hal) {
      m_halExists = true;
      if (rendersWindowed) {
        m_halWindowed = true;
        if (f == 0) m_halDesktop = true;
      }
    }
    uint32_t behavior = ChooseBehavior(device.caps, format, checkDevice);
    if (behavior == 0) continue;
    GfxFormat depth = GFX_FMT_UNKNOWN;
    // With a minimum of 16 depth and 8 stencil bits, the 32-bit try finds nothing because D32 has
    // no stencil, and the 24-bit try then yields D24S8 if supported. If both tries fail, the plain
    // minimum is used below.
    if (req.useMaxDepthBits) {
      for (uint32_t bits : {32u, 24u}) {
        if (bits < req.minDepthBits) continue;
        depth = FindDepthFormat(system, adapter.ordinal, type, format, bits, req.minStencilBits);
        if (depth != GFX_FMT_UNKNOWN) break;
      }
    }
    if (depth == GFX_FMT_UNKNOWN)
      depth = FindDepthFormat(system, adapter.ordinal, type, format, req.minDepthBits, req.minStencilBits);
    if (depth == GFX_FMT_UNKNOWN) continue;
    accepted.push_back({format, behavior, depth});
  }

  for (const SGfxDisplayMode& m : modes) {
    if (device.modes.size() >= kMaxModesPerDevice) break;
    auto it = std::find_if(accepted.begin(), accepted.end(), [&](const SAccepted& a) { return a.format == m.Format; });
    if (it == accepted.end()) continue;
    device.modes.push_back({m.Width, m.Height, m.Format, it->behavior, it->depth});
  }
  // A device without a full-screen mode is dropped even if it could run in a window. Every stored
  // device therefore has a mode 0, which CurrentMode needs in order to index safely.
  if (device.modes.empty()) return false;
  if (hal) m_halHasModes = true;

  for (size_t i = 0; i < device.modes.size(); ++i) {
    const SD3DModeInfo& m = device.modes[i];
    if (m.width == 640 && m.height == 480 && FormatBits(m.format) == 16) {
      device.currentMode = uint32_t(i);
      break;
    }
  }
  // Looks at the accepted formats rather than the modes, so the desktop format counts even when no
  // full-screen mode uses it.
  bool desktopAccepted = !formats.empty() && std::any_of(accepted.begin(), accepted.end(), [&](const SAccepted& a) {
    return a.format == formats[0];
  });
  device.canDoWindowed = desktopAccepted && rendersWindowed;
  device.startWindowed = device.canDoWindowed;
  adapter.devices.push_back(std::move(device));
  return true;
}

GfxResult CDeviceList::Build(IGfxSystem& system, const SDeviceRequirements& req, const CheckDeviceFn& checkDevice) {
  m_adapters.clear();
  m_currentAdapter = 0;
  m_halExists = m_halHasModes = m_halWindowed = m_halDesktop = false;
  uint32_t count = system.GetAdapterCount();
  for (uint32_t a = 0; a < count; ++a) {
    SD3DAdapterInfo adapter;
    adapter.ordinal = a;
    // An unreadable identifier is just left blank, whereas an unreadable desktop mode skips the
    // adapter, since its format is needed for all that follows.
    if (GfxFailed(system.GetAdapterIdentifier(a, GFX_ENUM_NO_WHQL_LEVEL, &adapter.identifier)))
      adapter.identifier = SGfxAdapterIdentifier{};
    if (GfxFailed(system.GetAdapterDisplayMode(a, &adapter.desktopMode))) continue;
    std::vector<SGfxDisplayMode> modes;
    std::vector<GfxFormat> formats;
    CollectModes(system, a, adapter.desktopMode.Format, &modes, &formats);
    // Hardware comes before reference so that ChooseInitialDevice, which takes the first fitting
    // device, prefers it within an adapter.
    for (GfxDevType type : {GFX_DEVTYPE_HAL, GFX_DEVTYPE_REF}) {
      if (adapter.devices.size() >= kMaxDevicesPerAdapter) break;
      BuildDevice(system, adapter, type, formats, modes, req, checkDevice);
    }
    // Skipped adapters leave no gap, so an index into m_adapters can differ from the ordinal. If
    // system adapter 0 has no usable device, adapter 1 is stored at index 0.
    if (!adapter.devices.empty()) m_adapters.push_back(std::move(adapter));
  }
  return m_adapters.empty() ? D3DAPPERR_NOCOMPATIBLEDEVICES : GFX_OK;
}

GfxResult CDeviceList::ChooseInitialDevice(uint32_t preferredAdapter, bool fullScreen, GfxResult* referenceWarning) {
  if (referenceWarning) *referenceWarning = GFX_OK;
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < m_adapters.size(); ++i)
    if (m_adapters[i].ordinal == preferredAdapter) order.push_back(i);
  // The preferred adapter is listed a second time here. That is harmless, because the second visit
  // is reached only if none of its devices fitted the first time.
  for (uint32_t i = 0; i < m_adapters.size(); ++i) order.push_back(i);

  for (uint32_t a : order) {
    SD3DAdapterInfo& adapter = m_adapters[a];
    for (uint32_t d = 0; d < adapter.devices.size(); ++d) {
      const SD3DDeviceInfo& device = adapter.devices[d];
      if (!fullScreen && !device.startWindowed) continue;
      m_currentAdapter = a;
      adapter.currentDevice = d;
      m_windowed = fullScreen ? false : device.startWindowed;
      if (device.type == GFX_DEVTYPE_REF && referenceWarning) {
        // The tests run from the broadest lack to the narrowest, and the first flag that is false
        // names the reason. Hardware that has modes and renders into windows, but not in the
        // desktop format, gives D3DAPPERR_NODESKTOPHAL.
        if (!m_halExists)
          *referenceWarning = D3DAPPERR_NOHARDWAREDEVICE;
        else if (!m_halHasModes)
          *referenceWarning = D3DAPPERR_HALNOTCOMPATIBLE;
        else if (!m_halWindowed)
          *referenceWarning = D3DAPPERR_NOWINDOWEDHAL;
        else if (!m_halDesktop)
          *referenceWarning = D3DAPPERR_NODESKTOPHAL;
        else
          *referenceWarning = D3DAPPERR_NOHALTHISMODE;
      }
      return GFX_OK;
    }
  }
  return D3DAPPERR_NOWINDOWABLEDEVICES;
}

GfxFormat CDeviceList::FindFullScreenMode(uint32_t* width, uint32_t* height, uint32_t* bits) {
  if (m_adapters.empty()) return GFX_FMT_UNKNOWN;
  SD3DDeviceInfo& device = CurrentDevice();
  if (device.modes.empty()) return GFX_FMT_UNKNOWN;
  for (size_t i = 0; i < device.modes.size(); ++i) {
    const SD3DModeInfo& m = device.modes[i];
    // Compares colour bits, not the format itself, so of two 16-bit formats at the same size the
    // one sorted first wins.
    if (m.width == *width && m.height == *height && FormatBits(m.format) == *bits) {
      device.currentMode = uint32_t(i);
      return m.format;
    }
  }
  // The caller's request is overwritten so that it agrees with the mode now current. Asking for
  // 1600 x 1200 x 32 on a device lacking it may come back as 640 x 480 x 16.
  device.currentMode = 0;
  const SD3DModeInfo& first = device.modes[0];
  *width = first.width;
  *height = first.height;
  *bits = FormatBits(first.format);
  return first.format;
}

bool CDeviceList::DesktopModeUsable() const {
  if (m_adapters.empty()) return false;
  const SGfxDisplayMode& desktop = CurrentAdapter().desktopMode;
  // A desktop 640 wide passes without its height or colour bits being looked up.
  if (desktop.Width == 640) return true;
  if (FormatBits(desktop.Format) == 0) return false;  // a 24-bit or palette desktop is never a mode of ours
  const auto& modes = CurrentDevice().modes;
  return std::any_of(modes.begin(), modes.end(), [&](const SD3DModeInfo& m) {
    return m.width == desktop.Width && m.height == desktop.Height && FormatBits(m.format) == FormatBits(desktop.Format);
  });
}

bool CDeviceList::SelectDevice(uint32_t adapterIndex, uint32_t deviceIndex) {
  // Both indices are checked before either is stored, so a refused call leaves the selection as it
  // was. The windowed setting is not touched and must be set separately.
  if (adapterIndex >= m_adapters.size() || deviceIndex >= m_adapters[adapterIndex].devices.size()) return false;
  m_currentAdapter = adapterIndex;
  m_adapters[adapterIndex].currentDevice = deviceIndex;
  return true;
}

int CDeviceList::FindDevice(GfxDevType type) const {
  // CurrentAdapter would index an empty vector here.
  if (m_adapters.empty()) return -1;
  const auto& devices = CurrentAdapter().devices;
  for (size_t i = 0; i < devices.size(); ++i)
    if (devices[i].type == type) return int(i);
  return -1;
}
