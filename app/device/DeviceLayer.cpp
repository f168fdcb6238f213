/*
 * Creates, resets, switches and releases the graphics device for the adapter, device and mode
 * selected in m_list. The public operations prepare m_params and then go through ResetDevice,
 * which has the host rebuild its resources and records the resulting size and depth. m_ready drops
 * to false before a later reset and becomes true again only after success, so a failed reset
 * leaves it false. SwitchMode alone keeps the old state and tries to return to it.
 */
#include "app/device/DeviceLayer.h"

#include "app/device/DeviceFormats.h"
#include "app/device/FrameworkError.h"

// In a window the mode is picked by the desktop's format, because its depth format and behaviour
// must suit that format; without a match the selected mode serves. The list of modes must not be
// empty, and the reference points into the device list.
const SD3DModeInfo& CDeviceLayer::ModeForParams() const {
  const SD3DDeviceInfo& device = m_list.CurrentDevice();
  if (m_list.Windowed()) {
    GfxFormat desktop = m_list.CurrentAdapter().desktopMode.Format;
    for (const SD3DModeInfo& m : device.modes)
      if (m.format == desktop) return m;
  }
  return device.modes[device.currentMode];
}

// The argument must agree with m_list.Windowed(), which ModeForParams reads for itself. Callers
// that change between window and full screen therefore update the list first.
SGfxPresentParameters CDeviceLayer::ParamsFor(bool windowed) const {
  const SD3DModeInfo& mode = ModeForParams();
  SGfxPresentParameters pp;
  pp.Windowed = windowed ? 1 : 0;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = windowed ? m_list.CurrentDevice().windowedMultiSample : m_list.CurrentDevice().fullScreenMultiSample;
  pp.SwapEffect = GFX_SWAPEFFECT_DISCARD;
  pp.EnableAutoDepthStencil = 1;
  pp.AutoDepthStencilFormat = mode.depthFormat;
  if (m_lockableBackBuffer) {
    // A multisampled back buffer cannot be locked.
    pp.Flags |= GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.MultiSampleType = GFX_MULTISAMPLE_NONE;
  }
  if (windowed && m_presentByRegion) {
    // Only a discarding swap chain may be multisampled.
    pp.SwapEffect = GFX_SWAPEFFECT_COPY;
    pp.MultiSampleType = GFX_MULTISAMPLE_NONE;
  }
  if (windowed) {
    m_host.GetClientSize(&pp.BackBufferWidth, &pp.BackBufferHeight);
    pp.BackBufferFormat = m_list.CurrentAdapter().desktopMode.Format;
    pp.hDeviceWindow = m_host.DeviceWindow();
  } else {
    pp.BackBufferWidth = mode.width;
    pp.BackBufferHeight = mode.height;
    pp.BackBufferFormat = mode.format;
    pp.hDeviceWindow = nullptr;  // full screen uses the focus window
  }
  return pp;
}

GfxResult CDeviceLayer::CreateDevice() {
  // ModeForParams indexes the modes unchecked, so an empty list has to stop here.
  if (m_list.Empty() || m_list.CurrentDevice().modes.empty()) return D3DAPPERR_NOCOMPATIBLEDEVICES;
  const bool windowed = m_list.Windowed();
  m_host.SetWindowStyle(!windowed);
  m_params = ParamsFor(windowed);
  const SD3DModeInfo& mode = ModeForParams();
  CGfxPtr<IGfxDevice> device;
  SGfxPresentParameters pp = m_params;
  GfxResult r = m_system.CreateDevice(m_list.CurrentAdapter().ordinal, m_list.CurrentDevice().type,
                                      m_host.DeviceWindow(), mode.behavior, &pp, device.Out());
  if (GfxFailed(r)) return r;
  // Keeps whatever the call left in pp, since Resize and FitWindow compare new sizes with these
  // values.
  m_params = pp;
  m_device = std::move(device);
  if (GfxFailed(m_device->GetDeviceCaps(&m_caps))) m_caps = m_list.CurrentDevice().caps;
  // A failed empty cursor only means the device cursor cannot be hidden this way.
  if (GfxFailed(m_device->CreateImageSurface(1, 1, GFX_FMT_A8R8G8B8, m_emptyCursor.Out()))) m_emptyCursor.Reset();
  if (m_emptyCursor) {
    SGfxLockedRect lr{};
    if (GfxSucceeded(m_emptyCursor->LockRect(&lr, nullptr, 0))) {
      *static_cast<uint32_t*>(lr.pBits) = 0;  // fully transparent
      m_emptyCursor->UnlockRect();
    }
  }
  m_host.DeviceCreated(*m_device, m_params.BackBufferFormat);
  if (windowed) m_host.PlaceWindow();
  // Does not reset the new device, only loads and restores resources. On failure m_device stays
  // set with m_ready false, so ReleaseDevice can still clean up.
  r = ResetDevice(true);
  if (GfxFailed(r)) return r;
  m_ready = true;
  m_host.DeviceReady();
  return GFX_OK;
}

