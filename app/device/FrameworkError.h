#pragma once
// The 3D framework's errors and the texts its error box shows (with the window title as caption and
// a warning icon).
#include <string>

#include "platform/gfx/GfxTypes.h"

constexpr GfxResult D3DAPPERR_NODIRECT3D = GFX_E_NODIRECT3D;  // 0x82000001
constexpr GfxResult D3DAPPERR_NOWINDOW = GfxCode(0x82000002);
constexpr GfxResult D3DAPPERR_NOCOMPATIBLEDEVICES = GfxCode(0x82000003);
constexpr GfxResult D3DAPPERR_NOWINDOWABLEDEVICES = GfxCode(0x82000004);
constexpr GfxResult D3DAPPERR_NOHARDWAREDEVICE = GfxCode(0x82000005);
constexpr GfxResult D3DAPPERR_HALNOTCOMPATIBLE = GfxCode(0x82000006);
constexpr GfxResult D3DAPPERR_NOWINDOWEDHAL = GfxCode(0x82000007);
constexpr GfxResult D3DAPPERR_NODESKTOPHAL = GfxCode(0x82000008);
constexpr GfxResult D3DAPPERR_NOHALTHISMODE = GfxCode(0x82000009);
constexpr GfxResult D3DAPPERR_NONZEROREFCOUNT = GfxCode(0x8200000A);
constexpr GfxResult D3DAPPERR_MEDIANOTFOUND = GfxCode(0x8200000B);
constexpr GfxResult D3DAPPERR_RESIZEFAILED = GfxCode(0x8200000C);

// How an error is reported: a warning that the program now runs on the reference device, or fatal
// (the window is closed after the box).
enum EErrorKind { ERRKIND_SWITCHED_TO_REF = 0, ERRKIND_FATAL = 1 };

struct SErrorMessage {
  std::string text;
  // True when the window must close after the box. Codes without a text of their own are always
  // fatal: their text ends with "This application will now exit." whatever kind was asked for.
  bool fatal;
};

// The box text for a code. appText is the application's own error text ("Failed to load
// System.vmf"), used for codes without a text of their own; empty for none.
SErrorMessage FrameworkErrorMessage(GfxResult code, EErrorKind kind, const std::string& appText);

// A fatal error of a 3D view the program keeps running without (the settings dialog's preview):
// the box says the view stays black instead of announcing the exit, and nothing closes.
SErrorMessage ForViewThatStaysBlack(SErrorMessage message);
