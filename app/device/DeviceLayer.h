#pragma once
// Creating, resetting, switching and releasing the 3D device for the device list's current choice.
// The window and the scene take part through IDeviceHost, so the whole sequence runs natively over
// the recording system in tests and over Direct3D 8 in the product.
//
// Intended use by CVRApplication (window procedure and loop on one thread):
//   CreateWindowAndDevice: CDeviceList::Build + ChooseInitialDevice (DeviceList.h), InitScene, the
//     full-screen mode search, then layer.CreateDevice(); on GFX_E_OUTOFVIDEOMEMORY the
//     application's OnOutOfVideoMemory may change the request (or FallBackToReference) and call
//     CreateDevice again; any other failure: ReportError(code, ERRKIND_FATAL).
//   DrawFrame: layer.PrepareFrame(&draw); an error there is D3DAPPERR_RESIZEFAILED (fatal); draw
//     false means no frame this time (lost device, or it was just reset).
//   WM_EXITSIZEMOVE: layer.Resize(clientWidth, clientHeight) (D3DAPPERR_RESIZEFAILED is fatal).
//   Key F: layer.SwitchMode(windowed, width, height, bits); DEVICE_S_RESTORED means the switch
//     failed (or a full-screen-only device refused the window) and the previous mode is back.
//   Shutdown or before a password check: layer.ReleaseDevice().
// The layer never shows messages; every failure is returned as one of the framework's codes or the
// device's own result.
#include <cstdint>

#include "app/device/DeviceList.h"
#include "platform/gfx/Gfx.h"

// SwitchMode could not switch and went back to the previous parameters (a success code).
constexpr GfxResult DEVICE_S_RESTORED = 1;

// What the layer needs from the application and its window.
class IDeviceHost {
 public:
  // Scene objects (slots 8-11): Load once after each creation, Restore after each creation and each
  // reset, Lose before each reset and before the release, Unload at the release.
  virtual GfxResult LoadDeviceResources() = 0;
  virtual GfxResult RestoreDeviceResources() = 0;
  virtual void LoseDeviceResources() = 0;
  virtual void UnloadDeviceResources() = 0;
  // The window the device draws into, and its client size.
  virtual GfxWindow DeviceWindow() = 0;
  virtual void GetClientSize(uint32_t* width, uint32_t* height) = 0;
  // Full screen: pop-up, visible, system menu, no menu bar; window: the stored style and menu.
  virtual void SetWindowStyle(bool fullScreen) = 0;
  // Windowed only: back to the saved rectangle, not topmost, shown (a child in its parent's client
  // coordinates).
  virtual void PlaceWindow() = 0;
  // A new device exists (texture manager set-up for it and the back-buffer format).
  virtual void DeviceCreated(IGfxDevice& device, GfxFormat backBufferFormat) = 0;
  // After each creation and each reset, before the scene's Load or Restore: the texture formats the
  // device offers for the adapter format now in use (a full-screen mode's can differ from the
  // desktop's). A failure fails the creation or reset.
  virtual GfxResult DeviceFormats(IGfxDevice& device, GfxFormat adapterFormat) = 0;
  // After each reset: the cursor setting and its clip (full screen) or release (window); with frame
  // moving off, one single step and a stop and start of the frame timer.
  virtual void DeviceReset(bool fullScreen) = 0;
  // Creation finished: the framework is ready and starts the frame timer.
  virtual void DeviceReady() = 0;

 protected:
  ~IDeviceHost() = default;
};

class CDeviceLayer {
 public:
  CDeviceLayer(IGfxSystem& system, CDeviceList& list, IDeviceHost& host) : m_system(system), m_list(list), m_host(host) {}
  ~CDeviceLayer() = default;
  CDeviceLayer(const CDeviceLayer&) = delete;
  CDeviceLayer& operator=(const CDeviceLayer&) = delete;

  // Creates the device for the list's current adapter, device and mode (windowed per the list).
  GfxResult CreateDevice();
  // first: after creation (Load and Restore); otherwise Lose, Reset, Restore.
  GfxResult ResetDevice(bool first);
  // Lose and Unload, then releases the device; D3DAPPERR_NONZEROREFCOUNT when something else still
  // holds it. Nothing happens without a device.
  GfxResult ReleaseDevice();
  // The device test before a frame (see the header comment).
  GfxResult PrepareFrame(bool* draw);
  // A new client size in a window: resets when it differs from the back buffer.
  GfxResult Resize(uint32_t width, uint32_t height);
  // A windowed device's back buffer made again for its window as it is now: the host's client size and
  // how it is shown (SetPresentByRegion). Resets only when either differs from the device's.
  GfxResult FitWindow();
  // Between window and full screen (width, height, bits only for full screen).
  GfxResult SwitchMode(bool windowed, uint32_t width, uint32_t height, uint32_t bits);
  // Releases the device and creates the current adapter's reference device (full screen when it
  // cannot be windowed); D3DAPPERR_NOCOMPATIBLEDEVICES when the adapter has none.
  GfxResult FallBackToReference();

  // Devices made from now on have a back buffer the program can lock and read (a preview drawn by
  // the program itself rather than presented).
  void SetLockableBackBuffer(bool on) { m_lockableBackBuffer = on; }
  // Windowed devices made (or fitted) from now on keep their back buffer when presenting, so that it
  // can be shown piece by piece (one window over several monitors, PresentRegion per monitor).
  void SetPresentByRegion(bool on) { m_presentByRegion = on; }

  IGfxDevice* Device() const { return m_device.Get(); }
  bool Ready() const { return m_ready; }
  bool Windowed() const { return m_list.Windowed(); }
  const SGfxPresentParameters& PresentParameters() const { return m_params; }
  const SGfxSurfaceDesc& BackBufferDesc() const { return m_backBuffer; }
  const SGfxCaps& Caps() const { return m_caps; }
  // The 1 x 1 transparent cursor image (hiding the device cursor).
  IGfxSurface* EmptyCursor() const { return m_emptyCursor.Get(); }
  // What the status line shows: the mode's size and bits in full screen, the back buffer's in a
  // window (bits from its format), and the depth format in use.
  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }
  uint32_t Bits() const { return m_bits; }
  GfxFormat DepthFormat() const { return m_params.AutoDepthStencilFormat; }

 private:
  // The mode whose behaviour and depth format apply: the current one in full screen; in a window
  // the first one of the desktop format (whose depth format was matched against that format).
  const SD3DModeInfo& ModeForParams() const;
  SGfxPresentParameters ParamsFor(bool windowed) const;

  IGfxSystem& m_system;
  CDeviceList& m_list;
  IDeviceHost& m_host;
  CGfxPtr<IGfxDevice> m_device;
  CGfxPtr<IGfxSurface> m_emptyCursor;
  SGfxPresentParameters m_params;
  SGfxSurfaceDesc m_backBuffer{};
  SGfxCaps m_caps{};
  bool m_ready = false;
  bool m_lockableBackBuffer = false;
  bool m_presentByRegion = false;
  uint32_t m_width = 0, m_height = 0, m_bits = 0;
};