// With `first` the device is fresh, so the reset is skipped and resources are loaded once.
// Otherwise they are lost, the device is reset and they are restored without loading again.
GfxResult CDeviceLayer::ResetDevice(bool first) {
  if (!m_device) return GFX_E_INVALIDCALL;
  if (!first) {
    // Must precede Reset, which Direct3D refuses while resources in default video memory are still
    // held.
    m_host.LoseDeviceResources();
    // Reset works on a copy, so a failure leaves m_params as the caller set it.
    SGfxPresentParameters pp = m_params;
    GfxResult r = m_device->Reset(&pp);
    if (GfxFailed(r)) return r;
    m_params = pp;
  }
  CGfxPtr<IGfxSurface> back;
  if (GfxSucceeded(m_device->GetBackBuffer(0, back.Out()))) back->GetDesc(&m_backBuffer);
  // The back buffer has the adapter's format: the desktop's in a window, the mode's in full screen.
  if (GfxResult r = m_host.DeviceFormats(*m_device, m_params.BackBufferFormat); GfxFailed(r)) return r;
  if (first) {
    GfxResult r = m_host.LoadDeviceResources();
    if (GfxFailed(r)) return r;
  }
  GfxResult r = m_host.RestoreDeviceResources();
  if (GfxFailed(r)) return r;
  if (m_list.Windowed()) {
    m_width = m_backBuffer.Width;
    m_height = m_backBuffer.Height;
    m_bits = FormatBits(m_backBuffer.Format);
  } else {
    const SD3DModeInfo& mode = m_list.CurrentMode();
    m_width = mode.width;
    m_height = mode.height;
    m_bits = FormatBits(mode.format);
  }
  m_host.DeviceReset(!m_list.Windowed());
  return GFX_OK;
}

// Undoes the set-up in reverse: lose, then unload, then the device itself. Without a device it
// succeeds and does nothing.
GfxResult CDeviceLayer::ReleaseDevice() {
  if (!m_device) return GFX_OK;
  m_ready = false;
  m_host.LoseDeviceResources();
  m_host.UnloadDeviceResources();
  // A surface keeps a reference to its device, so it has to go before the count is checked below.
  m_emptyCursor.Reset();
  // Detached so that the final Release is made by hand and its remaining count can be read.
  IGfxDevice* device = m_device.Detach();
  // Whatever is left over (the program's or the scene's own references) means a leak.
  return device->Release() > 0 ? D3DAPPERR_NONZEROREFCOUNT : GFX_OK;
}

// Allows drawing only when the device is neither lost nor waiting for a reset. The call that
// resets it successfully still leaves *draw false, so drawing resumes with the next call.
GfxResult CDeviceLayer::PrepareFrame(bool* draw) {
  *draw = false;
  if (!m_device) return GFX_OK;
  GfxResult state = m_device->TestCooperativeLevel();
  if (state == GFX_E_DEVICELOST) return GFX_OK;  // another program owns the screen; wait
  if (state == GFX_E_DEVICENOTRESET) {
    if (m_list.Windowed()) {
      // The desktop may have changed its format while the device was lost.
      SD3DAdapterInfo& adapter = m_list.CurrentAdapter();
      SGfxDisplayMode desktop{};
      if (GfxSucceeded(m_system.GetAdapterDisplayMode(adapter.ordinal, &desktop))) {
        adapter.desktopMode = desktop;
        // Changed before ResetDevice, which passes m_params to the device and this format to the
        // host.
        m_params.BackBufferFormat = desktop.Format;
      }
    }
    m_ready = false;
    if (GfxFailed(ResetDevice(false))) return D3DAPPERR_RESIZEFAILED;
    m_ready = true;
    return GFX_OK;
  }
  *draw = true;
  return GFX_OK;
}

