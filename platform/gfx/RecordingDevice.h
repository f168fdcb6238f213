#pragma once
// A device that draws nothing and remembers everything: buffers, textures and surfaces keep their
// bytes in memory, every call is appended to a log with its arguments and result, every draw keeps a
// copy of the vertices and indices it used and a snapshot of the state it was drawn with. Tests of
// scene code assert on those; any build can use it.
//
// It checks what Direct3D 8 checks where a mistake would go unnoticed on a forgiving driver: draws
// outside BeginScene/EndScene, locks of a locked buffer, draws from a buffer that is still locked,
// vertex or index ranges beyond the bound buffers, a Reset while the program still holds resources of
// the default pool. Such calls fail with GFX_E_INVALIDCALL and are logged like every other call.
//
// Error paths: SetCooperativeState makes the device lost (or waiting for a reset); FailNext makes the
// next calls of one operation fail with a chosen result (for example GFX_E_OUTOFVIDEOMEMORY from
// CreateTexture or Reset).
//
// Nothing is rasterised: Clear fills the back buffer (16- and 32-bit formats), draws are only
// recorded. A windowed back buffer of size 0 becomes 320 x 240 (Direct3D would take the window's
// client size, which a recording device does not know).
//
// Objects it creates are reference counted as Gfx.h says; the device's own bindings (states, state
// blocks, draw snapshots) keep an object's memory alive without counting as the program's reference.
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/gfx/Gfx.h"

enum EGfxCall : uint32_t {
  GFXCALL_TESTCOOPERATIVELEVEL,
  GFXCALL_GETAVAILABLETEXTUREMEM,
  GFXCALL_GETDEVICECAPS,
  GFXCALL_GETDISPLAYMODE,
  GFXCALL_RESET,
  GFXCALL_PRESENT,
  GFXCALL_GETBACKBUFFER,
  GFXCALL_SETCURSORPROPERTIES,
  GFXCALL_SETCURSORPOSITION,
  GFXCALL_SHOWCURSOR,
  GFXCALL_CREATETEXTURE,
  GFXCALL_CREATEVERTEXBUFFER,
  GFXCALL_CREATEINDEXBUFFER,
  GFXCALL_CREATEIMAGESURFACE,
  GFXCALL_COPYRECTS,
  GFXCALL_BEGINSCENE,
  GFXCALL_ENDSCENE,
  GFXCALL_CLEAR,
  GFXCALL_SETRENDERSTATE,
  GFXCALL_GETRENDERSTATE,
  GFXCALL_SETTEXTURESTAGESTATE,
  GFXCALL_GETTEXTURESTAGESTATE,
  GFXCALL_SETTEXTURE,
  GFXCALL_SETTRANSFORM,
  GFXCALL_GETTRANSFORM,
  GFXCALL_SETMATERIAL,
  GFXCALL_SETLIGHT,
  GFXCALL_LIGHTENABLE,
  GFXCALL_SETVIEWPORT,
  GFXCALL_GETVIEWPORT,
  GFXCALL_SETVERTEXSHADER,
  GFXCALL_SETSTREAMSOURCE,
  GFXCALL_SETINDICES,
  GFXCALL_BEGINSTATEBLOCK,
  GFXCALL_ENDSTATEBLOCK,
  GFXCALL_APPLYSTATEBLOCK,
  GFXCALL_CAPTURESTATEBLOCK,
  GFXCALL_DELETESTATEBLOCK,
  GFXCALL_DRAWPRIMITIVE,
  GFXCALL_DRAWINDEXEDPRIMITIVE,
  GFXCALL_DRAWPRIMITIVEUP,
  GFXCALL_VALIDATEDEVICE,
  // Resource operations are logged by the device that made the resource.
  GFXCALL_VB_LOCK,
  GFXCALL_VB_UNLOCK,
  GFXCALL_IB_LOCK,
  GFXCALL_IB_UNLOCK,
  GFXCALL_TEX_LOCKRECT,
  GFXCALL_TEX_UNLOCKRECT,
  GFXCALL_SURF_LOCKRECT,
  GFXCALL_SURF_UNLOCKRECT,
  GFXCALL_PRESENTREGION,
  GFXCALL_COUNT
};
// The operation's name ("SetRenderState"), for test messages.
const char* GfxCallName(EGfxCall op);

// One logged call. Arguments in the order of the operation; objects appear as their object id (0 for
// none, see CRecordingDevice::IdOf), floats as their bits.
struct SGfxCall {
  EGfxCall op;
  GfxResult result;
  uint32_t args[6];
};

class CRecordedObject;

// A binding of an object to the device state; copying it copies the binding.
class CGfxBinding {
 public:
  CGfxBinding() = default;
  explicit CGfxBinding(CRecordedObject* object);
  CGfxBinding(const CGfxBinding& o);
  CGfxBinding& operator=(const CGfxBinding& o);
  ~CGfxBinding();
  CRecordedObject* Get() const { return m_object; }
  uint32_t Id() const;
  bool operator==(const CGfxBinding& o) const { return m_object == o.m_object; }

