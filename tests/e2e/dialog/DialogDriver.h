#pragma once
// What the settings dialog's end-to-end tests share: the names they look for, waiting for a
// condition, reading texts and probes across processes, and pictures of one control as the dialog
// shows it.
#include "Harness.h"
#include "scene/SceneProbe.h"

#include <commctrl.h>

#include <gtest/gtest.h>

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

// A window's rectangle in the client coordinates of `parent`.
inline RECT RectIn(HWND parent, HWND window)
{
  RECT r = {};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A part (client coordinates) of a window's captured client area.
inline bool CapturePart(HWND window, const RECT& part, e2e::CImage* image)
{
  e2e::CImage whole;
  if (!e2e::CaptureWindow(window, &whole) || part.left < 0 || part.top < 0 || part.right > whole.width ||
      part.bottom > whole.height || part.right <= part.left || part.bottom <= part.top)
    return false;
  image->width = part.right - part.left;
  image->height = part.bottom - part.top;
  image->pixels.clear();
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      image->pixels.push_back(whole.At(x, y));
  return true;
}

// A window's part of the dialog's picture (any window inside the dialog). A copy from a control's own
// device context is not what the screen shows under Wine: the preview's stays black.
inline bool CaptureWithin(HWND dialog, HWND window, e2e::CImage* image)
{
  return CapturePart(dialog, RectIn(dialog, window), image);
}

// Control `id` of the dialog, as the dialog shows it.
inline bool CaptureControl(HWND dialog, int id, e2e::CImage* image)
{
  return CaptureWithin(dialog, GetDlgItem(dialog, id), image);
}

// A tab's rectangle: TCM_GETITEMRECT's pointer is not marshalled, so the RECT goes through memory of
// the tab control's process.
inline bool TabItemRect(HWND tabs, int index, RECT* rect)
{
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, e2e::WindowProcessId(tabs));
  if (!process)
    return false;
  void* remote = VirtualAllocEx(process, nullptr, sizeof *rect, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  SIZE_T done = 0;
  const bool ok = remote && SendOrMinus(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote)) > 0 &&
                  ReadProcessMemory(process, remote, rect, sizeof *rect, &done) && done == sizeof *rect;
  if (remote)
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return ok;
}

// The visible page holding `controlId` (the pages are dialogs inside the sheet window).
inline HWND VisiblePageWith(HWND dialog, int controlId)
{
  HWND sheet = FindWindowExA(dialog, nullptr, "LumaSetupSheet", nullptr);
  for (HWND page = FindWindowExA(sheet, nullptr, "#32770", nullptr); page;
       page = FindWindowExA(sheet, page, "#32770", nullptr))
    if (IsWindowVisible(page) && GetDlgItem(page, controlId))
      return page;
  return nullptr;
}

// Clicks the tab and waits for its page, found by one of its controls.
inline HWND ShowPageWith(HWND dialog, int tab, int marker)
{
  HWND tabs = FindWindowExA(FindWindowExA(dialog, nullptr, "LumaSetupSheet", nullptr), nullptr, WC_TABCONTROLA, nullptr);
  RECT r = {};
  if (!tabs || !TabItemRect(tabs, tab, &r))
    return nullptr;
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  if (!e2e::Post(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at) || !e2e::Post(tabs, WM_LBUTTONUP, 0, at))
    return nullptr;
  HWND page = nullptr;
  WaitUntil([&] { return (page = VisiblePageWith(dialog, marker)) != nullptr; }, kReactTimeout);
  return page;
}

// A test that starts the settings dialog from empty settings ("-c Launch") and waits for its first
// preview frame; afterwards "Exit" ends it, and its process must end with 0.
class CSettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    e2e::CloseAllWindows(nullptr, kSettingsTitle, 10000);
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    m_id = m_processes.Start(e2e::ProgramFile(), "-c Launch");
    ASSERT_NE(m_id, 0u);
    m_dialog = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, m_id);
    ASSERT_NE(m_dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return FramesPresented(m_dialog) > 0; }, kStartTimeout));
  }

  void TearDown() override
  {
    if (!m_dialog)
      return;
    EXPECT_TRUE(e2e::Post(GetDlgItem(m_dialog, kExitButton), BM_CLICK));
    DWORD code = 1;
    EXPECT_TRUE(m_processes.WaitForExit(m_id, kStartTimeout, &code));
    EXPECT_EQ(code, 0u);
  }

  static constexpr int kExitButton = 1015;
  e2e::CProcesses m_processes;
  DWORD m_id = 0;
  HWND m_dialog = nullptr;
};

}  // namespace dialog_e2e
