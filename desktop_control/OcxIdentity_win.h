#pragma once
// The identity of the desktop control as the registry, the type library and containers know it.
#include <windows.h>

// {3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}
constexpr CLSID kOcxClassId = {0x3F61C2E8, 0x94B7, 0x4D05, {0xA1, 0xC3, 0x62, 0xE0, 0xF5, 0x7B, 0x9A, 0x14}};
// The type library, the (empty) dispatch interface and the (empty) event interface.
constexpr GUID kOcxTypeLibraryId = {0x7C2D5A41, 0x0B6E, 0x4F38, {0x9A, 0x17, 0x3E, 0x5D, 0x8C, 0x0F, 0x2B, 0x61}};
constexpr IID kOcxDispatchId = {0x7C2D5A42, 0x0B6E, 0x4F38, {0x9A, 0x17, 0x3E, 0x5D, 0x8C, 0x0F, 0x2B, 0x61}};
constexpr IID kOcxEventsId = {0x7C2D5A43, 0x0B6E, 0x4F38, {0x9A, 0x17, 0x3E, 0x5D, 0x8C, 0x0F, 0x2B, 0x61}};
constexpr WORD kOcxVersionMajor = 1;
constexpr WORD kOcxVersionMinor = 0;

constexpr const char* kOcxProgId = "LumareefOcxCtrl.1";
constexpr const char* kOcxWindowClass = "LR_OcxCtrl";
// Set client site first, activate when visible, inside-out, can't link inside, recompose on resize.
constexpr DWORD kOcxMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE |
                                 OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
static_assert(kOcxMiscStatus == 0x20191);

constexpr UINT kOcxTypeNameString = 1;  // string resource: "LumareefOcx Control"
constexpr UINT kOcxToolboxBitmap = 1;   // bitmap resource, 16 x 15

// The module: its instance handle and the count of live objects and server locks.
HINSTANCE OcxModule();
void OcxObjectCreated();
void OcxObjectDestroyed();

// Creates a control object and asks it for `iid` (the object is freed when that fails).
HRESULT CreateOcxControl(REFIID iid, void** object);

// The type library beside the control: written and registered, or unregistered and removed.
HRESULT RegisterOcxTypeLibrary(const wchar_t* modulePath);
HRESULT UnregisterOcxTypeLibrary(const wchar_t* modulePath);
