/*
 * Owns the window, the message loop and the frame cycle of a Direct3D 8 program. WindowProc finds
 * the one application object through g_application and passes its window's messages to
 * HandleMessage. Frames start in RunLoop when no render timer runs, or at WM_TIMER when one does,
 * and both ways go through DrawFrame, which asks the device layer, advances time, draws and
 * presents. The device layer calls back through CHost for window size, style and device resources.
 * CreateWindowAndDevice has to succeed before RunLoop; WM_DESTROY tears things down and ends the
 * loop.
 */
#include "app/framework/VRApplication_win.h"

#include "app/framework/BackBufferPixels.h"

#include <windowsx.h>

#include <vector>

#include "app/device/DeviceFormats.h"
#include "app/framework/FrameStep.h"
#include "app/framework/FrameworkShutdown.h"
#include "app/framework/PowerWatch_win.h"
#include "app/framework/ScreenSaverRules.h"
#include "package/texture/CursorSurface.h"
#include "package/texture/IconSurface_win.h"
#include "platform/gfx/win32/D3D8System.h"

// ScreenSaverRules.h spells these codes out without windows.h; a value that differs from the
// system headers stops the build here.
static_assert(SYSCMD_SIZE == SC_SIZE && SYSCMD_MOVE == SC_MOVE && SYSCMD_MAXIMIZE == SC_MAXIMIZE);
static_assert(SYSCMD_NEXTWINDOW == SC_NEXTWINDOW && SYSCMD_PREVWINDOW == SC_PREVWINDOW);
static_assert(SYSCMD_CLOSE == SC_CLOSE && SYSCMD_KEYMENU == SC_KEYMENU);
static_assert(SYSCMD_SCREENSAVE == SC_SCREENSAVE && SYSCMD_MONITORPOWER == SC_MONITORPOWER);
static_assert(POWER_QUERYSUSPEND == PBT_APMQUERYSUSPEND && POWER_SUSPEND == PBT_APMSUSPEND);
static_assert(POWER_RESUMESUSPEND == PBT_APMRESUMESUSPEND);

namespace {

// The one application object of the process; the window procedure forwards to it.
CVRApplication* g_application = nullptr;

}  // namespace

// The device layer's view of the framework.
class CVRApplication::CHost final : public IDeviceHost {
 public:
  explicit CHost(CVRApplication& app) : m_app(app) {}

  GfxResult LoadDeviceResources() override { return m_app.LoadDeviceResources(); }
  GfxResult RestoreDeviceResources() override { return m_app.RestoreDeviceResources(); }
  void LoseDeviceResources() override { m_app.LoseDeviceResources(); }
  void UnloadDeviceResources() override {
    m_app.UnloadDeviceResources();
    m_app.m_cursorImage.Reset();  // holds the device
  }
  GfxWindow DeviceWindow() override { return m_app.m_window; }
  void GetClientSize(uint32_t* width, uint32_t* height) override {
    // Views presented one by one take their size from the views' extent, not from the window that
    // spans the monitors.
    if (PresentsViewByView(m_app.m_span)) {
      const SPixelRect extent = ViewExtent(m_app.m_span);
      *width = uint32_t(extent.Width());
      *height = uint32_t(extent.Height());
      return;
    }
    // A minimised window has an empty client area; each side is raised to at least 1, so 0 x 0 is
    // reported as 1 x 1.
    SIZE s = m_app.ClientSize();
    *width = uint32_t(s.cx > 0 ? s.cx : 1);
    *height = uint32_t(s.cy > 0 ? s.cy : 1);
  }
  void SetWindowStyle(bool fullScreen) override { m_app.ApplyWindowStyle(fullScreen); }
  void PlaceWindow() override { m_app.PlaceWindowAtSavedRect(); }
  void DeviceCreated(IGfxDevice&, GfxFormat) override {}
  GfxResult DeviceFormats(IGfxDevice& device, GfxFormat adapterFormat) override {
    // The format callback is optional: unset, it counts as success.
    return m_app.m_deviceFormats ? m_app.m_deviceFormats(device, adapterFormat) : GFX_OK;
  }
  void DeviceReset(bool fullScreen) override {
    m_app.SetCursorShown(m_app.m_showCursorFullScreen);
    if (fullScreen && m_app.m_clipCursorFullScreen) {
      RECT r;
      GetWindowRect(m_app.m_window, &r);
      ClipCursor(&r);
    } else {
      // The cursor clip belongs to the whole system, so one left from full screen would go on
      // confining the pointer in a window.
      ClipCursor(nullptr);
    }
    // With the scene stopped, nothing would ask for a new picture after the reset. The flag
    // requests one step from DrawFrame, which clears it after that step.
    if (!m_app.m_frameMoving) {
      m_app.m_singleStep = true;
      m_app.m_timer.StopTime();
      m_app.m_timer.StartTime();
    }
  }
  void DeviceReady() override { m_app.m_timer.StartTime(); }

