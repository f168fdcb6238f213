#pragma once
// Pixel-format facts the framework, the status line and the settings dialog share.
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

// Colour bits of a display format: 32 for X8R8G8B8 and A8R8G8B8, 16 for R5G6B5, X1R5G5B5 and
// A1R5G5B5, 0 for anything else.
uint32_t FormatBits(GfxFormat format);
// Status-line name of a depth format ("D16", "D15S1", "D24S8", "D24X8", "D24X4S4", "D32"); the 24-bit
// colour format gives "R8G8B8"; other codes give "".
const char* DepthFormatName(GfxFormat format);
// "HAL", "REF" or "" (settings dialog and tests).
const char* DeviceTypeName(GfxDevType type);
