/*
 * Turns the command line into a run mode, shapes the framework's window for it and leads the
 * events that may end a running saver into one exit path. CreateWindowAndDevice must run first: it
 * fills m_run, which the other steps read, and the window fields the base uses. HandleMessage then
 * calls VerifyAndExit, where m_password works through a small host object that can post WM_CLOSE.
 * m_verifyPassword is null unless PreparePasswordCheck found the system's function.
 */
#include "app/framework/VRScreenSaver_win.h"

#include <windowsx.h>

#include "app/framework/Monitors_win.h"
#include "app/framework/PasswordCheck.h"
#include "platform/System.h"

void CVRScreenSaver::Shutdown() {
  CVRApplication::Shutdown();
  SetScreenSaverRunning(false);
  // The function pointer leads into this library, so both are cleared together; a second call then
  // frees nothing.
  if (m_passwordLibrary) FreeLibrary(m_passwordLibrary);
  m_passwordLibrary = nullptr;
  m_verifyPassword = nullptr;
}

GfxResult CVRScreenSaver::CreateWindowAndDevice(HINSTANCE instance) {
  m_run = ParseCommandLine(GetCommandLineA());
  SetupModeWindow();
  // The parent handle is a number from the command line and may name no window.
  if (m_style & WS_CHILD && !IsWindow(m_parent)) return D3DAPPERR_NOWINDOW;  // nothing to draw into
  return CVRApplication::CreateWindowAndDevice(instance);
}

int CVRScreenSaver::RunLoop() {
  ResetMouseMoves();
  return CVRApplication::RunLoop();
}

