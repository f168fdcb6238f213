/*
 * Creates one window to suit the run mode and pumps its messages until it is destroyed.
 * CreateAquariumWindow leaves the clean-up hook in a file-level pointer, where WindowProc finds it
 * on WM_DESTROY; the quit message posted there ends RunAquariumMessageLoop. As the pointer is
 * shared, it serves one window at a time.
 */
#include "app/AquariumWindow_win.h"

#include "app/InstanceSearch.h"

namespace {

constexpr COLORREF kWaterColor = RGB(0, 0, 96);
ShutdownHook g_shutdown = nullptr;

void PaintWater(HWND window)
{
  PAINTSTRUCT paint;
  // BeginPaint also marks the client area as valid; without it Windows would keep sending
  // WM_PAINT.
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH water = CreateSolidBrush(kWaterColor);
  FillRect(dc, &client, water);
  DeleteObject(water);
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case kCloseRequestMessage:
  case WM_CLOSE:
    DestroyWindow(window);
    return 0;
  case WM_DESTROY:
    if (g_shutdown != nullptr) {
      ShutdownHook shutdown = g_shutdown;
      // Cleared before the call, so that a WM_DESTROY arriving during the clean-up cannot run it
      // twice.
      g_shutdown = nullptr;
      shutdown();
    }
    PostQuitMessage(0);
    return 0;
  case WM_ERASEBKGND:
    // A nonzero result says the erasing is done, which keeps the class's black brush from flashing
    // up before the blue.
    return 1; // WM_PAINT covers the whole client area
  case WM_PAINT:
    PaintWater(window);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND ParentOf(const ParsedCommandLine& run)
{
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(run.switchNumber));
}

} // namespace

HWND CreateAquariumWindow(HINSTANCE instance, const ParsedCommandLine& run, ShutdownHook shutdown)
{
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kAquariumClass;
  // A class left from an earlier call is accepted, so a second window can be created.
  if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return nullptr;

  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const char* title = run.mode == Desktop ? kDesktopTitle : kAquariumTitle;
  DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  HWND parent = nullptr;
  RECT place = {0, 0, 320, 240};
  switch (run.mode) {
  case Preview: {
    parent = ParentOf(run);
    // A missing handle was parsed as 0 and ends here, as does one whose window is gone.
    if (!IsWindow(parent))
      return nullptr;
    style = WS_CHILD | WS_VISIBLE;
    GetClientRect(parent, &place);
    break;
  }
  case Desktop:
    parent = ParentOf(run);
    if (!IsWindow(parent))
      return nullptr;
    style = WS_CHILD | WS_VISIBLE;
    place = {0, 0, screenWidth, screenHeight};
    break;
  case ScreenSaver:
    style = WS_POPUP | WS_VISIBLE;
    place = {0, 0, screenWidth, screenHeight};
    break;
  default: {
    // A 320 x 240 client area in the middle of the screen.
    RECT outer = {0, 0, 320, 240};
    // The frame is added around the client area before centring. If it adds 16 x 39, the window is
    // 336 x 279 and sits at 792, 400 on a 1920 x 1080 screen.
    AdjustWindowRect(&outer, style, FALSE);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    place.left = (screenWidth - width) / 2;
    place.top = (screenHeight - height) / 2;
    place.right = place.left + width;
    place.bottom = place.top + height;
    break;
  }
  }

  // Set before creation, because WindowProc already receives messages while CreateWindowExA runs.
  g_shutdown = shutdown;
  HWND window = CreateWindowExA(0, kAquariumClass, title, style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                nullptr, instance, nullptr);
  if (window == nullptr) {
    g_shutdown = nullptr;
    return nullptr;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

int RunAquariumMessageLoop()
{
  MSG message;
  int rc;
  while ((rc = GetMessageA(&message, nullptr, 0, 0)) != 0) {
    // GetMessageA returns -1 on an error, which a plain test for nonzero would take for a message.
    if (rc == -1)
      return 0;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
