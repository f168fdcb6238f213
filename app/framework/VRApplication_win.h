#pragma once
// CVRApplication: the program's 3D application framework on Win32. It owns the one window, drives the
// device through CDeviceLayer, runs the message loop, keeps the frame timer and the counted pause,
// and handles the messages every 3D program needs. CVRScreenSaver and CAquariumApp derive from it.
//
// Conventions:
// - The virtual operations are declared in slot order (0-20 here, 21-26 in CVRScreenSaver); a derived
//   class overrides a slot and calls the base where the base's work still applies.
// - HandleMessage (slot 20) runs derived first: the aquarium's handling, then the screen-saver
//   layer's, then the framework's; each layer returns its answer or passes the message on by calling
//   its base. The framework's own last resort is DefWindowProc.
// - The window procedure and the loop run on one thread; *ready* is 0 while a reset, a mode switch
//   or a pause is in progress, which keeps the loop and the timer from drawing.
// - Rules that need no window (mode table, 4:3, system commands, device selection) are portable:
//   ModeWindow.h, ScreenSaverRules.h, app/device/.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/device/DeviceLayer.h"
#include "app/device/DeviceList.h"
#include "app/device/FrameworkError.h"
#include "app/framework/FrameTimer.h"
#include "app/framework/MonitorLayout.h"
#include "app/framework/PauseCounter.h"

// Answered by the aquarium window with the number of frames it has presented, so that other programs
// (and tests) can see whether it renders.
constexpr const char* kFrameCountMessageName = "Lumareef Frames Presented";
constexpr UINT_PTR kRenderTimerId = 1;

class CVRApplication {
 public:
  CVRApplication();

  // Slots 0-20.
  virtual GfxResult ReleaseDevice();                                                   //  0
  virtual GfxResult CreateDevice();                                                    //  1
  // Called when creating the device failed for lack of video memory; a success result means "try
  // CreateDevice again".
  virtual GfxResult OnOutOfVideoMemory();                                              //  2
  virtual GfxResult ResetDevice(bool first);                                           //  3
  virtual void DrawFrame();                                                            //  4
  // The window is being destroyed: release the device and stop the render timer.
  virtual void Shutdown();                                                             //  5
  // Accepts a device type with a vertex processing for a display format.
  virtual bool CheckDevice(const SGfxCaps& caps, uint32_t behavior, GfxFormat format); //  6
  virtual GfxResult InitScene();                                                       //  7
  virtual GfxResult LoadDeviceResources();                                             //  8
  virtual void UnloadDeviceResources();                                                //  9
  virtual GfxResult RestoreDeviceResources();                                          // 10
  virtual void LoseDeviceResources();                                                  // 11
  virtual void StepScene();                                                            // 12
  virtual void RenderScene();                                                          // 13
  virtual void OnCommand(uint32_t id);                                                 // 14
  virtual void OnMenuOpen();                                                           // 15
  virtual ~CVRApplication();                                                           // 16
  // Registers the class, creates the window, the 3D object, the device list and the device; 0 or
  // the error (already reported).
  virtual GfxResult CreateWindowAndDevice(HINSTANCE instance);                         // 17
  // The message loop; the quit message's exit code.
  virtual int RunLoop();                                                               // 18
  virtual void SetPaused(bool on);                                                     // 19
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // 20

  CVRApplication(const CVRApplication&) = delete;
  CVRApplication& operator=(const CVRApplication&) = delete;

  // The error box (window title as caption, warning icon); a fatal one closes the window.
  void ReportError(GfxResult code, EErrorKind kind);
  // Whether a fatal error closes the window (the settings dialog's preview does not: the dialog goes
  // on with a black preview, and OnViewFailed is called instead).
  virtual bool ClosesOnFatalError() const { return true; }
  virtual void OnViewFailed() {}
  // Nobody can see the window any more (minimised, covered, locked, display off), or somebody can
  // again: the power rule's drawing decision changed.
  virtual void OnSeenChanged(bool) {}
  // Kills the current render timer; starts a new one when id is not 0.
  void SetRenderTimer(UINT_PTR id, UINT milliseconds);
  // Device cursor on or off (full screen).
  void SetCursorShown(bool on);
  // After a switch from a window to full screen: a device given a 32 x 32 image in the window may
  // have made it a system cursor, which it goes on using in preference to every later image, and
  // which full screen does not draw (Wine's device keeps it across resets). At the next mouse move the device cursor is sent where the
  // system pointer cannot follow, which makes the device give that system cursor up.
  void DropDeviceSystemCursorAtNextMove() { m_dropSystemCursor = true; }