 private:
  CVRApplication& m_app;
};

CVRApplication::CVRApplication() : m_timer(AppFrameTimer()), m_host(std::make_unique<CHost>(*this)) {
  // Set before any window exists, because WindowProc already needs the object for messages sent
  // during window creation.
  g_application = this;
}

// The layer was built on a reference to the system, so it goes first. COM is closed last, and just
// when this object opened it.
CVRApplication::~CVRApplication() {
  m_layer.reset();
  m_system.Reset();
  if (g_application == this) g_application = nullptr;
  if (m_comInitialised) CoUninitialize();
}

// Slot 0.
GfxResult CVRApplication::ReleaseDevice() { return m_layer ? m_layer->ReleaseDevice() : GFX_OK; }
// Slot 1.
GfxResult CVRApplication::CreateDevice() { return m_layer ? m_layer->CreateDevice() : D3DAPPERR_NODIRECT3D; }
// Slot 2: the framework has no fallback of its own.
GfxResult CVRApplication::OnOutOfVideoMemory() { return GFX_E_OUTOFVIDEOMEMORY; }
// Slot 3.
GfxResult CVRApplication::ResetDevice(bool first) { return m_layer ? m_layer->ResetDevice(first) : GFX_E_INVALIDCALL; }

// Slot 4.
void CVRApplication::DrawFrame() {
  // ReportError's message box runs its own message loop, so a timer tick can arrive here while the
  // box is up; the flag keeps it from drawing.
  if (!m_layer || m_reportingError) return;
  bool draw = false;
  if (GfxFailed(m_layer->PrepareFrame(&draw))) {
    ReportError(D3DAPPERR_RESIZEFAILED, ERRKIND_FATAL);
    return;
  }
  if (!draw) return;  // lost, or just reset
  m_timer.UpdateTime();
  // A skipped frame returns before rendering and presenting, so it is not counted. Of the
  // remaining results, FRAME_STEP_RENDER moves the scene on before it is drawn, and while the
  // scene is stopped that uses up the single step.
  const EFrameStep step = DecideFrameStep(m_frameMoving, m_singleStep, m_timer.Elapsed());
  if (step == FRAME_SKIP) return;
  if (step == FRAME_STEP_RENDER) {
    StepScene();
    if (!m_frameMoving) m_singleStep = false;
  }
  RenderScene();
  PresentFrame();
  ++m_framesPresented;
  m_timer.CountFrame();
}

// Slot 5.
void CVRApplication::Shutdown() {
  class CShutdownHost final : public IFrameworkShutdownHost {
   public:
    explicit CShutdownHost(CVRApplication& app) : m_app(app) {}
    GfxResult ReleaseDevice() override { return m_app.ReleaseDevice(); }
    // An id of 0 kills the running timer and starts none.
    void StopRenderTimer() override { m_app.SetRenderTimer(0, 0); }
    void FreeCursorClip() override { ClipCursor(nullptr); }
    void ReportError(GfxResult code, EErrorKind kind) override { m_app.ReportError(code, kind); }

   private:
    CVRApplication& m_app;
  };
  // The window is being destroyed: a fatal report shows its box but must not close it again.
  m_destroying = true;
  CShutdownHost host(*this);
  RunFrameworkShutdown(host);
}

// Slots 6-15: the framework accepts every device and has no scene.
bool CVRApplication::CheckDevice(const SGfxCaps&, uint32_t, GfxFormat) { return true; }
GfxResult CVRApplication::InitScene() { return GFX_OK; }
GfxResult CVRApplication::LoadDeviceResources() { return GFX_OK; }
void CVRApplication::UnloadDeviceResources() {}
GfxResult CVRApplication::RestoreDeviceResources() { return GFX_OK; }
void CVRApplication::LoseDeviceResources() {}
void CVRApplication::StepScene() {}
void CVRApplication::RenderScene() {}
void CVRApplication::OnCommand(uint32_t) {}
void CVRApplication::OnMenuOpen() {}

