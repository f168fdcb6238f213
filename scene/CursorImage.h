#pragma once
// The pointer image: a cell of the cursor sheet copied into the top-left corner of the cursor surface,
// pure red transparent, set as the device cursor with its hot spot at the top-left corner.
#include <cstdint>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "scene/CursorRules.h"

// A surface x surface ARGB image from an ARGB sheet (sheetWidth x sheetHeight, rows top first). The
// parts of the cell outside the sheet, and the rest of the surface, are transparent; a pixel whose
// colour is pure red (alpha ignored) is transparent, every other pixel opaque.
std::vector<uint32_t> ComposeCursorImage(const uint32_t* sheet, int sheetWidth, int sheetHeight,
                                         const SCursorSheet& layout, const SCursorCell& cell);

// An A8R8G8B8 image surface of size x size holding `pixels` (rows top first).
GfxResult CreateCursorSurface(IGfxDevice* device, const std::vector<uint32_t>& pixels, int size,
                              CGfxPtr<IGfxSurface>* surface);
// Creates that surface and sets it as the device cursor (hot spot 0, 0). The device keeps its own
// reference; so does `kept` when given.
GfxResult SetDeviceCursor(IGfxDevice* device, const std::vector<uint32_t>& pixels, int size,
                          CGfxPtr<IGfxSurface>* kept = nullptr);
