#pragma once
// What the settings dialog's end-to-end tests share: the names they look for, waiting for a
// condition, reading texts and probes across processes, and pictures of one control as the dialog
// shows it.
#include "Harness.h"
#include "scene/SceneProbe.h"

#include <string>

namespace dialog_e2e {

inline const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
inline const char* const kSettingsTitle = "Lumareef Settings";
inline const char* const kAquariumClass = "Lumareef Class";
constexpr UINT kCloseRequest = 0x8005;  // WM_APP+5: close with saving, before the call returns
constexpr DWORD kStartTimeout = 30000;
constexpr DWORD kReactTimeout = 10000;

// Polls `condition` (pumping this thread's messages) until it holds or the time is up.
template <class Condition>
bool WaitUntil(Condition condition, DWORD milliseconds)
{
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (condition())
      return true;
    if (GetTickCount64() >= deadline)
      return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&message);
    Sleep(20);
  }
}

// A window's text ("<no answer>" from a hung window).
inline std::string Text(HWND window)
{
  char buffer[256] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 5000, &copied))
    return "<no answer>";
  return std::string(buffer, copied);
}

// The answer to a sent message, -1 when none came.
inline LRESULT SendOrMinus(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
  LRESULT result = -1;
  if (!e2e::Send(window, message, wParam, lParam, 5000, &result))
    return -1;
  return result;
}

// The dialog's answers to the aquarium's registered messages.
inline long long Probe(HWND dialog, unsigned selector)
{
  static const UINT message = RegisterWindowMessageA(kSceneProbeMessageName);
  return static_cast<long long>(SendOrMinus(dialog, message, selector));
}
inline long long FramesPresented(HWND dialog)
{
  static const UINT message = RegisterWindowMessageA("Lumareef Frames Presented");
  return static_cast<long long>(SendOrMinus(dialog, message));
}

// Posted and sent messages, the clicks among them and the repaints they cause, are all handled before
// the dialog's next timer tick; `frames` more presented frames mean everything asked so far is done.
inline bool Settle(HWND dialog, long long frames = 2)
{
  const long long start = FramesPresented(dialog);
  return start >= 0 && WaitUntil([&] { return FramesPresented(dialog) >= start + frames; }, kReactTimeout);
}

inline bool PostClick(HWND window, int x, int y)
{
  return e2e::Post(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)) &&
         e2e::Post(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A window's part of the dialog's picture (any window inside the dialog). A copy from a control's own
// device context is not what the screen shows under Wine: the preview's stays black.
inline bool CaptureWithin(HWND dialog, HWND window, e2e::CImage* image)
{
  e2e::CImage whole;
  if (!e2e::CaptureWindow(dialog, &whole))
    return false;
  RECT r = {};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  if (r.left < 0 || r.top < 0 || r.right > whole.width || r.bottom > whole.height || r.right <= r.left ||
      r.bottom <= r.top)
    return false;
  image->width = r.right - r.left;
  image->height = r.bottom - r.top;
  image->pixels.clear();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      image->pixels.push_back(whole.At(x, y));
  return true;
}

// Control `id` of the dialog, as the dialog shows it.
inline bool CaptureControl(HWND dialog, int id, e2e::CImage* image)
{
  return CaptureWithin(dialog, GetDlgItem(dialog, id), image);
}

}  // namespace dialog_e2e