// Slot 17.
GfxResult CVRApplication::CreateWindowAndDevice(HINSTANCE instance) {
  m_instance = instance;
  // COM for the window thread, once: the music player's filter graphs live on it.
  if (!m_comInitialised) m_comInitialised = SUCCEEDED(CoInitialize(nullptr));
  // Returns 0 on failure; HandleMessage tests for that before comparing, as 0 is also the number
  // of WM_NULL.
  m_frameCountMessage = RegisterWindowMessageA(kFrameCountMessageName);
  if (!m_window) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = m_iconId ? LoadIconA(instance, MAKEINTRESOURCEA(m_iconId)) : nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = m_className.c_str();
    // A class left registered by an earlier call is reused, not treated as a failure.
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return D3DAPPERR_NOWINDOW;
    if (m_style == 0) m_style = WS_OVERLAPPEDWINDOW;
    HMENU menu = m_menuId ? LoadMenuA(instance, MAKEINTRESOURCEA(m_menuId)) : nullptr;
    // The configured size is that of the client area; the rectangle is grown by the borders,
    // caption and menu bar to get the outer size that CreateWindowExA expects.
    RECT outer = {0, 0, m_clientWidth, m_clientHeight};
    AdjustWindowRect(&outer, m_style, menu != nullptr);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int x = m_createX, y = m_createY;
    if (m_centre) {
      x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    m_window = CreateWindowExA(0, m_className.c_str(), m_title.c_str(), m_style, x, y, width, height, m_parent,
                               menu, instance, nullptr);
    if (!m_window) return D3DAPPERR_NOWINDOW;
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
  }
  if (m_acceleratorId) m_accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(m_acceleratorId));
  // Read back after creation and showing, so it holds what the system really set, WS_VISIBLE
  // included. ApplyWindowStyle returns to this value when full screen or a span ends.
  m_savedStyle = DWORD(GetWindowLongA(m_window, GWL_STYLE));
  RememberWindowRects();

  GfxResult r = CreateD3D8System(m_system.Out());
  // Each step runs only if the one before succeeded, so the first failure falls through to the
  // single report below with its own code.
  if (GfxSucceeded(r)) {
    SGfxDisplayMode desktop{};
    r = ReadDesktopMode(*m_system, &m_adapter, &desktop);
  }
  if (GfxSucceeded(r))
    r = m_list.Build(*m_system, m_requirements,
                     [this](const SGfxCaps& caps, uint32_t behavior, GfxFormat format) {
                       return CheckDevice(caps, behavior, format);
                     });
  GfxResult referenceWarning = GFX_OK;
  if (GfxSucceeded(r)) r = m_list.ChooseInitialDevice(m_adapter, m_startFullScreen, &referenceWarning);
  if (GfxFailed(r)) {
    ReportError(r, ERRKIND_FATAL);
    return r;
  }
  // Falling back to the reference device is a warning: it is shown and start-up goes on.
  if (referenceWarning != GFX_OK) ReportError(referenceWarning, ERRKIND_SWITCHED_TO_REF);
  m_layer = std::make_unique<CDeviceLayer>(*m_system, m_list, *m_host);
  // Has to be known before CreateDevice, because PresentFrame later reads the back buffer's pixels
  // in this mode.
  m_layer->SetLockableBackBuffer(m_readBackFrames);
  m_layer->SetPresentByRegion(PresentsViewByView(m_span));

  r = InitScene();
  if (GfxFailed(r)) {
    ReportError(r, ERRKIND_FATAL);
    return r;
  }
  if (m_startFullScreen && m_list.FindFullScreenMode(&m_fullWidth, &m_fullHeight, &m_fullBits) == GFX_FMT_UNKNOWN) {
    ReportError(D3DAPPERR_NOHALTHISMODE, ERRKIND_FATAL);
    return D3DAPPERR_NOHALTHISMODE;
  }
  r = CreateDevice();
  // A derived class may override this slot and recover by other means; the framework's own version
  // hands the same error back, which then ends the start.
  if (r == GFX_E_OUTOFVIDEOMEMORY) r = OnOutOfVideoMemory();
  if (GfxFailed(r)) {
    // Dropped before the report, since the message box and the closing that follows still dispatch
    // messages. Without a layer DrawFrame returns at once and ReleaseDevice answers GFX_OK.
    m_layer.reset();
    m_system.Reset();
    ReportError(r, ERRKIND_FATAL);
    return r;
  }
  // The preview's device window is hidden and its frames come from the dialog's timer: no notices.
  if (!m_frameTarget) StartPowerWatch(m_window, [this](bool seen) { OnSeenChanged(seen); });
  // Comes after StartPowerWatch, as SetRenderTimer at once takes a power decision and paces the
  // timer by it. With an interval of 0 no timer is set and RunLoop draws when idle.
  if (m_renderTimerMs) SetRenderTimer(kRenderTimerId, m_renderTimerMs);
  return GFX_OK;
}

