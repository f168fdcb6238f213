// A small stand-in for the desktop shell that hosts the desktop control: Wine's shell has no Active
// Desktop that can hold controls, so the tests host it in the system's ATL control window ("AtlAxWin",
// loaded at run time) inside a window of their own, beside a list view that plays the desktop's icon
// list and an edit box that plays a rename box on it.
//
//   OcxContainer.exe                      one container until it is closed (WM_CLOSE)
//   OcxContainer.exe -cycles N -hold MS [-pair]
//                                         N times: create the container (two at once with -pair), keep
//                                         it for MS milliseconds, destroy it; then end
//
// Exit code 0 when every control window was created, 2 when ATL is missing, 3 when a control failed.
// Messages to the container window "Lumareef Ocx Container":
//   kFocusMessage (wParam 0 list view, 1 edit box, 2 nothing): moves the keyboard focus
//   kMenuCountMessage: returns how many WM_CONTEXTMENU the list view received
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kContainerClass = "Lumareef Ocx Container";
constexpr const char* kProgId = "LumareefOcxCtrl.1";
constexpr UINT kFocusMessage = WM_APP + 10;
constexpr UINT kMenuCountMessage = WM_APP + 11;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kListViewId = 2;
constexpr int kEditId = 3;

const char* g_hostClass = nullptr;
int g_openContainers = 0;

struct SContainer {
  HWND listView = nullptr;
  HWND edit = nullptr;
  LRESULT menus = 0;
  WNDPROC listViewProc = nullptr;
};

// The list view's own procedure, watched for the context menus the control sends it.
LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SContainer* container = reinterpret_cast<SContainer*>(GetWindowLongPtrA(GetParent(window), GWLP_USERDATA));
  if (!container) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_CONTEXTMENU) {
    ++container->menus;
    return 0;
  }
  return CallWindowProcA(container->listViewProc, window, message, wParam, lParam);
}

bool LoadAtl() {
  struct SLibrary {
    const char* dll;
    const char* hostClass;
  };
  for (const SLibrary& library : {SLibrary{"atl.dll", "AtlAxWin"}, SLibrary{"atl100.dll", "AtlAxWin100"},
                                  SLibrary{"atl110.dll", "AtlAxWin110"}}) {
    HMODULE module = LoadLibraryA(library.dll);
    if (!module) continue;
    using AtlAxWinInitFunction = BOOL(WINAPI*)();
    auto init = reinterpret_cast<AtlAxWinInitFunction>(reinterpret_cast<void*>(GetProcAddress(module, "AtlAxWinInit")));
    if (init && init()) {
      g_hostClass = library.hostClass;
      return true;
    }
  }
  return false;
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SContainer* container = reinterpret_cast<SContainer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_CREATE: {
      container = new SContainer;
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(container));
      ++g_openContainers;
      HINSTANCE instance = GetModuleHandleA(nullptr);
      container->listView = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_ICON, kWidth - 40,
                                            kHeight - 40, 32, 32, window,
                                            reinterpret_cast<HMENU>(kListViewId), instance, nullptr);
      container->edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, kWidth - 80, kHeight - 40, 32, 20,
                                        window, reinterpret_cast<HMENU>(kEditId), instance, nullptr);
      container->listViewProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(container->listView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListViewProc)));
      // The control's host last, on top of its siblings: the icon list exists before the desktop
      // item, and the control looks for it when it starts.
      CreateWindowExA(0, g_hostClass, kProgId, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight,
                      window, reinterpret_cast<HMENU>(1), instance, nullptr);
      return 0;
    }
    case WM_SETFOCUS:
      // Like the desktop, the container hands the focus to its icon list.
      if (container) SetFocus(container->listView);
      return 0;
    case kFocusMessage:
      if (container) SetFocus(wParam == 0 ? container->listView : wParam == 1 ? container->edit : nullptr);
      return 0;
    case kMenuCountMessage:
      return container ? container->menus : -1;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (container) SetWindowLongPtrA(container->listView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(container->listViewProc));
      delete container;
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (--g_openContainers == 0) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND CreateContainer() {
  return CreateWindowExA(0, kContainerClass, kContainerClass, WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

bool HasControlWindow(HWND container) {
  return FindWindowExA(GetDlgItem(container, 1), nullptr, "LR_OcxCtrl", nullptr) != nullptr;
}

// Handles messages for `milliseconds`, or until the quit message when milliseconds is INFINITE.
void Pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    const DWORD elapsed = GetTickCount() - start;
    if (milliseconds != INFINITE && elapsed >= milliseconds) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds == INFINITE ? INFINITE : milliseconds - elapsed,
                              QS_ALLINPUT);
  }
}

int ArgumentAfter(int count, char** arguments, const char* name, int fallback) {
  for (int i = 1; i + 1 < count; ++i)
    if (std::strcmp(arguments[i], name) == 0) return std::atoi(arguments[i + 1]);
  return fallback;
}

bool HasArgument(int count, char** arguments, const char* name) {
  for (int i = 1; i < count; ++i)
    if (std::strcmp(arguments[i], name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(OleInitialize(nullptr))) return 2;
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  if (!LoadAtl()) return 2;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ContainerProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kContainerClass;
  RegisterClassA(&windowClass);

  int result = 0;
  const int cycles = ArgumentAfter(argc, argv, "-cycles", 0);
  if (cycles == 0) {
    HWND container = CreateContainer();
    if (!container || !HasControlWindow(container)) result = 3;
    if (container) Pump(INFINITE);
  } else {
    const DWORD hold = static_cast<DWORD>(ArgumentAfter(argc, argv, "-hold", 0));
    const int together = HasArgument(argc, argv, "-pair") ? 2 : 1;
    for (int cycle = 0; cycle < cycles; ++cycle) {
      std::vector<HWND> containers;
      for (int i = 0; i < together; ++i) {
        HWND container = CreateContainer();
        if (!container || !HasControlWindow(container)) result = 3;
        if (container) containers.push_back(container);
      }
      Pump(hold);
      for (HWND container : containers) DestroyWindow(container);
      Pump(0);
    }
  }
  OleUninitialize();
  return result;
}
