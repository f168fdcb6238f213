#pragma once
// Reading a frame back from the device: the back buffer's pixels as 0x00RRGGBB words, rows top
// down. The settings dialog's preview is drawn this way: presenting into a child window of a dialog
// is not shown by every system (Wine's among them), while the program's own copy always is.
#include <cstdint>
#include <vector>

#include "platform/gfx/Gfx.h"

// False when the device has no lockable back buffer or its format is not a 16- or 32-bit RGB one.
bool ReadBackBuffer(IGfxDevice& device, std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height);