// Slot 18.
int CVRApplication::RunLoop() {
  MSG message = {};
  // Fills the message without removing it, so that the loop test has something real to look at if
  // a message is already waiting.
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  while (message.message != WM_QUIT) {
    bool got;
    // With a render timer, or while another application is active, the thread sleeps in
    // GetMessageA; frames then come from WM_TIMER, if at all.
    if (m_renderTimer == 0 && m_active) {
      got = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0;
      if (!got) {
        // Idle: draw unless nobody can see it, and on battery no sooner than the capped pace. Either
        // way the wait is on the queue, so a message ends it at once.
        if (const DWORD waitMs = IdleWaitBeforeFrame(m_window, !m_visible)) {
          // MWMO_INPUTAVAILABLE also ends the wait for input that an earlier peek has seen but not
          // removed; otherwise such input could sit there for the whole wait. The loop then peeks
          // again before it thinks of drawing.
          MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
          continue;
        }
      }
    } else {
      // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both make this false; the message
      // number tells them apart.
      got = GetMessageA(&message, nullptr, 0, 0) > 0;
      if (!got && message.message != WM_QUIT) break;  // the queue is gone
    }
    if (got) {
      if (message.message == WM_QUIT) break;
      // A keystroke that matches an accelerator has already been turned into a command and must
      // not be dispatched a second time.
      if (!m_accelerators || !TranslateAcceleratorA(m_window, m_accelerators, &message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    } else if (Ready() && m_visible) {
      DrawFrame();
    }
  }
  return int(message.wParam);
}

// Slot 19.
void CVRApplication::SetPaused(bool on) { m_pause.SetPaused(on, m_frameMoving, m_timer); }

// Slot 20.
LRESULT CVRApplication::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_frameCountMessage != 0 && message == m_frameCountMessage) return LRESULT(m_framesPresented);
  switch (message) {
    case WM_DESTROY:
      // The notices are ended while the window handle still exists, then the device goes, and the
      // quit message ends RunLoop last.
      StopPowerWatch();
      Shutdown();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE: {
      // The system sends WM_EXITSIZEMOVE after dragging, not after maximising or restoring, so it
      // is posted here to reach the same resize code once this size change is finished. The test
      // needs the old m_maximised, which is why that is updated afterwards.
      if (wParam == SIZE_MAXIMIZED || (wParam == SIZE_RESTORED && m_maximised)) PostMessageA(window, WM_EXITSIZEMOVE, 0, 0);
      m_maximised = wParam == SIZE_MAXIMIZED;
      const bool wasVisible = m_visible;
      m_visible = wParam != SIZE_MINIMIZED && wParam != SIZE_MAXHIDE;
      // A minimised full-screen window must not go on confining the pointer.
      if (wasVisible && !m_visible && FullScreen() && m_clipCursorFullScreen) ClipCursor(nullptr);
      // Forced, so that hiding or showing takes effect now and not at the next regular look.
      RefreshPower(window, !m_visible, true);
      PaceRenderTimer(window, m_renderTimer);
      break;
    }
    case WM_PAINT:
      // Repaints a window whose device exists but is not ready, when DrawFrame is not being
      // called. The break matters: DefWindowProcA validates the area, without which WM_PAINT would
      // keep coming.
      if (Device() && !FullScreen() && !Ready()) PaintFrame();
      break;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_ACTIVATEAPP:
      m_active = wParam != 0;
      break;
    case WM_SETCURSOR:
      if (FullScreen() && Device()) {
        // Full screen shows the device's cursor instead of the system's; TRUE stops DefWindowProcA
        // from setting the class cursor again.
        SetCursor(nullptr);
        Device()->ShowCursor(m_showCursorFullScreen);
        return TRUE;
      }
      break;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = m_minTrackSize;
      return 0;
    case WM_CONTEXTMENU:
      if (!FullScreen() && m_menuId) {
        HMENU menu = LoadMenuA(m_instance, MAKEINTRESOURCEA(m_menuId));
        if (menu) {
          TrackPopupMenuEx(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), window,
                           nullptr);
          DestroyMenu(menu);
        }
      }
      return 0;
    case WM_INITMENUPOPUP:
      OnMenuOpen();
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_SYSCOMMAND:
      // Returning here keeps the command from DefWindowProcA, which would carry it out.
      if (FrameworkSwallowsSysCommand(uint32_t(wParam), CoversScreen())) return 1;
      break;
    case WM_NCHITTEST:
      // Calling every point client area leaves no border or caption to drag.
      if (CoversScreen()) return HTCLIENT;
      break;
    case WM_TIMER:
      if (wParam == m_renderTimer && m_renderTimer != 0) {
        // Whether anyone can see the picture is judged by the window that receives the frames,
        // which is the frame target when one is set. The timer is paced after the frame, from the
        // decision just taken.
        const SPowerDecision& d = RefreshPower(m_frameTarget ? m_frameTarget : window, !m_visible, false);
        if (d.draw && Ready() && m_visible) DrawFrame();
        PaceRenderTimer(window, m_renderTimer);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      // These macros keep the sign; LOWORD would turn -5 into 65531.
      m_lastMouse = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (FullScreen() && Device()) {
        // At the mouse's own place, so that the system pointer ends up where the program has it.
        if (m_dropSystemCursor) DropDeviceSystemCursor(m_lastMouse);
        m_dropSystemCursor = false;
        Device()->SetCursorPosition(m_lastMouse.x, m_lastMouse.y, 0);
      }
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      // Menus and window dragging run a message loop of the system's own, during which RunLoop
      // gets no turn to draw when idle.
      SetPaused(true);
      break;
    case WM_EXITMENULOOP:
      SetPaused(false);
      break;
    case WM_EXITSIZEMOVE:
      SetPaused(false);
      if (m_visible && !FullScreen() && m_layer) {
        // Stored before Resize, because the device layer can ask the host to place the window,
        // which uses this rectangle. An empty client area is not passed on.
        RememberWindowRects();
        SIZE s = ClientSize();
        if (s.cx > 0 && s.cy > 0 && GfxFailed(m_layer->Resize(uint32_t(s.cx), uint32_t(s.cy))))
          ReportError(D3DAPPERR_RESIZEFAILED, ERRKIND_FATAL);
      }
      break;
    case WM_POWERBROADCAST:
      if (HandlePowerNotice(window, message, wParam, lParam, !m_visible, m_renderTimer)) return TRUE;
      // Reached when the power watch did not take the notice; the suspend query and the resume
      // notice still need their answer.
      if (FrameworkAnswersPowerEvent(uint32_t(wParam))) return TRUE;
      break;
    case kSessionChangeMessage:
      HandlePowerNotice(window, message, wParam, lParam, !m_visible, m_renderTimer);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Other windows of the same class get default handling, as does any message that arrives when no
// application object exists.
LRESULT CALLBACK CVRApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CVRApplication* app = g_application;
  if (!app) return DefWindowProcA(window, message, wParam, lParam);
  if (!app->m_window) app->m_window = window;  // messages during CreateWindowEx
  if (window != app->m_window) return DefWindowProcA(window, message, wParam, lParam);
  return app->HandleMessage(window, message, wParam, lParam);
}

// Drawing is blocked while the box is open. A fatal message then closes the window by
// SendMessageA, so WM_CLOSE and the teardown have run before this returns; during Shutdown
// m_destroying prevents that second close. The box takes the window's text as its title, or
// m_title when there is none.
void CVRApplication::ReportError(GfxResult code, EErrorKind kind) {
  SErrorMessage message = FrameworkErrorMessage(code, kind, m_errorText);
  if (!ClosesOnFatalError()) message = ForViewThatStaysBlack(message);
  char title[256] = {};
  if (m_window) GetWindowTextA(m_window, title, sizeof title);
  if (!title[0]) lstrcpynA(title, m_title.c_str(), sizeof title);
  m_reportingError = true;
  MessageBoxA(m_window, message.text.c_str(), title, MB_ICONWARNING | MB_OK);
  m_reportingError = false;
  if (message.fatal && !m_destroying && m_window && IsWindow(m_window)) SendMessageA(m_window, WM_CLOSE, 0, 0);
  if (!ClosesOnFatalError() && kind == ERRKIND_FATAL) OnViewFailed();
}

// Replaces the running timer; m_renderTimer holds the id of a live timer or 0, and RunLoop and
// WM_TIMER rely on that. If SetTimer fails for 16 ms, the power watch is told 16 requested and 0
// running, and RunLoop falls back to drawing when idle.
void CVRApplication::SetRenderTimer(UINT_PTR id, UINT milliseconds) {
  if (m_renderTimer && m_window) KillTimer(m_window, m_renderTimer);
  m_renderTimer = 0;
  if (id != 0 && m_window) m_renderTimer = SetTimer(m_window, id, milliseconds, nullptr) ? id : 0;
  NoteRenderTimer(id ? milliseconds : 0, m_renderTimer ? milliseconds : 0);
  if (m_renderTimer) {
    RefreshPower(m_window, !m_visible, true);
    PaceRenderTimer(m_window, m_renderTimer);
  }
}

void CVRApplication::SetCursorShown(bool on) {
  IGfxDevice* device = Device();
  if (!device) return;
  if (on) {
    // Until the scene sets its own images, the class cursor stands in (full screen has no system
    // cursor, and a window hides it over the client area in the screen-saver modes).
    if (!m_cursorImage) {
      // Converted once and kept until the device resources are unloaded, so later calls reuse the
      // image. If the conversion fails, the device's cursor is left as it was.
      CCursorSurface converted;
      POINT hot = {};
      const HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(m_window, GCLP_HCURSOR));
      if (GfxSucceeded(IconToSurface(device, icon, converted, &hot))) {
        m_cursorImage.Share(converted.Surface());
        m_cursorHotSpot = hot;
      }
    }
    if (m_cursorImage) device->SetCursorProperties(uint32_t(m_cursorHotSpot.x), uint32_t(m_cursorHotSpot.y), m_cursorImage.Get());
  } else if (m_layer->EmptyCursor()) {
    // Off means an empty image in place of the old one.
    device->SetCursorProperties(0, 0, m_layer->EmptyCursor());
  }
}