  HWND Window() const { return m_window; }
  IGfxDevice* Device() const { return m_layer ? m_layer->Device() : nullptr; }
  bool FullScreen() const { return m_layer ? !m_layer->Windowed() : m_startFullScreen; }
  // Device created and usable, and no pause running.
  bool Ready() const { return m_layer && m_layer->Ready() && !m_pause.IsPaused(); }
  bool Visible() const { return m_visible; }
  bool Active() const { return m_active; }
  uint32_t FramesPresented() const { return m_framesPresented; }
  CDeviceLayer* Layer() const { return m_layer.get(); }
  CDeviceList& DeviceList() { return m_list; }
  // One window over several monitors (the screen saver with more than one): a windowed device whose
  // back buffer holds every view at its place, or, when the primary does not start the window
  // (PresentsViewByView), one view at a time from its top left corner, shown on its monitor by
  // PresentView. Empty otherwise, and then nothing of it applies.
  bool Spanning() const { return LayoutSpans(m_span); }
  const SMonitorLayout& Span() const { return m_span; }
  // Full screen either way: an exclusive device on one monitor, or one window over several.
  bool CoversScreen() const { return FullScreen() || Spanning(); }

 protected:
  // The window procedure of the class; forwards to the one application object.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Renders and presents one frame without stepping the scene (WM_PAINT while not ready, sizing).
  void PaintFrame();
  // Presents the frame drawn; with m_readBackFrames the program copies it into the window itself.
  void PresentFrame();
  // Spanning view by view: shows the view just drawn (the back buffer's top left, the view's size) on
  // its monitor.
  void PresentView(const SMonitorView& view);
  // A window becomes one pop-up over several monitors, above everything, its device still windowed
  // and fitted to it; and back to the window at `outer` (screen coordinates, the stored style and
  // menu). A failed fit is D3DAPPERR_RESIZEFAILED, as for a sized window.
  GfxResult SpanMonitors(SMonitorLayout layout);
  GfxResult EndSpan(const RECT& outer, bool topmost);
  // The window's rectangles in screen coordinates, as they are now.
  void RememberWindowRects();
  // Places the window at the remembered rectangle (window mode).
  void PlaceWindowAtSavedRect();
  // Sets the window style for full screen or the stored window style.
  void ApplyWindowStyle(bool fullScreen);
  SIZE ClientSize() const;

  // Window set-up, filled before CreateWindowAndDevice (SetupModeWindow of the screen-saver layer).
  std::string m_className = "VR AppWndClass";
  std::string m_title = "VR Application";
  DWORD m_style = 0;
  WORD m_iconId = 0, m_acceleratorId = 0, m_menuId = 0;
  HWND m_parent = nullptr;
  int m_createX = CW_USEDEFAULT, m_createY = CW_USEDEFAULT;  // outer corner
  bool m_centre = true;
  int m_clientWidth = 320, m_clientHeight = 240;
  POINT m_minTrackSize = {100, 100};
  bool m_startFullScreen = false;
  UINT m_renderTimerMs = 0;
  // Device requirements and preferences.
  SDeviceRequirements m_requirements;
  // After each device creation and reset: the texture formats for the adapter format in use (the
  // full-screen mode's or the desktop's); none when empty.
  std::function<GfxResult(IGfxDevice& device, GfxFormat adapterFormat)> m_deviceFormats;
  uint32_t m_adapter = 0;
  // The full-screen mode asked for (InitScene fills it).
  uint32_t m_fullWidth = 640, m_fullHeight = 480, m_fullBits = 16;
  // The application's own error text for the error box ("Failed to load System.vmf").
  std::string m_errorText;
  // Filled before CreateWindowAndDevice when the window spans several monitors (see Spanning).
  SMonitorLayout m_span;

  HINSTANCE m_instance = nullptr;
  HWND m_window = nullptr;
  HACCEL m_accelerators = nullptr;
  DWORD m_savedStyle = 0;
  RECT m_windowRect = {}, m_clientRect = {};
  POINT m_lastMouse = {};
  bool m_visible = true, m_active = true, m_maximised = false;
  bool m_frameMoving = true, m_singleStep = false;
  bool m_showCursorFullScreen = true, m_clipCursorFullScreen = true;
  UINT_PTR m_renderTimer = 0;
  uint32_t m_framesPresented = 0;
  bool m_reportingError = false;  // the error box runs its own loop: no frames meanwhile
  bool m_destroying = false;      // Shutdown runs: the window is already on its way out
  CGfxPtr<IGfxSurface> m_cursorImage;
  POINT m_cursorHotSpot = {};
  bool m_dropSystemCursor = false;
  bool m_comInitialised = false;
  // The frames are read back and drawn into the window with GDI instead of presented (the settings
  // dialog's preview: a 3D device presenting into a dialog's child window is not shown everywhere).
  bool m_readBackFrames = false;
  // Where read-back frames are drawn (m_window when null). The device's own window then stays
  // hidden: a window a 3D device draws into may hide what GDI draws there.
  HWND m_frameTarget = nullptr;

  CGfxPtr<IGfxSystem> m_system;
  CDeviceList m_list;
  std::unique_ptr<CDeviceLayer> m_layer;
  CPauseCounter m_pause;
  CFrameTimer& m_timer;

 private:
  void DropDeviceSystemCursor(POINT at);
  class CHost;
  std::unique_ptr<CHost> m_host;
  UINT m_frameCountMessage = 0;
};
