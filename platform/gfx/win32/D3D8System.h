#pragma once
// The Direct3D 8 implementation of the 3D interface (Windows builds only).
//
// There is no import library for d3d8.dll, and a machine without the runtime must get a message
// rather than a loader failure, so the DLL is loaded at run time: LoadLibrary(dllName),
// GetProcAddress("Direct3DCreate8"), Direct3DCreate8(GFX_SDK_VERSION = 220). When any step fails the
// result is GFX_E_NODIRECT3D (0x82000001, the framework's "Could not initialize Direct3D" error) and
// *system is null. Every object made through the system keeps the DLL loaded until it is released.
//
// Records and enumerations are passed to Direct3D unchanged (their layouts are checked against
// Direct3D 8's at compile time); objects handed to the device (textures, buffers, surfaces) must come
// from the same implementation, anything else is rejected with GFX_E_INVALIDCALL.
#include "platform/gfx/Gfx.h"

GfxResult CreateD3D8System(IGfxSystem** system, const char* dllName = "d3d8.dll");