void CVRApplication::DropDeviceSystemCursor(POINT at) {
  IGfxDevice* device = Device();
  RECT clip = {};
  if (!device || !GetClipCursor(&clip)) return;
  // Held at the mouse by a one-pixel clip, the system pointer cannot follow the device cursor far
  // beyond any screen.
  constexpr int32_t kBeyondScreen = 0x7FFF;
  // Right and bottom edges are exclusive: at (100, 50) the clip runs from 100 to 101 and from 50
  // to 51, one pixel. The earlier clip, read above, is put back afterwards.
  const RECT here = {at.x, at.y, at.x + 1, at.y + 1};
  ClipCursor(&here);
  device->SetCursorPosition(kBeyondScreen, kBeyondScreen, 0);
  ClipCursor(&clip);
}

void CVRApplication::PaintFrame() {
  IGfxDevice* device = Device();
  if (!device || m_reportingError) return;
  // Draws the scene as it stands: no step and no clock update, so the timer's frame count is
  // untouched while the presented count goes up.
  RenderScene();
  PresentFrame();
  ++m_framesPresented;
}

void CVRApplication::PresentView(const SMonitorView& view) {
  // Each view is drawn at the back buffer's top left corner and shown at its own place in the
  // window. An area from 1920 to 3840 across and 0 to 1080 down copies from (0, 0, 1920, 1080) to
  // (1920, 0, 3840, 1080).
  const SGfxRect source = {0, 0, view.area.Width(), view.area.Height()};
  const SGfxRect dest = {view.area.left, view.area.top, view.area.right, view.area.bottom};
  Device()->PresentRegion(source, dest);
}