 private:
  CRecordedObject* m_object = nullptr;
};

// All state that state blocks hold and that draws are drawn with.
struct SGfxDeviceState {
  uint32_t renderStates[GFX_RS_LIMIT];
  uint32_t stageStates[GFX_MAX_TEXTURE_STAGES][GFX_TSS_LIMIT];
  CGfxBinding textures[GFX_MAX_TEXTURE_STAGES];
  std::map<uint32_t, SGfxMatrix> transforms;  // missing = identity
  SGfxMaterial material;
  std::map<uint32_t, SGfxLight> lights;
  std::map<uint32_t, bool> lightEnabled;
  SGfxViewport viewport;
  uint32_t fvf;
  CGfxBinding streams[GFX_MAX_STREAMS];
  uint32_t strides[GFX_MAX_STREAMS];
  CGfxBinding indices;
  uint32_t baseVertexIndex;

  // Direct3D 8's defaults for a device whose back buffer has that size.
  static SGfxDeviceState Defaults(uint32_t width, uint32_t height, bool autoDepth);
  SGfxMatrix Transform(uint32_t state) const;
  uint32_t TextureId(uint32_t stage) const { return textures[stage].Id(); }
};

struct SGfxDrawRecord {
  EGfxCall op;  // GFXCALL_DRAWPRIMITIVE, _DRAWINDEXEDPRIMITIVE or _DRAWPRIMITIVEUP
  GfxPrimitiveType type;
  uint32_t primitiveCount;
  uint32_t firstVertex;  // start vertex, or base vertex index + minimum index for indexed draws
  uint32_t vertexCount;
  uint32_t startIndex;   // indexed draws
  uint32_t fvf;
  uint32_t stride;
  std::vector<uint8_t> vertices;  // vertexCount vertices of stride bytes from firstVertex
  std::vector<uint32_t> indices;  // indexed draws: the index values as stored
  SGfxDeviceState state;          // as it was at the draw

  // The floats of vertex i (relative to firstVertex), starting at byte offset.
  float VertexFloat(uint32_t i, uint32_t offset) const;
  uint32_t VertexDword(uint32_t i, uint32_t offset) const;
};

struct SGfxCursorState {
  uint32_t hotX = 0, hotY = 0;
  CGfxBinding image;
  int32_t x = 0, y = 0;
  bool shown = false;
};

class CRecordingDevice final : public IGfxDevice {
 public:
  // A device as CRecordingSystem creates it; tests may also make one directly.
  CRecordingDevice(const SGfxCaps& caps, const SGfxPresentParameters& params, uint32_t behavior,
                   const SGfxDisplayMode& displayMode);

  uint32_t AddRef() override;
  uint32_t Release() override;

