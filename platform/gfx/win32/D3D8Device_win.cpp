// The device and its resources over Direct3D 8: each call is passed through with our records cast to
// Direct3D's (same layout, see D3D8Objects_win.h); objects given to the device are unwrapped.
#include "platform/gfx/win32/D3D8Objects_win.h"

// The scene tells ValidateDevice's refusals apart by these codes.
static_assert(GFX_E_TOOMANYOPERATIONS == GfxResult(D3DERR_TOOMANYOPERATIONS));
static_assert(GFX_E_UNSUPPORTEDCOLOROPERATION == GfxResult(D3DERR_UNSUPPORTEDCOLOROPERATION));
static_assert(GFX_E_UNSUPPORTEDFACTORVALUE == GfxResult(D3DERR_UNSUPPORTEDFACTORVALUE));

namespace {

// Turns an interface pointer into the native Direct3D pointer behind it. Null gives null without
// raising the flag, so callers can tell "nothing" from "an object of another implementation". The
// flag is only ever set, never cleared, which lets one flag cover several calls; the caller must
// start it at false.
template <class W, class I>
auto Unwrap(I* object, bool* bad) -> decltype(static_cast<W*>(nullptr)->Native()) {
  if (!object) return nullptr;
  // The dynamic cast tests the real class of the object. A static cast would accept a recording
  // texture and then read a native pointer that is not there.
  auto* w = dynamic_cast<W*>(object);
  if (!w) {
    *bad = true;
    return nullptr;
  }
  return w->Native();
}

// Holds the native device in m_object and the DLL reference in m_module, which is handed on to
// each resource wrapper made here. Methods with object parameters unwrap them first, and methods
// that produce objects wrap the result; the rest forward directly.
class CD3D8Device final : public TD3D8Object<IGfxDevice, IDirect3DDevice8> {
 public:
  using TD3D8Object::TD3D8Object;

  GfxResult TestCooperativeLevel() override { return m_object->TestCooperativeLevel(); }
  uint32_t GetAvailableTextureMem() override { return m_object->GetAvailableTextureMem(); }
  GfxResult GetDeviceCaps(SGfxCaps* caps) override { return m_object->GetDeviceCaps(As<D3DCAPS8>(caps)); }
  GfxResult GetDisplayMode(SGfxDisplayMode* mode) override {
    return m_object->GetDisplayMode(As<D3DDISPLAYMODE>(mode));
  }
  // The parameters are passed as a writable record because Direct3D may fill in values such as a
  // windowed back-buffer size given as 0. Resources in the default pool have to be released before
  // this call or Direct3D refuses it.
  GfxResult Reset(SGfxPresentParameters* params) override {
    return m_object->Reset(As<D3DPRESENT_PARAMETERS>(params));
  }
  // Four nulls present the whole back buffer to the whole client area of the device's own window.
  GfxResult Present() override { return m_object->Present(nullptr, nullptr, nullptr, nullptr); }
  // Direct3D 8 accepts source and destination rectangles only with a copy swap effect, so the
  // device must have been created or reset with one.
  GfxResult PresentRegion(const SGfxRect& source, const SGfxRect& dest) override {
    return m_object->Present(As<RECT>(&source), As<RECT>(&dest), nullptr, nullptr);
  }
  // The output is cleared before the native call, so it is null on failure. Each success makes a
  // new wrapper, so two calls for the same buffer give different IGfxSurface pointers, and
  // comparing them does not show whether the surface is the same.
  GfxResult GetBackBuffer(uint32_t index, IGfxSurface** surface) override {
    if (!surface) return GFX_E_INVALIDCALL;
    *surface = nullptr;
    IDirect3DSurface8* s = nullptr;
    HRESULT r = m_object->GetBackBuffer(index, D3DBACKBUFFER_TYPE_MONO, &s);
    if (SUCCEEDED(r)) *surface = new CD3D8Surface(m_module, s);
    return r;
  }

  GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY, IGfxSurface* image) override {
    bool bad = false;
    IDirect3DSurface8* s = Unwrap<CD3D8Surface>(image, &bad);
    // A cursor needs an image, so null is refused here along with foreign surfaces, unlike in
    // SetTexture.
    if (bad || !s) return GFX_E_INVALIDCALL;
    return m_object->SetCursorProperties(hotX, hotY, s);
  }
  void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) override {
    // Screen coordinates; Direct3D 8 declares them unsigned but takes the bits as they are.
    m_object->SetCursorPosition(UINT(x), UINT(y), flags);
  }
  // Returns whether the cursor was visible before the call, not whether the call worked.
  bool ShowCursor(bool show) override { return m_object->ShowCursor(show ? TRUE : FALSE) != FALSE; }

  // This and the other Create methods follow one pattern: refuse a null output pointer, clear the
  // output, call Direct3D with a local native pointer, and wrap that pointer only on success. The
  // native result is returned unchanged, so the caller sees Direct3D's own error code.
  GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                          GfxPool pool, IGfxTexture** texture) override {
    if (!texture) return GFX_E_INVALIDCALL;
    *texture = nullptr;
    IDirect3DTexture8* t = nullptr;
    HRESULT r = m_object->CreateTexture(width, height, levels, usage, D3DFORMAT(format), D3DPOOL(pool), &t);
    if (SUCCEEDED(r)) *texture = new CD3D8Texture(m_module, t);
    return r;
  }
  GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                               IGfxVertexBuffer** buffer) override {
    if (!buffer) return GFX_E_INVALIDCALL;
    *buffer = nullptr;
    IDirect3DVertexBuffer8* b = nullptr;
    HRESULT r = m_object->CreateVertexBuffer(length, usage, fvf, D3DPOOL(pool), &b);
    if (SUCCEEDED(r)) *buffer = new CD3D8VertexBuffer(m_module, b);
    return r;
  }
  GfxResult CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                              IGfxIndexBuffer** buffer) override {
    if (!buffer) return GFX_E_INVALIDCALL;
    *buffer = nullptr;
    IDirect3DIndexBuffer8* b = nullptr;
    HRESULT r = m_object->CreateIndexBuffer(length, usage, D3DFORMAT(format), D3DPOOL(pool), &b);
    if (SUCCEEDED(r)) *buffer = new CD3D8IndexBuffer(m_module, b);
    return r;
  }
  GfxResult CreateImageSurface(uint32_t width, uint32_t height, GfxFormat format, IGfxSurface** surface) override {
    if (!surface) return GFX_E_INVALIDCALL;
    *surface = nullptr;
    IDirect3DSurface8* s = nullptr;
    HRESULT r = m_object->CreateImageSurface(width, height, D3DFORMAT(format), &s);
    if (SUCCEEDED(r)) *surface = new CD3D8Surface(m_module, s);
    return r;
  }
  GfxResult CopyRects(IGfxSurface* src, const SGfxRect* srcRects, uint32_t count, IGfxSurface* dst,
                      const SGfxPoint* dstPoints) override {
    bool bad = false;
    IDirect3DSurface8* s = Unwrap<CD3D8Surface>(src, &bad);
    // The same flag serves both surfaces, so one foreign object is enough to refuse the copy.
    IDirect3DSurface8* d = Unwrap<CD3D8Surface>(dst, &bad);
    if (bad || !s || !d) return GFX_E_INVALIDCALL;
    // Without a rectangle array the count is forced to 0, and Direct3D copies the whole source
    // surface. A count of 3 with null rectangles therefore does not make it look for three
    // entries.
    return m_object->CopyRects(s, As<RECT>(srcRects), srcRects ? count : 0, d, As<POINT>(dstPoints));
  }

  GfxResult BeginScene() override { return m_object->BeginScene(); }
  GfxResult EndScene() override { return m_object->EndScene(); }
  // With a count of 0 and null rectangles the whole viewport is cleared. Color, depth and stencil
  // values take effect only where the flags select that buffer.
  GfxResult Clear(uint32_t count, const SGfxRect* rects, uint32_t flags, uint32_t color, float z,
                  uint32_t stencil) override {
    return m_object->Clear(count, As<D3DRECT>(rects), flags, color, z, stencil);
  }

  GfxResult SetRenderState(GfxRenderState state, uint32_t value) override {
    return m_object->SetRenderState(D3DRENDERSTATETYPE(state), value);
  }
  // The value goes through a DWORD because Direct3D's pointer type differs from uint32_t*. It
  // starts at 0, so a failed call that writes nothing reports 0 and not an undefined value; a
  // device created as pure refuses many such queries. A null output pointer is allowed.
  GfxResult GetRenderState(GfxRenderState state, uint32_t* value) override {
    DWORD v = 0;
    HRESULT r = m_object->GetRenderState(D3DRENDERSTATETYPE(state), &v);
    if (value) *value = v;
    return r;
  }
  GfxResult SetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t value) override {
    return m_object->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), value);
  }
  // Handles the output as GetRenderState does: 0 when Direct3D writes nothing, and no write
  // through a null pointer.
  GfxResult GetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t* value) override {
    DWORD v = 0;
    HRESULT r = m_object->GetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), &v);
    if (value) *value = v;
    return r;
  }
  GfxResult SetTexture(uint32_t stage, IGfxTexture* texture) override {
    bool bad = false;
    IDirect3DTexture8* t = Unwrap<CD3D8Texture>(texture, &bad);
    // Only a foreign object is refused. A null texture goes through, since that is how a stage is
    // unbound.
    if (bad) return GFX_E_INVALIDCALL;
    return m_object->SetTexture(stage, t);
  }
  GfxResult SetTransform(GfxTransformState state, const SGfxMatrix* matrix) override {
    return m_object->SetTransform(D3DTRANSFORMSTATETYPE(state), As<D3DMATRIX>(matrix));
  }
  GfxResult GetTransform(GfxTransformState state, SGfxMatrix* matrix) override {
    return m_object->GetTransform(D3DTRANSFORMSTATETYPE(state), As<D3DMATRIX>(matrix));
  }
  GfxResult SetMaterial(const SGfxMaterial* material) override {
    return m_object->SetMaterial(As<D3DMATERIAL8>(material));
  }
  GfxResult SetLight(uint32_t index, const SGfxLight* light) override {
    return m_object->SetLight(index, As<D3DLIGHT8>(light));
  }
  GfxResult LightEnable(uint32_t index, bool enable) override {
    return m_object->LightEnable(index, enable ? TRUE : FALSE);
  }
  GfxResult SetViewport(const SGfxViewport* viewport) override {
    return m_object->SetViewport(As<D3DVIEWPORT8>(viewport));
  }
  GfxResult GetViewport(SGfxViewport* viewport) override {
    return m_object->GetViewport(As<D3DVIEWPORT8>(viewport));
  }
  // Direct3D 8 takes either a vertex format code or a shader handle in this call; the interface
  // passes the format code.
  GfxResult SetVertexShader(uint32_t fvf) override { return m_object->SetVertexShader(fvf); }
  // Null detaches the stream's buffer. The stride should agree with the vertex format in use,
  // because Direct3D steps through the buffer by it.
  GfxResult SetStreamSource(uint32_t stream, IGfxVertexBuffer* buffer, uint32_t stride) override {
    bool bad = false;
    IDirect3DVertexBuffer8* b = Unwrap<CD3D8VertexBuffer>(buffer, &bad);
    if (bad) return GFX_E_INVALIDCALL;
    return m_object->SetStreamSource(stream, b, stride);
  }
  // In Direct3D 8 the base vertex belongs to this call and not to the draw call: it is added to
  // every index. With a base of 100, index 5 fetches vertex 105, so drawing from another part of
  // the vertex buffer means calling this again.
  GfxResult SetIndices(IGfxIndexBuffer* buffer, uint32_t baseVertexIndex) override {
    bool bad = false;
    IDirect3DIndexBuffer8* b = Unwrap<CD3D8IndexBuffer>(buffer, &bad);
    if (bad) return GFX_E_INVALIDCALL;
    return m_object->SetIndices(b, baseVertexIndex);
  }

  // From here to EndStateBlock, state changes are recorded in the block instead of being applied.
  // EndStateBlock yields the token that the apply, capture and delete calls below take.
  GfxResult BeginStateBlock() override { return m_object->BeginStateBlock(); }
  GfxResult EndStateBlock(uint32_t* token) override {
    DWORD t = 0;
    HRESULT r = m_object->EndStateBlock(&t);
    if (token) *token = t;
    return r;
  }
  GfxResult ApplyStateBlock(uint32_t token) override { return m_object->ApplyStateBlock(token); }
  GfxResult CaptureStateBlock(uint32_t token) override { return m_object->CaptureStateBlock(token); }
  GfxResult DeleteStateBlock(uint32_t token) override { return m_object->DeleteStateBlock(token); }
  GfxResult ValidateDevice(uint32_t* passes) override {
    // DWORD and uint32_t differ in type but not in size on Windows; a local keeps the cast out.
    DWORD n = 0;
    const GfxResult r = m_object->ValidateDevice(&n);
    // The pass count is written on failure too, so the result code decides whether it means
    // anything.
    if (passes) *passes = n;
    return r;
  }

  // The count is in primitives, not vertices: 2 triangles take 6 vertices as a list and 4 as a
  // strip.
  GfxResult DrawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t count) override {
    return m_object->DrawPrimitive(D3DPRIMITIVETYPE(type), startVertex, count);
  }
  // The minimum index and vertex count describe the range of vertices the indices refer to, before
  // the base vertex from SetIndices is added.
  GfxResult DrawIndexedPrimitive(GfxPrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                 uint32_t startIndex, uint32_t count) override {
    return m_object->DrawIndexedPrimitive(D3DPRIMITIVETYPE(type), minIndex, numVertices, startIndex, count);
  }
  // Direct3D 8 leaves stream 0 without a buffer after this call, so SetStreamSource is needed
  // again before the next DrawPrimitive.
  GfxResult DrawPrimitiveUP(GfxPrimitiveType type, uint32_t count, const void* vertices, uint32_t stride) override {
    return m_object->DrawPrimitiveUP(D3DPRIMITIVETYPE(type), count, vertices, stride);
  }
};

}  // namespace

// Level 0 is the full-size image. Each successful call makes a separate wrapper, even for a level
// asked for before.
GfxResult CD3D8Texture::GetSurfaceLevel(uint32_t level, IGfxSurface** surface) {
  if (!surface) return GFX_E_INVALIDCALL;
  *surface = nullptr;
  IDirect3DSurface8* s = nullptr;
  HRESULT r = m_object->GetSurfaceLevel(level, &s);
  if (SUCCEEDED(r)) *surface = new CD3D8Surface(m_module, s);
  return r;
}

// The device class is local to this file, so other files obtain one through this function. The
// module reference is taken by value and moved in, which gives the device its own share in the
// loaded DLL.
IGfxDevice* WrapD3D8Device(D3D8ModuleRef module, IDirect3DDevice8* device) {
  return new CD3D8Device(std::move(module), device);
}
