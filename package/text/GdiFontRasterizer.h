#pragma once
// The GDI rasteriser (Windows builds only): a memory device context with a 256 x 256, 32-bit, top-down
// DIB section selected, white text on black in transparent mode, aligned left and top. Fonts are GDI
// logical fonts (CreateFont); a character is measured with GetTextExtentPoint32 and drawn with TextOut
// into the section, whose blue component is its coverage. The A functions are used, so double-byte
// characters follow the system's code page.
#include <memory>

#include "package/text/FontRasterizer.h"

// Null when the device context or its section cannot be made.
std::unique_ptr<IFontRasterizer> CreateGdiFontRasterizer();