LRESULT CVRScreenSaver::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A case that breaks still reaches the framework's handling, even when it has just asked for the
  // exit.
  switch (message) {
    case WM_ACTIVATEAPP:
      if (!wParam && m_run.mode == ScreenSaver) VerifyAndExit();
      break;
    case WM_MOUSEMOVE:
      if (m_mouseExit.OnMove(m_run.mode, ExitOnMouseMove(), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) VerifyAndExit();
      break;
    case WM_POWERBROADCAST:
      if (SuspendEndsScreenSaver(uint32_t(wParam), m_verifyPassword != nullptr)) VerifyAndExit();
      break;
    case WM_DISPLAYCHANGE:
      if (m_run.mode == ScreenSaver && DisplayChangeEndsSaver(m_span, CurrentMonitorLayout())) VerifyAndExit();
      break;
    case WM_SYSKEYDOWN:
      if (m_run.mode == ScreenSaver) {
        RequestExit();
        // Not passing the key on keeps DefWindowProc from turning it into a system command, as it
        // does with Alt+F4.
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if (ScreenSaverSwallowsSysCommand(uint32_t(wParam), CoversScreen())) return 1;
      break;
    case WM_SETCURSOR: {
      SCursorQuery q;
      q.mode = m_run.mode;
      q.checkingPassword = m_password.Checking();
      q.active = Active();
      q.hasDevice = Device() != nullptr;
      q.fullScreen = CoversScreen();
      q.overClient = LOWORD(lParam) == HTCLIENT;
      if (ScreenSaverTakesCursor(q)) {
        // The Windows cursor is removed so that only the device's own can show; TRUE ends the
        // cursor handling.
        SetCursor(nullptr);
        Device()->ShowCursor(m_showCursorFullScreen);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return CVRApplication::HandleMessage(window, message, wParam, lParam);
}

// The :: picks the free function; without it the method would call itself endlessly.
ParsedCommandLine CVRScreenSaver::ParseCommandLine(const char* commandLine) { return ::ParseCommandLine(commandLine); }

void CVRScreenSaver::SetupModeWindow() {
  // Stays 0 x 0 outside Preview. A client rectangle starts at 0,0, so right and bottom are its
  // width and height.
  RECT parent = {};
  if (m_run.mode == Preview) GetClientRect(SwitchWindow(), &parent);
  const ScreenSize screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ApplyModeWindow(SetupModeWindowFor(m_run.mode, WindowState{}, {parent.right, parent.bottom}, screen));
}

void CVRScreenSaver::ApplyModeWindow(const SModeWindow& setup) {
  switch (setup.style) {
    case WINDOW_CHILD:
      m_style = WS_CHILD | WS_VISIBLE;
      break;
    case WINDOW_POPUP:
      m_style = WS_POPUP | WS_VISIBLE;
      break;
    case WINDOW_FRAMED:
      // The dialog frame with a border is the caption that carries the minimise box.
      m_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
      break;
  }
  m_parent = setup.hasParent ? SwitchWindow() : nullptr;
  m_centre = setup.centred;
  m_createX = setup.x;
  m_createY = setup.y;
  m_clientWidth = setup.clientWidth;
  m_clientHeight = setup.clientHeight;
  m_startFullScreen = setup.fullScreen;
  m_renderTimerMs = setup.renderTimerMs;
  m_span = {};
  if (m_run.mode != ScreenSaver) return;
  // Several monitors: one pop-up over all of them with a windowed device, drawn whenever the queue is
  // empty as full screen is (an exclusive full-screen device covers its own monitor only).
  SMonitorLayout layout = CurrentMonitorLayout();
  if (!LayoutSpans(layout)) return;
  m_span = std::move(layout);
  // Centring would override the corner taken from the layout, which can be negative: with a 1920 x
  // 1080 monitor left of an equal primary, x is -1920 and the width 3840.
  m_centre = false;
  m_createX = m_span.window.left;
  m_createY = m_span.window.top;
  m_clientWidth = m_span.window.Width();
  m_clientHeight = m_span.window.Height();
  m_startFullScreen = false;
  m_renderTimerMs = 0;
}

bool CVRScreenSaver::VerifyAndExit() {
  class CHost final : public IPasswordCheckHost {
   public:
    explicit CHost(CVRScreenSaver& saver) : m_saver(saver) {}
    void ReleaseDevice() override { m_saver.ReleaseDevice(); }
    void ShowForPassword() override {
      // Restoring first brings a minimised window back; maximising then makes it cover the screen
      // behind the password dialog.
      ShowWindow(m_saver.m_window, SW_RESTORE);
      ShowWindow(m_saver.m_window, SW_MAXIMIZE);
    }
    bool VerifyPassword() override { return m_saver.m_verifyPassword(m_saver.m_window) != FALSE; }
    void ResumeAfterRefusal() override {
      SetCursor(nullptr);
      // The pointer moved while the password was typed; without a new starting point those moves
      // could count towards the next exit.
      m_saver.ResetMouseMoves();
      GfxResult r = m_saver.CreateDevice();
      if (GfxFailed(r)) m_saver.ReportError(r, ERRKIND_FATAL);
    }
    // Posted, not sent, so the message being handled finishes before the window closes.
    void PostClose() override { PostMessageA(m_saver.m_window, WM_CLOSE, 0, 0); }

   private:
    CVRScreenSaver& m_saver;
  };
  CHost host(*this);
  // Told anew at each call, because VerifyPassword calls the pointer without a null test.
  m_password.SetVerifier(m_verifyPassword != nullptr);
  return m_password.VerifyAndExit(host);
}

void CVRScreenSaver::RunSettings() {}

void CVRScreenSaver::RunPasswordChange(HWND owner) {
  using ChangePasswordFn = DWORD(WINAPI*)(LPCSTR provider, HWND owner, DWORD reserved1, LPVOID reserved2);
  HMODULE library = LoadLibraryA("MPR.DLL");
  if (!library) return;
  // A missing library or function ends the password change without a message.
  auto change = reinterpret_cast<ChangePasswordFn>(reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA")));
  if (change) change("SCRSAVE", owner, 0, nullptr);
  FreeLibrary(library);
}

bool CVRScreenSaver::RequestExit() {
  if (m_run.mode == ScreenSaver) return VerifyAndExit();
  // No password outside ScreenSaver mode; true means the close was posted, not that the window is
  // gone.
  PostMessageA(m_window, WM_CLOSE, 0, 0);
  return true;
}

void CVRScreenSaver::PreparePasswordCheck() {
  if (m_run.mode != ScreenSaver) return;
  OSVERSIONINFOA version = {};
  // GetVersionExA fails unless the size is set first, and a failure counts as not Windows 95
  // family.
  version.dwOSVersionInfoSize = sizeof version;
  // Later systems check the password themselves.
  const bool windows95Family = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  // size goes in as the room available and comes back as the bytes stored, which the rule below
  // receives with the value.
  DWORD value = 0, size = sizeof value, type = 0;
  const bool read = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                     &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ProgramChecksPassword(windows95Family, read, size, value)) return;
  // Stays loaded after success, since the pointer is called later; Shutdown frees it.
  m_passwordLibrary = LoadLibraryA("PASSWORD.CPL");
  if (m_passwordLibrary)
    m_verifyPassword = reinterpret_cast<VerifyPasswordFn>(
        reinterpret_cast<void*>(GetProcAddress(m_passwordLibrary, "VerifyScreenSavePwd")));
}

void CVRScreenSaver::ResetMouseMoves() {
  POINT p = {};
  GetCursorPos(&p);
  // Mouse messages carry client coordinates, so the start must too: with the window's left edge at
  // -1920, screen x 100 becomes 2020.
  if (m_window) ScreenToClient(m_window, &p);
  m_mouseExit.Reset(p.x, p.y);
}
