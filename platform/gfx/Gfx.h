#pragma once
// The program's 3D interface: a system object (adapters, modes, capabilities, device creation), the
// device, and its resources (vertex and index buffers, textures, image surfaces). Operations, argument
// orders and results are Direct3D 8's, so code written against this reads like the Direct3D 8 code it
// stands for; two implementations exist: win32/D3D8System (the product) and CRecordingSystem /
// CRecordingDevice (tests, any build).
//
// Ownership is COM's: every object starts with one reference held by whoever created it (the out
// parameter of a Create/Get call), AddRef adds one, Release drops one and destroys the object at zero.
// Getters that return an object (GetBackBuffer, GetSurfaceLevel) add a reference the caller releases.
// The device keeps its own references to what is bound to it (SetTexture, SetStreamSource,
// SetIndices, SetCursorProperties) until it is unbound or the device goes away. CGfxPtr below holds one
// reference and releases it when it goes out of scope.
//
// Lost devices follow Direct3D 8: TestCooperativeLevel reports GFX_E_DEVICELOST while the device
// cannot be used and GFX_E_DEVICENOTRESET once Reset may be called; Reset fails while a resource of
// the default pool is still held by the program, and resets every state to its default.
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class IGfxUnknown {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~IGfxUnknown() = default;
};

class IGfxSurface : public IGfxUnknown {
 public:
  virtual GfxResult GetDesc(SGfxSurfaceDesc* desc) = 0;
  // rect null = whole surface. The pointer stays valid until UnlockRect.
  virtual GfxResult LockRect(SGfxLockedRect* locked, const SGfxRect* rect, uint32_t flags) = 0;
  virtual GfxResult UnlockRect() = 0;
};

class IGfxTexture : public IGfxUnknown {
 public:
  virtual uint32_t GetLevelCount() = 0;
  virtual GfxResult GetLevelDesc(uint32_t level, SGfxSurfaceDesc* desc) = 0;
  virtual GfxResult LockRect(uint32_t level, SGfxLockedRect* locked, const SGfxRect* rect,
                             uint32_t flags) = 0;
  virtual GfxResult UnlockRect(uint32_t level) = 0;
  virtual GfxResult GetSurfaceLevel(uint32_t level, IGfxSurface** surface) = 0;
};

class IGfxVertexBuffer : public IGfxUnknown {
 public:
  // size 0 locks from offset to the end. Flags: GFX_LOCK_DISCARD, _NOOVERWRITE, _READONLY.
  virtual GfxResult Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
  virtual GfxResult Unlock() = 0;
  virtual GfxResult GetDesc(SGfxVertexBufferDesc* desc) = 0;
};

class IGfxIndexBuffer : public IGfxUnknown {
 public:
  virtual GfxResult Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
  virtual GfxResult Unlock() = 0;
  virtual GfxResult GetDesc(SGfxIndexBufferDesc* desc) = 0;
};

class IGfxDevice : public IGfxUnknown {
 public:
  // Device life.
  virtual GfxResult TestCooperativeLevel() = 0;
  virtual uint32_t GetAvailableTextureMem() = 0;
  virtual GfxResult GetDeviceCaps(SGfxCaps* caps) = 0;
  virtual GfxResult GetDisplayMode(SGfxDisplayMode* mode) = 0;
  virtual GfxResult Reset(SGfxPresentParameters* params) = 0;
  // Shows the back buffer in the device window (whole buffer, whole window).
  virtual GfxResult Present() = 0;
  // Shows the part `source` of the back buffer in the part `dest` of the device window, same size (a
  // windowed device whose swap effect is GFX_SWAPEFFECT_COPY: one back buffer shown piece by piece).
  virtual GfxResult PresentRegion(const SGfxRect& source, const SGfxRect& dest) = 0;
  virtual GfxResult GetBackBuffer(uint32_t index, IGfxSurface** surface) = 0;