  GfxResult TestCooperativeLevel() override;
  uint32_t GetAvailableTextureMem() override;
  GfxResult GetDeviceCaps(SGfxCaps* caps) override;
  GfxResult GetDisplayMode(SGfxDisplayMode* mode) override;
  GfxResult Reset(SGfxPresentParameters* params) override;
  GfxResult Present() override;
  // Counted with Present; logged with the source and destination edges.
  GfxResult PresentRegion(const SGfxRect& source, const SGfxRect& dest) override;
  GfxResult GetBackBuffer(uint32_t index, IGfxSurface** surface) override;
  GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY, IGfxSurface* image) override;
  void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) override;
  bool ShowCursor(bool show) override;
  GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                          GfxPool pool, IGfxTexture** texture) override;
  GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                               IGfxVertexBuffer** buffer) override;
  GfxResult CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                              IGfxIndexBuffer** buffer) override;
  GfxResult CreateImageSurface(uint32_t width, uint32_t height, GfxFormat format,
                               IGfxSurface** surface) override;
  GfxResult CopyRects(IGfxSurface* src, const SGfxRect* srcRects, uint32_t count, IGfxSurface* dst,
                      const SGfxPoint* dstPoints) override;
  GfxResult BeginScene() override;
  GfxResult EndScene() override;
  GfxResult Clear(uint32_t count, const SGfxRect* rects, uint32_t flags, uint32_t color, float z,
                  uint32_t stencil) override;
  GfxResult SetRenderState(GfxRenderState state, uint32_t value) override;
  GfxResult GetRenderState(GfxRenderState state, uint32_t* value) override;
  GfxResult SetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t value) override;
  GfxResult GetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t* value) override;
  GfxResult SetTexture(uint32_t stage, IGfxTexture* texture) override;
  GfxResult SetTransform(GfxTransformState state, const SGfxMatrix* matrix) override;
  GfxResult GetTransform(GfxTransformState state, SGfxMatrix* matrix) override;
  GfxResult SetMaterial(const SGfxMaterial* material) override;
  GfxResult SetLight(uint32_t index, const SGfxLight* light) override;
  GfxResult LightEnable(uint32_t index, bool enable) override;
  GfxResult SetViewport(const SGfxViewport* viewport) override;
  GfxResult GetViewport(SGfxViewport* viewport) override;
  GfxResult SetVertexShader(uint32_t fvf) override;
  GfxResult SetStreamSource(uint32_t stream, IGfxVertexBuffer* buffer, uint32_t stride) override;
  GfxResult SetIndices(IGfxIndexBuffer* buffer, uint32_t baseVertexIndex) override;
  GfxResult BeginStateBlock() override;
  GfxResult EndStateBlock(uint32_t* token) override;
  GfxResult ApplyStateBlock(uint32_t token) override;
  GfxResult CaptureStateBlock(uint32_t token) override;
  GfxResult DeleteStateBlock(uint32_t token) override;
  GfxResult ValidateDevice(uint32_t* passes) override;
  GfxResult DrawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t count) override;
  GfxResult DrawIndexedPrimitive(GfxPrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                 uint32_t startIndex, uint32_t count) override;
  GfxResult DrawPrimitiveUP(GfxPrimitiveType type, uint32_t count, const void* vertices,
                            uint32_t stride) override;

  // ---- For tests ----
  // GFX_OK, GFX_E_DEVICELOST or GFX_E_DEVICENOTRESET. While lost, Present and Reset report
  // GFX_E_DEVICELOST; a successful Reset makes the device usable again.
  void SetCooperativeState(GfxResult state) { m_cooperative = state; }
  // The next `times` calls of op return result without doing anything.
  void FailNext(EGfxCall op, GfxResult result, uint32_t times = 1);
  void SetAvailableTextureMem(uint32_t bytes) { m_textureMem = bytes; }
  // What every ValidateDevice answers from now on (GFX_OK: one pass), standing for a driver that
  // cannot blend the current stages.
  void SetValidateResult(GfxResult result) { m_validate = result; }
  // Off: draws are still checked and recorded with their counts and state, but without copies of
  // their vertices and indices and without the per-index range check, so that a benchmark's figure
  // holds the program's own work rather than the recording (a card reads the buffers by itself).
  void KeepDrawData(bool keep) { m_keepDrawData = keep; }

  const std::vector<SGfxCall>& Calls() const { return m_calls; }
  const std::vector<SGfxDrawRecord>& Draws() const { return m_draws; }
  size_t CountCalls(EGfxCall op) const;
  void ClearLog();
  const SGfxDeviceState& State() const { return m_state; }
  const SGfxPresentParameters& PresentParameters() const { return m_params; }
  uint32_t BehaviorFlags() const { return m_behavior; }
  const SGfxCursorState& Cursor() const { return m_cursor; }
  bool InScene() const { return m_inScene; }
  uint32_t PresentCount() const { return m_presents; }
  // Objects the program still holds a reference to (0 after a clean shutdown of the scene).
  size_t LiveObjectCount() const;
  size_t LiveStateBlockCount() const { return m_blocks.size(); }
  // The id the call log uses for an object made by this device (0 for null or a foreign object).
  static uint32_t IdOf(IGfxUnknown* object);
  // The back buffer's pixels (rows of the back-buffer format; Clear writes them).
  IGfxSurface* BackBuffer() const;

  // Shared between the device and what it created (objects may outlive the device's last reference).
  struct SShared;
  // A handle that outlives the device; DeviceOf gives the device while it exists, else null.
  std::shared_ptr<SShared> Handle() const { return m_shared; }
  static CRecordingDevice* DeviceOf(const std::shared_ptr<SShared>& handle);

 private:
  friend class CRecordedObject;
  struct SStateBlock;
  ~CRecordingDevice() override;
  GfxResult Log(EGfxCall op, GfxResult result, std::initializer_list<uint32_t> args);
  bool Failing(EGfxCall op, GfxResult* result);
  SStateBlock* Recording() const { return m_recording.get(); }
  GfxResult DrawCheck(EGfxCall op, GfxPrimitiveType type, uint32_t count) const;
  void MakeBackBuffer();

  std::shared_ptr<SShared> m_shared;
  uint32_t m_refs = 1;
  SGfxCaps m_caps;
  SGfxPresentParameters m_params;
  uint32_t m_behavior;
  SGfxDisplayMode m_displayMode;
  GfxResult m_cooperative = GFX_OK;
  uint32_t m_textureMem = 64u << 20;
  GfxResult m_validate = GFX_OK;
  bool m_keepDrawData = true;
  bool m_inScene = false;
  uint32_t m_presents = 0;
  SGfxDeviceState m_state;
  SGfxCursorState m_cursor;
  CGfxBinding m_backBuffer;
  std::map<uint32_t, std::unique_ptr<SStateBlock>> m_blocks;
  std::unique_ptr<SStateBlock> m_recording;
  uint32_t m_nextToken = 1;
  std::vector<SGfxCall> m_calls;
  std::vector<SGfxDrawRecord> m_draws;
  struct SFailure {
    GfxResult result;
    uint32_t times;
  };
  std::map<EGfxCall, SFailure> m_failures;
};