void CVRApplication::PresentFrame() {
  if (PresentsViewByView(m_span)) return;  // every view was shown as it was drawn
  if (!m_readBackFrames) {
    Device()->Present();
    return;
  }
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  // On failure nothing is copied and the target keeps its last picture.
  if (!ReadBackBuffer(*Device(), &pixels, &width, &height)) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = LONG(width);
  info.bmiHeader.biHeight = -LONG(height);  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HWND target = m_frameTarget ? m_frameTarget : m_window;
  HDC dc = GetDC(target);
  // Copied pixel for pixel without scaling. At 32 bits a pixel, rows need no padding, so the
  // vector can be handed over as it is.
  SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(target, dc);
}

GfxResult CVRApplication::SpanMonitors(SMonitorLayout layout) {
  // The layout is stored first, since GetClientSize and the presenting code read it when the layer
  // fits itself to the window. The layer must already exist. m_savedStyle stays untouched, so
  // EndSpan can bring the old style back.
  m_span = std::move(layout);
  m_layer->SetPresentByRegion(PresentsViewByView(m_span));
  SetMenu(m_window, nullptr);
  SetWindowLongA(m_window, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
  const SPixelRect& r = m_span.window;
  // SWP_FRAMECHANGED makes the system recompute the frame for the style just set; without it the
  // old borders could remain.
  SetWindowPos(m_window, HWND_TOPMOST, r.left, r.top, r.Width(), r.Height(), SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  RememberWindowRects();
  return m_layer->FitWindow();
}

GfxResult CVRApplication::EndSpan(const RECT& outer, bool topmost) {
  // Cleared first, so that the size reported from here on is the window's own. Style and menu come
  // back before the placing, as `outer` includes the frame.
  m_span = {};
  m_layer->SetPresentByRegion(false);
  ApplyWindowStyle(false);
  SetWindowPos(m_window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  RememberWindowRects();
  return m_layer->FitWindow();
}

void CVRApplication::RememberWindowRects() {
  GetWindowRect(m_window, &m_windowRect);
  GetClientRect(m_window, &m_clientRect);
  POINT corner = {0, 0};
  ClientToScreen(m_window, &corner);
  // GetClientRect starts at (0, 0); the shift turns it into screen coordinates. A client area of
  // 800 x 600 with its corner at (108, 131) becomes (108, 131, 908, 731).
  OffsetRect(&m_clientRect, corner.x, corner.y);
}

void CVRApplication::PlaceWindowAtSavedRect() {
  const RECT& r = m_windowRect;
  // A device window whose frames are copied elsewhere stays hidden.
  const UINT show = m_frameTarget ? 0 : SWP_SHOWWINDOW;
  if (m_savedStyle & WS_CHILD) {
    POINT corner = {r.left, r.top};
    // The saved rectangle is in screen coordinates, but a child is placed relative to its parent's
    // client area: saved left 500 with the parent's client area starting at 400 gives 100.
    ScreenToClient(GetParent(m_window), &corner);
    SetWindowPos(m_window, nullptr, corner.x, corner.y, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | show);
  } else {
    // A saver over several monitors stays above everything, as a full-screen one does.
    SetWindowPos(m_window, Spanning() ? HWND_TOPMOST : HWND_NOTOPMOST, r.left, r.top, r.right - r.left,
                 r.bottom - r.top, show | SWP_NOACTIVATE);
  }
}

void CVRApplication::ApplyWindowStyle(bool fullScreen) {
  const DWORD style = fullScreen ? DWORD(WS_POPUP | WS_VISIBLE | WS_SYSMENU) : m_savedStyle;
  // An unchanged style is left alone, which spares a needless frame change. The zero position and
  // size below are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  if (DWORD(GetWindowLongA(m_window, GWL_STYLE)) != style) {
    SetWindowLongA(m_window, GWL_STYLE, LONG(style));
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (fullScreen) {
    SetMenu(m_window, nullptr);
    // Cover the screen in the mode's size; the device then owns it.
    if (!m_list.Empty() && !m_list.CurrentDevice().modes.empty()) {
      const SD3DModeInfo& mode = m_list.CurrentMode();
      SetWindowPos(m_window, HWND_TOPMOST, 0, 0, int(mode.width), int(mode.height), SWP_NOACTIVATE);
    }
  } else if (m_menuId && !(m_savedStyle & WS_CHILD) && !GetMenu(m_window)) {
    // Loaded again because full screen and SpanMonitors take the menu off; the test above leaves
    // child windows and an existing menu alone.
    SetMenu(m_window, LoadMenuA(m_instance, MAKEINTRESOURCEA(m_menuId)));
  }
}

SIZE CVRApplication::ClientSize() const {
  // Starts as zeros, so a failed query gives 0 x 0, which GetClientSize raises to 1 x 1 and the
  // resize code ignores.
  RECT r = {};
  GetClientRect(m_window, &r);
  return {r.right - r.left, r.bottom - r.top};
}