GfxResult CDeviceLayer::Resize(uint32_t width, uint32_t height) {
  if (!m_device || !m_list.Windowed()) return GFX_OK;
  // An unchanged size, say 640 x 480 again, must not cost a full reset and resource rebuild.
  if (width == m_params.BackBufferWidth && height == m_params.BackBufferHeight) return GFX_OK;
  m_params.BackBufferWidth = width;
  m_params.BackBufferHeight = height;
  m_ready = false;
  if (GfxFailed(ResetDevice(false))) return D3DAPPERR_RESIZEFAILED;
  m_ready = true;
  return GFX_OK;
}

// Unlike Resize, rebuilds all parameters from the window and the current flags. Comparing
// SwapEffect as well catches a change of m_presentByRegion at an unchanged size.
GfxResult CDeviceLayer::FitWindow() {
  if (!m_device || !m_list.Windowed()) return GFX_OK;
  const SGfxPresentParameters wanted = ParamsFor(true);
  if (wanted.BackBufferWidth == m_params.BackBufferWidth && wanted.BackBufferHeight == m_params.BackBufferHeight &&
      wanted.SwapEffect == m_params.SwapEffect)
    return GFX_OK;
  m_params = wanted;
  m_ready = false;
  if (GfxFailed(ResetDevice(false))) return D3DAPPERR_RESIZEFAILED;
  m_ready = true;
  return GFX_OK;
}

GfxResult CDeviceLayer::SwitchMode(bool windowed, uint32_t width, uint32_t height, uint32_t bits) {
  if (!m_device || !m_ready) return GFX_OK;
  const bool wasWindowed = m_list.Windowed();
  SD3DDeviceInfo& device = m_list.CurrentDevice();
  // Saved before FindFullScreenMode, so that the roll-back can select the old mode again.
  const uint32_t oldMode = device.currentMode;
  if (!windowed) {
    if (!wasWindowed) {
      const SD3DModeInfo& cur = m_list.CurrentMode();
      if (cur.width == width && cur.height == height && FormatBits(cur.format) == bits) return GFX_OK;
    }
    if (m_list.FindFullScreenMode(&width, &height, &bits) == GFX_FMT_UNKNOWN) return D3DAPPERR_NOHALTHISMODE;
  } else {
    if (wasWindowed) return GFX_OK;
    if (!device.canDoWindowed) {
      // Like a switch whose reset failed: the previous parameters stay and the program goes on in
      // full screen. The caller may have restyled the window for the switch, so style it back.
      m_host.SetWindowStyle(true);
      return DEVICE_S_RESTORED;
    }
  }
  const SGfxPresentParameters saved = m_params;
  // Has to come before ParamsFor and ResetDevice, as both consult the list.
  m_list.SetWindowed(windowed);
  m_params = ParamsFor(windowed);
  m_ready = false;
  GfxResult result = GFX_OK;
  if (GfxFailed(ResetDevice(false))) {
    // Back to what worked before.
    m_list.SetWindowed(wasWindowed);
    // The list's window flag, the mode index and the parameters go back together, because the
    // second reset reads all three.
    device.currentMode = oldMode;
    m_params = saved;
    if (GfxFailed(ResetDevice(false))) return D3DAPPERR_RESIZEFAILED;
    result = DEVICE_S_RESTORED;
  }
  // Asks the list rather than `windowed`: after a roll-back the old state is the one in force.
  m_host.SetWindowStyle(!m_list.Windowed());
  if (m_list.Windowed()) m_host.PlaceWindow();
  m_ready = true;
  return result;
}

GfxResult CDeviceLayer::FallBackToReference() {
  // Looked up before anything is released, so a missing reference device leaves the current one
  // running.
  int ref = m_list.FindDevice(GFX_DEVTYPE_REF);
  if (ref < 0) return D3DAPPERR_NOCOMPATIBLEDEVICES;
  ReleaseDevice();
  m_list.SelectDevice(m_list.CurrentAdapterIndex(), uint32_t(ref));
  // Full screen is forced when the reference device cannot run in a window; CreateDevice then
  // builds its parameters from this new selection.
  if (!m_list.CurrentDevice().canDoWindowed) m_list.SetWindowed(false);
  return CreateDevice();
}
