/*
 * Answers questions about desktop windows and acts on them through Win32. Windows are passed
 * around as WindowId values, which two casts turn into handles and back, so 0 and a null handle
 * stand for each other. The query object has no data of its own; SystemWindowQuery builds one
 * instance at the first call and hands out that same one afterwards. A WindowId does not keep its
 * window alive, so the window may be gone by the next call.
 */
#include "platform/WindowQuery.h"

#include <windows.h>

namespace {

HWND ToHandle(WindowId window)
{
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}

WindowId ToId(HWND window)
{
  return static_cast<WindowId>(reinterpret_cast<uintptr_t>(window));
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM list)
{
  reinterpret_cast<std::vector<WindowId>*>(list)->push_back(ToId(window));
  // TRUE keeps the enumeration going; FALSE would end it after the first window.
  return TRUE;
}

// GetClassName/GetWindowText with a buffer one larger than the wanted length, so that exactly
// `maxChars` characters can come back.
template <typename Getter>
std::string ReadText(HWND window, size_t maxChars, Getter getter)
{
  std::string text(maxChars + 1, '\0');
  int length = getter(window, text.data(), static_cast<int>(text.size()));
  // The getters return 0 on failure or for empty text, so both cases shrink the buffer to an empty
  // string.
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

class CWin32WindowQuery final : public CWindowQuery {
public:
  WindowId FindTopLevel(const char* className, const char* title) override
  {
    return ToId(FindWindowA(className, title));
  }

  std::vector<WindowId> Children(WindowId parent) override
  {
    std::vector<WindowId> list;
    if (parent == 0) {
      EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
      return list;
    }
    // Direct children only; the caller descends itself (EnumChildWindows would flatten the tree).
    for (HWND child = GetWindow(ToHandle(parent), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      list.push_back(ToId(child));
    return list;
  }

  std::string ClassName(WindowId window, size_t maxChars) override
  {
    return ReadText(ToHandle(window), maxChars, GetClassNameA);
  }

  std::string Title(WindowId window, size_t maxChars) override
  {
    return ReadText(ToHandle(window), maxChars, GetWindowTextA);
  }

  bool IsMinimised(WindowId window) override { return IsIconic(ToHandle(window)) != FALSE; }

  bool OnForegroundThread(WindowId window) override
  {
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr)
      return false;
    // The return value is the id of the thread that created the window; the process id is not
    // needed, hence the null.
    return GetWindowThreadProcessId(ToHandle(window), nullptr) ==
           GetWindowThreadProcessId(foreground, nullptr);
  }

  WindowId LastActivePopup(WindowId window) override
  {
    HWND popup = GetLastActivePopup(ToHandle(window));
    return popup != nullptr ? ToId(popup) : window;
  }

  void Activate(WindowId window) override
  {
    HWND handle = ToHandle(window);
    // Raising a minimised window would leave it an icon, so it is restored first.
    if (IsIconic(handle))
      ShowWindow(handle, SW_RESTORE);
    BringWindowToTop(handle);
    SetForegroundWindow(handle);
  }

  bool SendAndWait(WindowId window, uint32_t message, uint32_t timeoutMs) override
  {
    DWORD_PTR result = 0;
    // Zero means a timeout or a failed send. True says only that the receiver handled the message
    // in time; its own answer in `result` is dropped.
    return SendMessageTimeoutA(ToHandle(window), message, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                               timeoutMs, &result) != 0;
  }
};

} // namespace

CWindowQuery& SystemWindowQuery()
{
  static CWin32WindowQuery query;
  return query;
}
