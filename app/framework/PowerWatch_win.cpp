#include "app/framework/PowerWatch_win.h"

namespace {

// Polite power use: what the window layer knows of the window, the session, the display and the power
// source, and the last decision taken from it (PowerRules.h). One per process, like the application.
struct SPowerWatch {
  SPowerInputs inputs;
  SPowerDecision decision;
  DWORD lastLook = 0;         // when covered and battery were last looked at
  bool looked = false;
  DWORD lastFrame = 0;        // when the loop last drew (full screen's battery pace)
  UINT requestedTimerMs = 0;  // the render timer's own interval
  UINT timerMs = 0;           // the interval it runs at now
  HWND notifyWindow = nullptr;
  void* displayNotify = nullptr;
  bool sessionNotify = false;
  std::function<void(bool)> seenChanged;
  bool seen = true;           // as last told to seenChanged
};
SPowerWatch g_power;

// Looking whether a window is covered walks the window stack: a few times a second at most.
constexpr DWORD kPowerLookMs = 250;
// Messages the headers of older systems lack.
constexpr WPARAM kSessionLock = 7, kSessionUnlock = 8;
constexpr WPARAM kPowerSettingChange = 0x8013;  // PBT_POWERSETTINGCHANGE
constexpr WPARAM kPowerStatusChange = 0x000A;   // PBT_APMPOWERSTATUSCHANGE
// GUID_CONSOLE_DISPLAY_STATE: data 0 off, 1 on, 2 dimmed.
const GUID kConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
struct SPowerSetting {  // POWERBROADCAST_SETTING
  GUID setting;
  DWORD length;
  UCHAR data[1];
};

template <class F>
F SystemProc(const char* module, const char* name) {
  HMODULE m = GetModuleHandleA(module);
  if (!m) m = LoadLibraryA(module);  // stays loaded for the process
  return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// Display and session notices where the system has them (Wine may lack either); without them the
// slow re-look of PowerRules.h is all there is.
void RegisterPowerNotices(HWND window) {
  using RegisterSetting = void*(WINAPI*)(HANDLE, const GUID*, DWORD);
  using RegisterSession = BOOL(WINAPI*)(HWND, DWORD);
  if (auto reg = SystemProc<RegisterSetting>("user32.dll", "RegisterPowerSettingNotification"))
    g_power.displayNotify = reg(window, &kConsoleDisplayState, 0 /* DEVICE_NOTIFY_WINDOW_HANDLE */);
  if (auto reg = SystemProc<RegisterSession>("wtsapi32.dll", "WTSRegisterSessionNotification"))
    g_power.sessionNotify = reg(window, 0 /* NOTIFY_FOR_THIS_SESSION */) != 0;
  g_power.notifyWindow = window;
}

void UnregisterPowerNotices() {
  using UnregisterSetting = BOOL(WINAPI*)(void*);
  using UnregisterSession = BOOL(WINAPI*)(HWND);
  if (g_power.displayNotify)
    if (auto unreg = SystemProc<UnregisterSetting>("user32.dll", "UnregisterPowerSettingNotification"))
      unreg(g_power.displayNotify);
  if (g_power.sessionNotify)
    if (auto unreg = SystemProc<UnregisterSession>("wtsapi32.dll", "WTSUnRegisterSessionNotification"))
      unreg(g_power.notifyWindow);
  g_power.displayNotify = nullptr;
  g_power.sessionNotify = false;
  g_power.notifyWindow = nullptr;
}

// A window the compositor keeps off the screen although it counts as visible.
bool WindowCloaked(HWND window) {
  using GetAttribute = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
  static const auto get = SystemProc<GetAttribute>("dwmapi.dll", "DwmGetWindowAttribute");
  DWORD cloaked = 0;
  return get && SUCCEEDED(get(window, 14 /* DWMWA_CLOAKED */, &cloaked, sizeof cloaked)) && cloaked != 0;
}

// No pixel of the window shows: hidden, or every part of it under other windows. A composited desktop
// (and Wine) keeps a covered window's clip box whole, so the windows above it are subtracted from its
// rectangle; ones that may let it show through (layered, transparent, cloaked) do not count. Only a
// top-level window is judged so: the desktop's aquarium lives under the icons' window by design, and a
// preview belongs to the dialog around it.
bool WindowCovered(HWND window) {
  if (!IsWindowVisible(window)) return true;
  if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) return false;
  RECT mine = {};
  if (!GetWindowRect(window, &mine) || IsRectEmpty(&mine)) return false;
  HRGN showing = CreateRectRgnIndirect(&mine);
  if (!showing) return false;
  bool covered = false;
  for (HWND above = GetWindow(window, GW_HWNDPREV); above && !covered; above = GetWindow(above, GW_HWNDPREV)) {
    if (!IsWindowVisible(above) || IsIconic(above)) continue;
    if (GetWindowLongA(above, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    // Only a window over some of ours counts; the compositor is asked about those alone.
    RECT r = {}, overlap = {};
    if (!GetWindowRect(above, &r) || !IntersectRect(&overlap, &r, &mine) || WindowCloaked(above)) continue;
    HRGN cut = CreateRectRgnIndirect(&r);
    if (!cut) continue;
    covered = CombineRgn(showing, showing, cut, RGN_DIFF) == NULLREGION;
    DeleteObject(cut);
  }
  DeleteObject(showing);
  return covered;
}

bool OnBattery() {
  SYSTEM_POWER_STATUS status = {};
  return GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
}

}  // namespace

void StartPowerWatch(HWND window, std::function<void(bool seen)> seenChanged) {
  g_power.inputs.batteryRate = LoadBatteryRate();
  g_power.seenChanged = std::move(seenChanged);
  g_power.seen = true;
  RegisterPowerNotices(window);
}

void StopPowerWatch() {
  UnregisterPowerNotices();
  g_power.seenChanged = nullptr;
}

// Gathers the inputs (covered and battery at most every kPowerLookMs unless forced) and decides.
const SPowerDecision& RefreshPower(HWND window, bool minimised, bool force) {
  SPowerInputs& in = g_power.inputs;
  in.minimised = minimised;
  const DWORD now = GetTickCount();
  if (force || !g_power.looked || now - g_power.lastLook >= kPowerLookMs) {
    in.covered = !minimised && window && WindowCovered(window);
    in.onBattery = OnBattery();
    g_power.lastLook = now;
    g_power.looked = true;
  }
  g_power.decision = DecidePower(in, g_power.requestedTimerMs);
  if (g_power.decision.draw != g_power.seen) {
    g_power.seen = g_power.decision.draw;
    if (g_power.seenChanged) g_power.seenChanged(g_power.seen);
  }
  return g_power.decision;
}

// The render timer runs at the decision's pace: the frame interval while drawing, the re-look while not.
void PaceRenderTimer(HWND window, UINT_PTR timer) {
  if (!timer || !window) return;
  const SPowerDecision& d = g_power.decision;
  const UINT ms = d.draw ? UINT(d.frameIntervalMs ? d.frameIntervalMs : g_power.requestedTimerMs) : UINT(d.recheckMs);
  if (ms == 0 || ms == g_power.timerMs) return;
  if (SetTimer(window, timer, ms, nullptr)) g_power.timerMs = ms;
}

void NoteRenderTimer(UINT requestedMs, UINT runningMs) {
  g_power.requestedTimerMs = requestedMs;
  g_power.timerMs = runningMs;
}

DWORD IdleWaitBeforeFrame(HWND window, bool minimised) {
  // Draw unless nobody can see it, and on battery no sooner than the capped pace.
  const SPowerDecision& d = RefreshPower(window, minimised, false);
  DWORD waitMs = 0;
  if (!d.draw) {
    waitMs = d.recheckMs;
  } else if (d.frameIntervalMs) {
    const DWORD since = GetTickCount() - g_power.lastFrame;
    if (since < d.frameIntervalMs) waitMs = d.frameIntervalMs - since;
  }
  if (waitMs == 0) g_power.lastFrame = GetTickCount();
  return waitMs;
}

bool HandlePowerNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool minimised, UINT_PTR timer) {
  if (message == WM_POWERBROADCAST) {
    if (wParam != kPowerSettingChange && wParam != kPowerStatusChange) return false;
    const auto* setting = reinterpret_cast<const SPowerSetting*>(lParam);
    if (wParam == kPowerSettingChange && setting && IsEqualGUID(setting->setting, kConsoleDisplayState) &&
        setting->length >= 1)
      g_power.inputs.displayOff = setting->data[0] == 0;
  } else if (message == kSessionChangeMessage) {
    if (wParam != kSessionLock && wParam != kSessionUnlock) return false;
    g_power.inputs.locked = wParam == kSessionLock;
  } else {
    return false;
  }
  RefreshPower(window, minimised, true);
  PaceRenderTimer(window, timer);
  return true;
}