  // The device cursor (full screen).
  virtual GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY, IGfxSurface* image) = 0;
  virtual void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) = 0;
  // Returns the previous visibility.
  virtual bool ShowCursor(bool show) = 0;

  // Resources.
  virtual GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  GfxFormat format, GfxPool pool, IGfxTexture** texture) = 0;
  virtual GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                       IGfxVertexBuffer** buffer) = 0;
  virtual GfxResult CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                                      IGfxIndexBuffer** buffer) = 0;
  // A lockable surface in system memory (cursor images, reading the back buffer).
  virtual GfxResult CreateImageSurface(uint32_t width, uint32_t height, GfxFormat format,
                                       IGfxSurface** surface) = 0;
  // Copies rectangles between surfaces of one format without scaling. srcRects null = the whole
  // source to (0, 0); dstPoints null = each rectangle to its own position.
  virtual GfxResult CopyRects(IGfxSurface* src, const SGfxRect* srcRects, uint32_t count,
                              IGfxSurface* dst, const SGfxPoint* dstPoints) = 0;

  // Frame.
  virtual GfxResult BeginScene() = 0;
  virtual GfxResult EndScene() = 0;
  // rects null = whole viewport; color is ARGB.
  virtual GfxResult Clear(uint32_t count, const SGfxRect* rects, uint32_t flags, uint32_t color,
                          float z, uint32_t stencil) = 0;

  // State.
  virtual GfxResult SetRenderState(GfxRenderState state, uint32_t value) = 0;
  virtual GfxResult GetRenderState(GfxRenderState state, uint32_t* value) = 0;
  virtual GfxResult SetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t value) = 0;
  virtual GfxResult GetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t* value) = 0;
  virtual GfxResult SetTexture(uint32_t stage, IGfxTexture* texture) = 0;
  virtual GfxResult SetTransform(GfxTransformState state, const SGfxMatrix* matrix) = 0;
  virtual GfxResult GetTransform(GfxTransformState state, SGfxMatrix* matrix) = 0;
  virtual GfxResult SetMaterial(const SGfxMaterial* material) = 0;
  virtual GfxResult SetLight(uint32_t index, const SGfxLight* light) = 0;
  virtual GfxResult LightEnable(uint32_t index, bool enable) = 0;
  virtual GfxResult SetViewport(const SGfxViewport* viewport) = 0;
  virtual GfxResult GetViewport(SGfxViewport* viewport) = 0;
  // A vertex format (FVF bits); programmable shaders are not used.
  virtual GfxResult SetVertexShader(uint32_t fvf) = 0;
  virtual GfxResult SetStreamSource(uint32_t stream, IGfxVertexBuffer* buffer, uint32_t stride) = 0;
  virtual GfxResult SetIndices(IGfxIndexBuffer* buffer, uint32_t baseVertexIndex) = 0;

  // State blocks: between BeginStateBlock and EndStateBlock the set calls are recorded into the new
  // block (and not applied); Apply sets the recorded states, Capture re-reads their current values.
  virtual GfxResult BeginStateBlock() = 0;
  virtual GfxResult EndStateBlock(uint32_t* token) = 0;
  virtual GfxResult ApplyStateBlock(uint32_t token) = 0;
  virtual GfxResult CaptureStateBlock(uint32_t token) = 0;
  virtual GfxResult DeleteStateBlock(uint32_t token) = 0;
  // Whether the device can draw with the current texture-stage states and textures, and in how many
  // passes; fails (GFX_E_TOOMANYOPERATIONS, GFX_E_UNSUPPORTED...) when it cannot.
  virtual GfxResult ValidateDevice(uint32_t* passes) = 0;

  // Drawing (between BeginScene and EndScene).
  virtual GfxResult DrawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t count) = 0;
  virtual GfxResult DrawIndexedPrimitive(GfxPrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                         uint32_t startIndex, uint32_t count) = 0;
  virtual GfxResult DrawPrimitiveUP(GfxPrimitiveType type, uint32_t count, const void* vertices,
                                    uint32_t stride) = 0;
};

class IGfxSystem : public IGfxUnknown {
 public:
  virtual uint32_t GetAdapterCount() = 0;
  // flags: GFX_ENUM_NO_WHQL_LEVEL skips the driver certification check.
  virtual GfxResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, SGfxAdapterIdentifier* id) = 0;
  virtual uint32_t GetAdapterModeCount(uint32_t adapter) = 0;
  virtual GfxResult EnumAdapterModes(uint32_t adapter, uint32_t mode, SGfxDisplayMode* out) = 0;
  virtual GfxResult GetAdapterDisplayMode(uint32_t adapter, SGfxDisplayMode* out) = 0;
  virtual GfxResult CheckDeviceType(uint32_t adapter, GfxDevType type, GfxFormat displayFormat,
                                    GfxFormat backBufferFormat, bool windowed) = 0;
  virtual GfxResult CheckDeviceFormat(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                                      uint32_t usage, GfxResourceType resourceType, GfxFormat format) = 0;
  virtual GfxResult CheckDepthStencilMatch(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                                           GfxFormat renderTargetFormat, GfxFormat depthFormat) = 0;
  virtual GfxResult GetDeviceCaps(uint32_t adapter, GfxDevType type, SGfxCaps* caps) = 0;
  virtual GfxResult CreateDevice(uint32_t adapter, GfxDevType type, GfxWindow focusWindow,
                                 uint32_t behaviorFlags, SGfxPresentParameters* params,
                                 IGfxDevice** device) = 0;
};

// One reference to an interface object, released on destruction or reassignment.
template <class T>
class CGfxPtr {
 public:
  CGfxPtr() = default;
  // Takes over a reference the caller owns (does not add one).
  explicit CGfxPtr(T* owned) : m_p(owned) {}
  CGfxPtr(const CGfxPtr& o) : m_p(o.m_p) {
    if (m_p) m_p->AddRef();
  }
  CGfxPtr(CGfxPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  CGfxPtr& operator=(const CGfxPtr& o) {
    if (o.m_p) o.m_p->AddRef();
    Reset();
    m_p = o.m_p;
    return *this;
  }
  CGfxPtr& operator=(CGfxPtr&& o) noexcept {
    if (this != &o) {
      Reset();
      m_p = o.m_p;
      o.m_p = nullptr;
    }
    return *this;
  }
  ~CGfxPtr() { Reset(); }

  void Reset() {
    if (m_p) {
      T* p = m_p;
      m_p = nullptr;
      p->Release();
    }
  }
  // Holds p and adds a reference of its own.
  void Share(T* p) {
    if (p) p->AddRef();
    Reset();
    m_p = p;
  }
  T* Detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  // For out parameters: releases what is held, then lets the callee store a new reference.
  T** Out() {
    Reset();
    return &m_p;
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};
