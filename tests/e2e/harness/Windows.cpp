/*
 * Finds windows by class, title and process, waits for them to appear or vanish, and drives them
 * with messages or simulated input. Searches pass a Search record through the enumeration
 * callbacks, with Matches as the common test. Posted messages go to a given window, while SendKey
 * and SendKeys feed the system's input, which reaches whichever window has the focus;
 * BringToForeground should therefore come before them.
 */
#include "Harness.h"

namespace e2e {

namespace {

constexpr DWORD kPollMilliseconds = 20;

// A null class name or title and a process id of 0 each mean that any will do.
struct Search {
  const char* className;
  const char* title;
  DWORD processId;
  HWND found;
};

bool Matches(HWND window, const Search& search)
{
  // The process first: reading the title of a window of this process sends it WM_GETTEXT, which
  // would block on a window whose thread does not take messages (a test's stand-in for a hung copy).
  if (search.processId != 0 && WindowProcessId(window) != search.processId)
    return false;
  char text[256];
  // Class names are compared without regard to case, as Windows itself does; titles must match
  // exactly.
  if (search.className != nullptr) {
    if (GetClassNameA(window, text, sizeof(text)) == 0 || lstrcmpiA(text, search.className) != 0)
      return false;
  }
  if (search.title != nullptr) {
    GetWindowTextA(window, text, sizeof(text));
    if (lstrcmpA(text, search.title) != 0)
      return false;
  }
  return true;
}

BOOL CALLBACK VisitChild(HWND window, LPARAM context)
{
  Search& search = *reinterpret_cast<Search*>(context);
  if (Matches(window, search)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM context)
{
  Search& search = *reinterpret_cast<Search*>(context);
  if (Matches(window, search)) {
    search.found = window;
    return FALSE;
  }
  // This visits descendants at all depths. Its return value is not needed, as search.found tells
  // whether to go on to the next top-level window.
  EnumChildWindows(window, VisitChild, context);
  return search.found == nullptr;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM list)
{
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

} // namespace

HWND FindAppWindow(const char* className, const char* title, DWORD processId)
{
  Search search{className, title, processId, nullptr};
  EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Looks before checking the time, so even a wait of 0 milliseconds makes one attempt.
HWND WaitForWindow(const char* className, const char* title, DWORD milliseconds, DWORD processId)
{
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (HWND window = FindAppWindow(className, title, processId))
      return window;
    if (GetTickCount64() >= deadline)
      return nullptr;
    Sleep(kPollMilliseconds);
  }
}

bool WaitForWindowGone(HWND window, DWORD milliseconds)
{
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (IsWindow(window)) {
    if (GetTickCount64() >= deadline)
      return false;
    Sleep(kPollMilliseconds);
  }
  return true;
}

// Stays 0 for a window that no longer exists, which matches no real process id in a search.
DWORD WindowProcessId(HWND window)
{
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id;
}

bool CloseAllWindows(const char* className, const char* title, DWORD milliseconds)
{
  std::vector<HWND> all;
  // The handles are collected first, so that no window is closed during the enumeration. Child
  // windows are not considered.
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&all));
  bool closed = true;
  Search search{className, title, 0, nullptr};
  for (HWND window : all) {
    if (!Matches(window, search))
      continue;
    PostMessageA(window, WM_CLOSE, 0, 0);
    // The wait stands before "&& closed" so that it runs for later windows even after one has
    // failed. The time limit applies to each window: three that stay open at 1000 ms take about
    // three seconds.
    closed = WaitForWindowGone(window, milliseconds) && closed;
  }
  return closed;
}

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return PostMessageA(window, message, wParam, lParam) != FALSE;
}

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD milliseconds,
          LRESULT* result)
{
  DWORD_PTR answer = 0;
  // On a timeout or failure *result is left untouched.
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, milliseconds, &answer))
    return false;
  if (result != nullptr)
    *result = static_cast<LRESULT>(answer);
  return true;
}

bool PostKey(HWND window, UINT virtualKey)
{
  const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  // Bits 0 to 15 hold the repeat count and bits 16 to 23 the scan code: 0x1E, the usual one for A,
  // gives 0x001E0001.
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
  // A key release also sets bit 30 (the key was down before) and bit 31 (it is going up):
  // 0xC01E0001 for the same key.
  const LPARAM up = down | (1LL << 30) | (1LL << 31);
  return Post(window, WM_KEYDOWN, virtualKey, down) && Post(window, WM_KEYUP, virtualKey, up);
}

bool PostChar(HWND window, char character)
{
  // Without the cast a character above 127 would be sign-extended where char is signed: 0xE9 must
  // arrive as 233.
  return Post(window, WM_CHAR, static_cast<unsigned char>(character), 1);
}

bool SendKey(UINT virtualKey)
{
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = static_cast<WORD>(virtualKey);
  inputs[1] = inputs[0];
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Both events go in one call, so no other input can come between press and release.
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

bool SendKeys(const std::string& text)
{
  for (char c : text) {
    SHORT key = VkKeyScanA(c);
    // The keyboard layout has no key for this character. Those before it have already been typed.
    if (key == -1)
      return false;
    // The low byte is the virtual key and the high byte the modifiers, with Shift as its lowest
    // bit: on a US layout 'A' gives 0x141, Shift plus 0x41.
    const bool shift = (key & 0x100) != 0;
    if (shift) {
      INPUT press = {};
      press.type = INPUT_KEYBOARD;
      press.ki.wVk = VK_SHIFT;
      SendInput(1, &press, sizeof(INPUT));
    }
    const bool sent = SendKey(LOBYTE(key));
    // Shift is released before a failure is reported; otherwise it would stay down for all later
    // input.
    if (shift) {
      INPUT release = {};
      release.type = INPUT_KEYBOARD;
      release.ki.wVk = VK_SHIFT;
      release.ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(1, &release, sizeof(INPUT));
    }
    if (!sent)
      return false;
  }
  return true;
}

bool BringToForeground(HWND window)
{
  const ULONGLONG deadline = GetTickCount64() + 2000;
  for (;;) {
    SetForegroundWindow(window);
    // Windows may refuse the request, so the actual foreground window decides, with retries for
    // two seconds.
    if (GetForegroundWindow() == window)
      return true;
    if (GetTickCount64() >= deadline)
      return false;
    Sleep(kPollMilliseconds);
  }
}

std::string MessageBoxText(HWND box)
{
  // The box's window can be found before its text control exists: give it a few seconds.
  const ULONGLONG deadline = GetTickCount64() + 5000;
  for (;;) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char className[32] = {}, buffer[1024] = {};
      GetClassNameA(child, className, sizeof className);
      if (lstrcmpiA(className, "Static") != 0)
        continue;
      GetWindowTextA(child, buffer, sizeof buffer);
      // A message box's icon can be a Static control as well; the longest text is taken as the
      // message.
      if (std::string(buffer).size() > text.size())
        text = buffer;
    }
    // An empty result means that the box vanished or showed no text in time.
    if (!text.empty() || !IsWindow(box) || GetTickCount64() >= deadline)
      return text;
    Sleep(50);
  }
}

} // namespace e2e
