#pragma once
// The resolution a window is shown at, for the dialogs that scale their 96-DPI layouts, fonts and
// pictures (platform/DpiScale.h). The programs declare per-monitor awareness in their manifests, so
// the system does not stretch them; this is the DPI they must draw for.
#include <windows.h>

// The window's DPI (its monitor's on systems that know per-monitor DPI, else the system's); 96 when
// nothing can be asked.
int WindowDpi(HWND window);

// A pixel font height written for 96 DPI (negative: character height, as CreateFont takes it) at `dpi`.
int FontHeightForDpi(int height96, int dpi);

// An icon resource at a square size written for 96 DPI, loaded at that size scaled for `dpi` (the system
// picks the nearest image of the icon and scales it); owned by the caller.
HICON LoadIconForDpi(HINSTANCE instance, int id, int size96, int dpi);
