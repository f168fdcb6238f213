#pragma once
// IconToSurface (Windows only): a window cursor icon as an A8R8G8B8 cursor image and its hot spot. The
// pixel rule itself is the portable IconPixelsToArgb (CursorSurface.h).
#include <windows.h>

#include "package/texture/CursorSurface.h"

GfxResult IconToSurface(IGfxDevice* device, HICON icon, CCursorSurface& surface, POINT* hotSpot);
