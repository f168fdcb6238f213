/*
 * Loads the Direct3D 8 DLL at run time, finds its one entry point and wraps the object it returns
 * as an IGfxSystem. The wrapper forwards queries to the native object, converting enumerations by
 * value and records by pointer cast. CreateDevice passes a share of the module reference to the
 * device it wraps, so a device does not depend on the system object to keep the DLL in memory.
 */
#include "platform/gfx/win32/D3D8System.h"

#include "platform/gfx/win32/D3D8Objects_win.h"

namespace {

// The inherited constructor takes the module reference and the native object, which the methods
// below reach as m_object.
class CD3D8System final : public TD3D8Object<IGfxSystem, IDirect3D8> {
 public:
  using TD3D8Object::TD3D8Object;

  uint32_t GetAdapterCount() override { return m_object->GetAdapterCount(); }
  GfxResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, SGfxAdapterIdentifier* id) override {
    return m_object->GetAdapterIdentifier(adapter, flags, As<D3DADAPTER_IDENTIFIER8>(id));
  }
  uint32_t GetAdapterModeCount(uint32_t adapter) override { return m_object->GetAdapterModeCount(adapter); }
  GfxResult EnumAdapterModes(uint32_t adapter, uint32_t mode, SGfxDisplayMode* out) override {
    return m_object->EnumAdapterModes(adapter, mode, As<D3DDISPLAYMODE>(out));
  }
  GfxResult GetAdapterDisplayMode(uint32_t adapter, SGfxDisplayMode* out) override {
    return m_object->GetAdapterDisplayMode(adapter, As<D3DDISPLAYMODE>(out));
  }
  GfxResult CheckDeviceType(uint32_t adapter, GfxDevType type, GfxFormat displayFormat, GfxFormat backBufferFormat,
                            bool windowed) override {
    return m_object->CheckDeviceType(adapter, D3DDEVTYPE(type), D3DFORMAT(displayFormat),
                                     D3DFORMAT(backBufferFormat), windowed ? TRUE : FALSE);
  }
  GfxResult CheckDeviceFormat(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat, uint32_t usage,
                              GfxResourceType resourceType, GfxFormat format) override {
    return m_object->CheckDeviceFormat(adapter, D3DDEVTYPE(type), D3DFORMAT(adapterFormat), usage,
                                       D3DRESOURCETYPE(resourceType), D3DFORMAT(format));
  }
  GfxResult CheckDepthStencilMatch(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                                   GfxFormat renderTargetFormat, GfxFormat depthFormat) override {
    return m_object->CheckDepthStencilMatch(adapter, D3DDEVTYPE(type), D3DFORMAT(adapterFormat),
                                            D3DFORMAT(renderTargetFormat), D3DFORMAT(depthFormat));
  }
  GfxResult GetDeviceCaps(uint32_t adapter, GfxDevType type, SGfxCaps* caps) override {
    return m_object->GetDeviceCaps(adapter, D3DDEVTYPE(type), As<D3DCAPS8>(caps));
  }
  GfxResult CreateDevice(uint32_t adapter, GfxDevType type, GfxWindow focusWindow, uint32_t behaviorFlags,
                         SGfxPresentParameters* params, IGfxDevice** device) override {
    // Refused before Direct3D is called, because a device created with nowhere to return it would
    // be lost.
    if (!device) return GFX_E_INVALIDCALL;
    *device = nullptr;
    IDirect3DDevice8* d = nullptr;
    HRESULT r = m_object->CreateDevice(adapter, D3DDEVTYPE(type), static_cast<HWND>(focusWindow), behaviorFlags,
                                       As<D3DPRESENT_PARAMETERS>(params), &d);
    // Only a success leaves a native device to wrap; on failure the output stays null and the
    // caller gets Direct3D's own code.
    if (SUCCEEDED(r)) *device = WrapD3D8Device(m_module, d);
    return r;
  }
};

using Direct3DCreate8Fn = IDirect3D8*(WINAPI*)(UINT);

}  // namespace

GfxResult CreateD3D8System(IGfxSystem** system, const char* dllName) {
  if (!system) return GFX_E_INVALIDCALL;
  *system = nullptr;
  auto module = std::make_shared<SD3D8Module>();
  // No error box from the loader when the DLL is missing: the caller shows its own message.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  module->dll = LoadLibraryA(dllName);
  // The error mode belongs to the whole process, so it is restored straight after the load, before
  // any return.
  SetErrorMode(oldMode);
  if (!module->dll) return GFX_E_NODIRECT3D;
  auto create = reinterpret_cast<Direct3DCreate8Fn>(
      reinterpret_cast<void*>(GetProcAddress(module->dll, "Direct3DCreate8")));
  // A DLL of the right name may still lack the entry point, and calling through a null pointer
  // would crash.
  if (!create) return GFX_E_NODIRECT3D;
  // Direct3D returns null when the runtime does not support the requested SDK version, so this
  // step can fail even though the DLL loaded.
  IDirect3D8* d3d = create(GFX_SDK_VERSION);
  if (!d3d) return GFX_E_NODIRECT3D;
  *system = new CD3D8System(std::move(module), d3d);
  return GFX_OK;
}
