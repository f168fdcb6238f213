/*
 * Answers which DPI a window is drawn for, and turns 96-DPI font heights and icon sizes into that
 * DPI through ScaleForDpi.
 */
#include "controls/Dpi_win.h"

#include "platform/DpiScale.h"

int WindowDpi(HWND window)
{
  // GetDpiForWindow exists from Windows 10 1607 on; older systems have one DPI for the whole screen.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up by name once and kept, so the program still loads where user32.dll lacks the
  // function; the pointer is then null and the screen's DPI answers below.
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0)
      return int(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr)
    ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultDpi;
}

int FontHeightForDpi(int height96, int dpi)
{
  return ScaleForDpi(height96, dpi);
}

HICON LoadIconForDpi(HINSTANCE instance, int id, int size96, int dpi)
{
  const int size = ScaleForDpi(size96, dpi);
  return HICON(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
}
