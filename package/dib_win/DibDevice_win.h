#pragma once
// CDib and the GDI: device bitmaps read into DIBs, screen areas captured into DIBs, DIBs drawn into
// device contexts, and colour tables exchanged with logical palettes. The DIB's block is handed to GDI
// as its BITMAPINFO; rectangles are top-down (DibRect) although the rows are stored bottom-up.
#include <windows.h>

#include <memory>

#include "package/image/Dib.h"

// The pixels of a device bitmap as a new DIB of `bits` per pixel (the bitmap's own depth when 0, 16 for
// a 15-bit bitmap). The bitmap must not be selected into a device context. Null when the bitmap or the
// depth is invalid or GDI fails.
std::unique_ptr<CDib> BitmapToDib(HBITMAP bitmap, uint32_t bits);

// The area `rect` of the device context stretched (halftone) to width x height and returned as a DIB
// of `bits` per pixel (the device's depth when 0). Null on an empty area or size, or when GDI fails.
std::unique_ptr<CDib> CaptureToDib(HDC dc, const RECT& rect, int32_t width, int32_t height, uint32_t bits);

// Draws `source` (clipped to the picture; the whole picture when null) into `target`: unscaled when the
// sizes agree, otherwise stretched with halftone. False when either rectangle is empty or GDI fails.
bool DrawDib(HDC dc, const RECT& target, const CDib& dib, const DibRect* source);

// A logical palette holding the DIB's colour table (flags 0); null for DIBs of more than 8 bits.
// The caller deletes it with DeleteObject.
HPALETTE PaletteFromDib(const CDib& dib);

// Copies the palette's first entries into the DIB's colour table (as many as both hold; the rest of
// the table is left as it is) and returns how many were copied: 0 for a null palette or a DIB without
// a table.
uint32_t DibFromPalette(HPALETTE palette, CDib& dib);
