/*
 * Simulates a Direct3D 8 style graphics device in plain memory: calls are validated, written to a
 * log with their result and arguments, and their effects are kept where tests can read them.
 * Textures, buffers and surfaces are byte arrays that the program locks and fills. Setters change
 * the device state, or the state block being recorded between BeginStateBlock and EndStateBlock. A
 * draw that passes its checks stores a snapshot of that state, with the vertices and indices if
 * draw data is kept. Objects share a small record with the device, so they can outlive it, and
 * CGfxBinding keeps bound ones alive after the program lets go.
 */
#include "platform/gfx/RecordingDevice.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

// ---- Objects made by the device -----------------------------------------------------------------------

struct CRecordingDevice::SShared {
  CRecordingDevice* device = nullptr;  // null once the device is gone
  // Starts at 1 because 0 stands for "no object" in the log, see IdOf.
  uint32_t nextId = 1;
  std::set<CRecordedObject*> objects;  // every object alive, for the leak and reset checks
};

// Common part of every object: two counts. m_refs is the program's (AddRef/Release), m_binds the
// device's own (bound state, state blocks, draw snapshots). Memory goes when both are zero. The level
// surfaces of a texture forward both counts to the texture, which owns them.
class CRecordedObject {
 public:
  // A standalone object starts with one program reference, which belongs to whoever created it. An
  // object inside a container starts with no counts of its own and stays out of the objects set,
  // since the container's entry already speaks for it.
  CRecordedObject(std::shared_ptr<CRecordingDevice::SShared> shared, GfxPool pool, CRecordedObject* container)
      : m_shared(std::move(shared)), m_pool(pool), m_container(container), m_id(m_shared->nextId++) {
    if (!m_container) {
      m_refs = 1;
      m_shared->objects.insert(this);
    }
  }
  // Reaches the shared record through the object's own shared_ptr, so this also works when the
  // device was destroyed first.
  virtual ~CRecordedObject() {
    if (!m_container) m_shared->objects.erase(this);
  }
  uint32_t Id() const { return m_id; }
  GfxPool Pool() const { return m_pool; }
  // False for an object that only bindings keep alive, which is how Reset and LiveObjectCount tell
  // a reference held by the program from internal use.
  bool HeldByProgram() const { return m_refs > 0; }
  // Two objects of the same device hold the same shared record, so comparing the pointers is
  // enough to reject an object made by another device.
  bool BelongsTo(const std::shared_ptr<CRecordingDevice::SShared>& s) const { return m_shared == s; }
  void Bind() {
    if (m_container) return m_container->Bind();
    ++m_binds;
  }
  // Must be paired with an earlier Bind, since the count has no guard against going below zero.
  // The object may be deleted before this returns.
  void Unbind() {
    if (m_container) return m_container->Unbind();
    --m_binds;
    DeleteIfUnused();
  }
  uint32_t PublicAddRef() {
    if (m_container) return m_container->PublicAddRef();
    return ++m_refs;
  }
  uint32_t PublicRelease() {
    if (m_container) return m_container->PublicRelease();
    if (m_refs == 0) return 0;  // over-release: ignored rather than freeing memory twice
    // The remaining count is copied out first because DeleteIfUnused may destroy the object, after
    // which m_refs can no longer be read.
    uint32_t left = --m_refs;
    DeleteIfUnused();
    return left;
  }

 protected:
  // Defined further down, where CRecordingDevice's own Log can be called. Once the device is gone
  // the call is dropped, while locking itself keeps working.
  void Log(EGfxCall op, GfxResult result, std::initializer_list<uint32_t> args);

 private:
  // Callers must not touch any member afterwards. Level surfaces do not get here, because they
  // forward their counts; their texture frees them through its unique_ptrs.
  void DeleteIfUnused() {
    if (m_refs == 0 && m_binds == 0) delete this;
  }
  // Has to stay declared before m_id: members are initialised in declaration order, and the id is
  // drawn from m_shared after the constructor argument has been moved into it.
  std::shared_ptr<CRecordingDevice::SShared> m_shared;
  GfxPool m_pool;
  // The texture that owns a level surface, or null for a standalone object. Not counted, as the
  // container outlives its parts.
  CRecordedObject* m_container;
  uint32_t m_id;
  uint32_t m_refs = 0;
  uint32_t m_binds = 0;
};

namespace {

// Gives the raw bit pattern of a float, because render states and log arguments are stored as
// 32-bit integers. 1.0f becomes 0x3F800000.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// True when the range lies completely inside total, not merely when it touches it. Comparing size
// with total - offset avoids a sum that could wrap. With total 100, offset 90 and size 10 pass,
// size 11 fails, and offset 100 passes only with size 0.
bool Overlaps(uint64_t offset, uint64_t size, uint64_t total) {
  return offset <= total && size <= total - offset;
}

// Joins a public interface to the shared counting, so the reference methods of each interface end
// up in CRecordedObject, and from there in the container if there is one.
template <class I>
class TRecObject : public I, public CRecordedObject {
 public:
  using CRecordedObject::CRecordedObject;
  uint32_t AddRef() override { return PublicAddRef(); }
  uint32_t Release() override { return PublicRelease(); }
};

// One image, used for the back buffer, for image surfaces and for each level of a texture. The Do
// methods hold the locking rules without logging, so that a texture can reuse them and log the
// call under its own name.
class CRecSurface final : public TRecObject<IGfxSurface> {
 public:
  // The storage is pitch times rows, both worked out from the format. A format with pitch 0 gets
  // no bytes, and DoLock then refuses it.
  CRecSurface(std::shared_ptr<CRecordingDevice::SShared> s, GfxPool pool, CRecordedObject* container,
              uint32_t w, uint32_t h, GfxFormat format, uint32_t usage)
      : TRecObject(std::move(s), pool, container), m_width(w), m_height(h), m_format(format), m_usage(usage),
        m_pitch(GfxFormatPitch(format, w)), m_bytes(size_t(m_pitch) * GfxFormatRows(format, h)) {}

  GfxResult GetDesc(SGfxSurfaceDesc* desc) override {
    if (!desc) return GFX_E_INVALIDCALL;
    *desc = {m_format, GFX_RTYPE_SURFACE, m_usage, Pool(), uint32_t(m_bytes.size()), 0, m_width, m_height};
    return GFX_OK;
  }
  // The flags are logged but have no influence on the lock.
  GfxResult LockRect(SGfxLockedRect* locked, const SGfxRect* rect, uint32_t flags) override {
    GfxResult r = DoLock(locked, rect);
    Log(GFXCALL_SURF_LOCKRECT, r, {Id(), flags});
    return r;
  }
  GfxResult UnlockRect() override {
    GfxResult r = DoUnlock();
    Log(GFXCALL_SURF_UNLOCKRECT, r, {Id()});
    return r;
  }

  // Allows one lock at a time and hands out a pointer into m_bytes, which keeps its size for the
  // life of the surface. A null rect means the whole surface. Nothing is changed or written to the
  // caller when the lock is refused.
  GfxResult DoLock(SGfxLockedRect* locked, const SGfxRect* rect) {
    if (!locked || m_locked || m_pitch == 0) return GFX_E_INVALIDCALL;
    size_t offset = 0;
    if (rect) {
      if (!Contains(*rect)) return GFX_E_INVALIDCALL;
      uint32_t bpp = GfxFormatBytesPerPixel(m_format);
      // Zero bytes per pixel marks a block format, where 4 x 4 pixels share 8 bytes in DXT1 and 16
      // in the others. For DXT1 with a pitch of 128, left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
      if (bpp == 0) {
        if (rect->left % 4 || rect->top % 4) return GFX_E_INVALIDCALL;  // compressed: whole blocks
        offset = size_t(rect->top / 4) * m_pitch + size_t(rect->left / 4) * (m_format == GFX_FMT_DXT1 ? 8 : 16);
      } else {
        // Ordinary formats count in pixels: with 4 bytes per pixel and a pitch of 256, left 3 and
        // top 2 give 512 + 12 = 524.
        offset = size_t(rect->top) * m_pitch + size_t(rect->left) * bpp;
      }
    }
    m_locked = true;
    locked->Pitch = int32_t(m_pitch);
    locked->pBits = m_bytes.data() + offset;
    return GFX_OK;
  }
  GfxResult DoUnlock() {
    if (!m_locked) return GFX_E_INVALIDCALL;
    m_locked = false;
    return GFX_OK;
  }
  // Empty and inverted rectangles are refused too. The signs are checked first, so the casts to
  // unsigned further on cannot turn a negative edge into a large valid one.
  bool Contains(const SGfxRect& r) const {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && uint32_t(r.right) <= m_width &&
           uint32_t(r.bottom) <= m_height;
  }
  // Writes one colour into a rectangle the caller has already clipped to the surface, as Clear
  // does; there is no range check here. The colour is converted to a pixel once and then copied to
  // each position.
  void Fill(const SGfxRect& r, uint32_t argb) {
    uint32_t bpp = GfxFormatBytesPerPixel(m_format);
    uint8_t px[4] = {};
    if (bpp == 4) {
      std::memcpy(px, &argb, 4);
    } else if (bpp == 2) {
      uint32_t red = argb >> 16 & 0xFF, green = argb >> 8 & 0xFF, blue = argb & 0xFF;
      // Keeps the top bits of each channel. 0x80FF8040 becomes 0xFC08 in R5G6B5 (31, 32, 8); other
      // two-byte formats are written as 1-5-5-5, giving 0xFE08 with the alpha bit set.
      uint16_t v = m_format == GFX_FMT_R5G6B5
                       ? uint16_t((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3)
                       : uint16_t((argb >> 31) << 15 | (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
      std::memcpy(px, &v, 2);
    } else {
      return;  // other formats are not render targets here
    }
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) std::memcpy(&m_bytes[size_t(y) * m_pitch + size_t(x) * bpp], px, bpp);
  }

  uint32_t m_width, m_height;
  GfxFormat m_format;
  uint32_t m_usage;
  uint32_t m_pitch;
  std::vector<uint8_t> m_bytes;
  // Shared by both ways to reach a texture level: a level locked through the texture cannot be
  // locked again through its surface until it is unlocked.
  bool m_locked = false;
};

// Owns its levels as surfaces that point back to it as their container. A reference to a level is
// therefore a reference to the texture, and all levels live until the texture itself goes.
class CRecTexture final : public TRecObject<IGfxTexture> {
 public:
  CRecTexture(std::shared_ptr<CRecordingDevice::SShared> s, GfxPool pool, uint32_t w, uint32_t h, uint32_t levels,
              GfxFormat format, uint32_t usage)
      : TRecObject(s, pool, nullptr) {
    // Each level halves both sides but not below 1, so 64 x 16 goes on as 32 x 8, 16 x 4, 8 x 2, 4
    // x 1, 2 x 1 and 1 x 1. Levels take ids as well: a texture with id 2 and three levels uses 2
    // to 5, and the next object gets 6.
    for (uint32_t i = 0; i < levels; ++i) {
      m_levels.push_back(std::make_unique<CRecSurface>(s, pool, this, w, h, format, usage));
      w = std::max(1u, w / 2);
      h = std::max(1u, h / 2);
    }
  }
  uint32_t GetLevelCount() override { return uint32_t(m_levels.size()); }
  GfxResult GetLevelDesc(uint32_t level, SGfxSurfaceDesc* desc) override {
    if (level >= m_levels.size()) return GFX_E_INVALIDCALL;
    GfxResult r = m_levels[level]->GetDesc(desc);
    // The level describes itself as a surface, so the type is replaced before the caller sees it.
    if (GfxSucceeded(r)) desc->Type = GFX_RTYPE_TEXTURE;
    return r;
  }
  GfxResult LockRect(uint32_t level, SGfxLockedRect* locked, const SGfxRect* rect, uint32_t flags) override {
    // Goes to DoLock rather than the surface's LockRect, so the log shows one texture call and no
    // additional surface call.
    GfxResult r = level < m_levels.size() ? m_levels[level]->DoLock(locked, rect) : GFX_E_INVALIDCALL;
    Log(GFXCALL_TEX_LOCKRECT, r, {Id(), level, flags});
    return r;
  }
  GfxResult UnlockRect(uint32_t level) override {
    GfxResult r = level < m_levels.size() ? m_levels[level]->DoUnlock() : GFX_E_INVALIDCALL;
    Log(GFXCALL_TEX_UNLOCKRECT, r, {Id(), level});
    return r;
  }
  GfxResult GetSurfaceLevel(uint32_t level, IGfxSurface** surface) override {
    if (!surface || level >= m_levels.size()) return GFX_E_INVALIDCALL;
    // Lands on the texture's count. The program may release the texture first and keep using the
    // surface; the memory stays until the surface reference is released too.
    m_levels[level]->AddRef();
    *surface = m_levels[level].get();
    return GFX_OK;
  }
  // Asked by DrawCheck, which refuses to draw while a bound texture has a locked level.
  bool AnyLocked() const {
    return std::any_of(m_levels.begin(), m_levels.end(), [](const auto& l) { return l->m_locked; });
  }

 private:
  std::vector<std::unique_ptr<CRecSurface>> m_levels;
};

// Vertex and index buffers share everything but their description.
class CRecBuffer {
 public:
  // The bytes start at zero, since the vector value-initialises them.
  CRecBuffer(uint32_t length, uint32_t usage) : m_bytes(length), m_usage(usage) {}
  GfxResult DoLock(uint32_t offset, uint32_t size, uint8_t** data) {
    if (!data || m_locked) return GFX_E_INVALIDCALL;
    uint32_t total = uint32_t(m_bytes.size());
    // Size 0 means everything from offset to the end: in a 100-byte buffer, offset 40 locks 60
    // bytes. An offset of 100 is refused, as no byte is left.
    if (size == 0) {
      if (offset >= total) return GFX_E_INVALIDCALL;  // nothing left from there
      size = total - offset;
    }
    if (!Overlaps(offset, size, total)) return GFX_E_INVALIDCALL;
    m_locked = true;
    *data = m_bytes.data() + offset;
    return GFX_OK;
  }
  GfxResult DoUnlock() {
    if (!m_locked) return GFX_E_INVALIDCALL;
    m_locked = false;
    return GFX_OK;
  }
  std::vector<uint8_t> m_bytes;
  uint32_t m_usage;
  bool m_locked = false;
};

class CRecVertexBuffer final : public TRecObject<IGfxVertexBuffer>, public CRecBuffer {
 public:
  CRecVertexBuffer(std::shared_ptr<CRecordingDevice::SShared> s, GfxPool pool, uint32_t length, uint32_t usage,
                   uint32_t fvf)
      : TRecObject(std::move(s), pool, nullptr), CRecBuffer(length, usage), m_fvf(fvf) {}
  GfxResult Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override {
    // The size is logged as the caller passed it, so a lock of the whole rest appears as 0 and not
    // as the resolved length.
    GfxResult r = DoLock(offset, size, data);
    Log(GFXCALL_VB_LOCK, r, {Id(), offset, size, flags});
    return r;
  }
  GfxResult Unlock() override {
    GfxResult r = DoUnlock();
    Log(GFXCALL_VB_UNLOCK, r, {Id()});
    return r;
  }
  GfxResult GetDesc(SGfxVertexBufferDesc* desc) override {
    if (!desc) return GFX_E_INVALIDCALL;
    *desc = {GFX_FMT_VERTEXDATA, GFX_RTYPE_VERTEXBUFFER, m_usage, Pool(), uint32_t(m_bytes.size()), m_fvf};
    return GFX_OK;
  }
  uint32_t m_fvf;
};

class CRecIndexBuffer final : public TRecObject<IGfxIndexBuffer>, public CRecBuffer {
 public:
  CRecIndexBuffer(std::shared_ptr<CRecordingDevice::SShared> s, GfxPool pool, uint32_t length, uint32_t usage,
                  GfxFormat format)
      : TRecObject(std::move(s), pool, nullptr), CRecBuffer(length, usage), m_format(format) {}
  GfxResult Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override {
    GfxResult r = DoLock(offset, size, data);
    Log(GFXCALL_IB_LOCK, r, {Id(), offset, size, flags});
    return r;
  }
  GfxResult Unlock() override {
    GfxResult r = DoUnlock();
    Log(GFXCALL_IB_UNLOCK, r, {Id()});
    return r;
  }
  GfxResult GetDesc(SGfxIndexBufferDesc* desc) override {
    if (!desc) return GFX_E_INVALIDCALL;
    *desc = {m_format, GFX_RTYPE_INDEXBUFFER, m_usage, Pool(), uint32_t(m_bytes.size())};
    return GFX_OK;
  }
  // Either 16-bit or 32-bit indices, as CreateIndexBuffer accepts nothing else.
  // DrawIndexedPrimitive takes its index size from here.
  GfxFormat m_format;
};

// Turns an interface pointer from the program into the class behind it. The dynamic_cast gives
// null for an object of another kind, so setters can tell a wrong object from a deliberate null by
// looking at the original pointer as well.
template <class T>
T* Own(IGfxUnknown* p) {
  return p ? dynamic_cast<T*>(p) : nullptr;
}

}  // namespace

void CRecordedObject::Log(EGfxCall op, GfxResult result, std::initializer_list<uint32_t> args) {
  if (m_shared->device) m_shared->device->Log(op, result, args);
}

// ---- Bindings and state ---------------------------------------------------------------------------------

CGfxBinding::CGfxBinding(CRecordedObject* object) : m_object(object) {
  if (m_object) m_object->Bind();
}
CGfxBinding::CGfxBinding(const CGfxBinding& o) : CGfxBinding(o.m_object) {}
CGfxBinding& CGfxBinding::operator=(const CGfxBinding& o) {
  // The new object is bound before the old one is let go. In the other order, assigning a binding
  // to itself could delete the object when this was its last count.
  if (o.m_object) o.m_object->Bind();
  if (m_object) m_object->Unbind();
  m_object = o.m_object;
  return *this;
}
CGfxBinding::~CGfxBinding() {
  if (m_object) m_object->Unbind();
}
uint32_t CGfxBinding::Id() const { return m_object ? m_object->Id() : 0; }

// Builds the state a device has after creation and after Reset. Entries not named below keep what
// the initialisation of s gave them. Float states go through Bits, because the array holds
// integers.
SGfxDeviceState SGfxDeviceState::Defaults(uint32_t width, uint32_t height, bool autoDepth) {
  SGfxDeviceState s{};
  uint32_t* rs = s.renderStates;
  // Depth testing starts enabled only if the device makes its own depth buffer.
  rs[GFX_RS_ZENABLE] = autoDepth ? GFX_ZB_TRUE : GFX_ZB_FALSE;
  rs[GFX_RS_FILLMODE] = GFX_FILL_SOLID;
  rs[GFX_RS_SHADEMODE] = GFX_SHADE_GOURAUD;
  rs[GFX_RS_ZWRITEENABLE] = 1;
  rs[GFX_RS_LASTPIXEL] = 1;
  rs[GFX_RS_SRCBLEND] = GFX_BLEND_ONE;
  rs[GFX_RS_DESTBLEND] = GFX_BLEND_ZERO;
  rs[GFX_RS_CULLMODE] = GFX_CULL_CCW;
  rs[GFX_RS_ZFUNC] = GFX_CMP_LESSEQUAL;
  rs[GFX_RS_ALPHAFUNC] = GFX_CMP_ALWAYS;
  rs[GFX_RS_FOGEND] = Bits(1.0f);
  rs[GFX_RS_FOGDENSITY] = Bits(1.0f);
  rs[GFX_RS_STENCILFAIL] = GFX_STENCILOP_KEEP;
  rs[GFX_RS_STENCILZFAIL] = GFX_STENCILOP_KEEP;
  rs[GFX_RS_STENCILPASS] = GFX_STENCILOP_KEEP;
  rs[GFX_RS_STENCILFUNC] = GFX_CMP_ALWAYS;
  rs[GFX_RS_STENCILMASK] = 0xFFFFFFFF;
  rs[GFX_RS_STENCILWRITEMASK] = 0xFFFFFFFF;
  rs[GFX_RS_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[GFX_RS_CLIPPING] = 1;
  rs[GFX_RS_LIGHTING] = 1;
  rs[GFX_RS_COLORVERTEX] = 1;
  rs[GFX_RS_LOCALVIEWER] = 1;
  rs[GFX_RS_DIFFUSEMATERIALSOURCE] = GFX_MCS_COLOR1;
  rs[GFX_RS_SPECULARMATERIALSOURCE] = GFX_MCS_COLOR2;
  rs[GFX_RS_POINTSIZE] = Bits(1.0f);
  rs[GFX_RS_POINTSCALE_A] = Bits(1.0f);
  rs[GFX_RS_POINTSIZE_MAX] = Bits(64.0f);
  rs[GFX_RS_MULTISAMPLEANTIALIAS] = 1;
  rs[GFX_RS_MULTISAMPLEMASK] = 0xFFFFFFFF;
  rs[GFX_RS_PATCHSEGMENTS] = Bits(1.0f);
  rs[GFX_RS_COLORWRITEENABLE] = 0xF;
  rs[GFX_RS_BLENDOP] = GFX_BLENDOP_ADD;
  rs[GFX_RS_POSITIONORDER] = 3;  // cubic
  rs[GFX_RS_NORMALORDER] = 1;    // linear
  for (uint32_t i = 0; i < GFX_MAX_TEXTURE_STAGES; ++i) {
    uint32_t* ts = s.stageStates[i];
    // Only stage 0 is active at first; the others are disabled until the program sets them up.
    ts[GFX_TSS_COLOROP] = i == 0 ? GFX_TOP_MODULATE : GFX_TOP_DISABLE;
    ts[GFX_TSS_COLORARG1] = GFX_TA_TEXTURE;
    ts[GFX_TSS_COLORARG2] = GFX_TA_CURRENT;
    ts[GFX_TSS_ALPHAOP] = i == 0 ? GFX_TOP_SELECTARG1 : GFX_TOP_DISABLE;
    ts[GFX_TSS_ALPHAARG1] = GFX_TA_TEXTURE;
    ts[GFX_TSS_ALPHAARG2] = GFX_TA_CURRENT;
    // Each stage reads the texture coordinate set with its own number by default.
    ts[GFX_TSS_TEXCOORDINDEX] = i;
    ts[GFX_TSS_ADDRESSU] = GFX_TADDRESS_WRAP;
    ts[GFX_TSS_ADDRESSV] = GFX_TADDRESS_WRAP;
    ts[GFX_TSS_ADDRESSW] = GFX_TADDRESS_WRAP;
    ts[GFX_TSS_MAGFILTER] = GFX_TEXF_POINT;
    ts[GFX_TSS_MINFILTER] = GFX_TEXF_POINT;
    ts[GFX_TSS_MIPFILTER] = GFX_TEXF_NONE;
    ts[GFX_TSS_MAXANISOTROPY] = 1;
    ts[GFX_TSS_COLORARG0] = GFX_TA_CURRENT;
    ts[GFX_TSS_ALPHAARG0] = GFX_TA_CURRENT;
    ts[GFX_TSS_RESULTARG] = GFX_TA_CURRENT;
  }
  // Covers the whole back buffer with the full depth range. State blocks pass 0 for both sides,
  // which does no harm because an unmarked viewport is not transferred.
  s.viewport = {0, 0, width, height, 0.0f, 1.0f};
  return s;
}

// A transform that was never set reads as identity, so the map needs to hold only those the
// program has touched.
SGfxMatrix SGfxDeviceState::Transform(uint32_t state) const {
  auto it = transforms.find(state);
  return it == transforms.end() ? GfxIdentityMatrix() : it->second;
}

float SGfxDrawRecord::VertexFloat(uint32_t i, uint32_t offset) const {
  return std::bit_cast<float>(VertexDword(i, offset));
}
// Reads four bytes at a byte offset inside vertex i of the snapshot. With stride 24, vertex 2 and
// offset 16 the read starts at byte 64 and needs 68 bytes. Past the end, or when the draw data was
// not kept, the result is 0. The memcpy makes unaligned offsets valid.
uint32_t SGfxDrawRecord::VertexDword(uint32_t i, uint32_t offset) const {
  size_t at = size_t(i) * stride + offset;
  uint32_t v = 0;
  if (at + 4 <= vertices.size()) std::memcpy(&v, &vertices[at], 4);
  return v;
}

// A recorded state block: the values it holds and which of them it holds.
struct CRecordingDevice::SStateBlock {
  // Starts from defaults, but a value counts only when its mark below is set; Transfer leaves the
  // rest alone.
  SGfxDeviceState values = SGfxDeviceState::Defaults(0, 0, false);
  std::bitset<GFX_RS_LIMIT> rs;
  // Stage and type are packed into one bit index, stage * GFX_TSS_LIMIT + type.
  // SetTextureStageState and Transfer must use the same formula.
  std::bitset<GFX_MAX_TEXTURE_STAGES * GFX_TSS_LIMIT> tss;
  std::bitset<GFX_MAX_TEXTURE_STAGES> textures;
  std::set<uint32_t> transforms, lights, lightEnables;
  bool material = false, viewport = false, fvf = false, indices = false;
  std::bitset<GFX_MAX_STREAMS> streams;

  // Copies every held item from `from` to `to` (apply: block to device; capture: device to block).
  void Transfer(const SGfxDeviceState& from, SGfxDeviceState& to) const {
    for (uint32_t i = 0; i < GFX_RS_LIMIT; ++i)
      if (rs[i]) to.renderStates[i] = from.renderStates[i];
    for (uint32_t s = 0; s < GFX_MAX_TEXTURE_STAGES; ++s) {
      for (uint32_t t = 0; t < GFX_TSS_LIMIT; ++t)
        if (tss[s * GFX_TSS_LIMIT + t]) to.stageStates[s][t] = from.stageStates[s][t];
      // Copying a binding also moves the counts: the target's old texture is let go and the new
      // one is held.
      if (textures[s]) to.textures[s] = from.textures[s];
    }
    // A marked transform that the source lacks is written as identity, so the target does not keep
    // an outdated matrix.
    for (uint32_t t : transforms) to.transforms[t] = from.Transform(t);
    for (uint32_t l : lights) {
      auto it = from.lights.find(l);
      // A marked light that the source has never defined is skipped, and the target keeps its own.
      if (it != from.lights.end()) to.lights[l] = it->second;
    }
    for (uint32_t l : lightEnables) {
      auto it = from.lightEnabled.find(l);
      // An index without an entry counts as switched off.
      to.lightEnabled[l] = it != from.lightEnabled.end() && it->second;
    }
    if (material) to.material = from.material;
    if (viewport) to.viewport = from.viewport;
    if (fvf) to.fvf = from.fvf;
    // Buffer and stride of a stream share one mark and travel together, as SetStreamSource sets
    // them together. The same goes for the index buffer and its base vertex.
    for (uint32_t i = 0; i < GFX_MAX_STREAMS; ++i)
      if (streams[i]) {
        to.streams[i] = from.streams[i];
        to.strides[i] = from.strides[i];
      }
    if (indices) {
      to.indices = from.indices;
      to.baseVertexIndex = from.baseVertexIndex;
    }
  }
};

// ---- The device -------------------------------------------------------------------------------------------

CRecordingDevice::CRecordingDevice(const SGfxCaps& caps, const SGfxPresentParameters& params, uint32_t behavior,
                                   const SGfxDisplayMode& displayMode)
    : m_shared(std::make_shared<SShared>()), m_caps(caps), m_params(params), m_behavior(behavior),
      m_displayMode(displayMode) {
  // Set before the back buffer is made, so that objects can find the device from the beginning.
  m_shared->device = this;
  MakeBackBuffer();
}

CRecordingDevice::~CRecordingDevice() {
  // Bindings go first (they may free objects); logs and blocks hold bindings too.
  m_draws.clear();
  m_blocks.clear();
  m_recording.reset();
  // Assigning an empty state releases the textures, streams and index buffer it held.
  m_state = SGfxDeviceState{};
  m_cursor = SGfxCursorState{};
  m_backBuffer = CGfxBinding{};
  // Objects the program still holds stay valid after this. Their shared record survives with them,
  // and the null pointer stops them from logging into a destroyed device.
  m_shared->device = nullptr;
}

// Fills in the missing presentation parameters, creates the back buffer and resets the state to
// defaults. Both the constructor and Reset come through here. A size of 0 becomes 320 x 240 in a
// window, or the display mode's size in full screen; width and height are decided separately.
void CRecordingDevice::MakeBackBuffer() {
  if (m_params.Windowed && m_params.BackBufferFormat == GFX_FMT_UNKNOWN) m_params.BackBufferFormat = m_displayMode.Format;
  if (m_params.BackBufferWidth == 0) m_params.BackBufferWidth = m_params.Windowed ? 320 : m_displayMode.Width;
  if (m_params.BackBufferHeight == 0) m_params.BackBufferHeight = m_params.Windowed ? 240 : m_displayMode.Height;
  auto* surface = new CRecSurface(m_shared, GFX_POOL_DEFAULT, nullptr, m_params.BackBufferWidth,
                                  m_params.BackBufferHeight, m_params.BackBufferFormat, GFX_USAGE_RENDERTARGET);
  m_backBuffer = CGfxBinding(surface);
  // Must come after the binding is made. The surface is born with one program reference, and
  // dropping it while nothing is bound would delete the surface.
  surface->Release();  // the binding keeps it; the program's reference comes from GetBackBuffer
  // Replacing the state also unbinds what was set before, so after a Reset the program has to set
  // its textures, buffers and states again.
  m_state = SGfxDeviceState::Defaults(m_params.BackBufferWidth, m_params.BackBufferHeight,
                                      m_params.EnableAutoDepthStencil != 0);
}

uint32_t CRecordingDevice::AddRef() { return ++m_refs; }
uint32_t CRecordingDevice::Release() {
  if (m_refs == 0) return 0;
  // Saved before the delete, because m_refs is gone afterwards.
  uint32_t left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// Returns the result it was given, which lets a method log and return in one statement. At most
// six arguments are stored; further ones are dropped.
GfxResult CRecordingDevice::Log(EGfxCall op, GfxResult result, std::initializer_list<uint32_t> args) {
  SGfxCall call{op, result, {}};
  size_t i = 0;
  for (uint32_t a : args)
    if (i < 6) call.args[i++] = a;
  m_calls.push_back(call);
  return result;
}

// Consumes one planned failure for this call, if there is one, and overwrites the result with it.
// Without one the result is untouched, so callers set their normal value first. Where it is asked
// before the argument checks, even an invalid call uses up a failure.
bool CRecordingDevice::Failing(EGfxCall op, GfxResult* result) {
  auto it = m_failures.find(op);
  if (it == m_failures.end()) return false;
  *result = it->second.result;
  // With times 2 the first two calls fail; the second brings the count to 0 and removes the entry,
  // so the third behaves normally.
  if (--it->second.times == 0) m_failures.erase(it);
  return true;
}

// Replaces a plan already pending for the same call instead of adding to it. A count of 0 leaves
// things as they are. It takes effect only for calls that ask Failing.
void CRecordingDevice::FailNext(EGfxCall op, GfxResult result, uint32_t times) {
  if (times) m_failures[op] = {result, times};
}

// Failed calls are counted as well, since they are logged too.
size_t CRecordingDevice::CountCalls(EGfxCall op) const {
  return size_t(std::count_if(m_calls.begin(), m_calls.end(), [op](const SGfxCall& c) { return c.op == op; }));
}

void CRecordingDevice::ClearLog() {
  m_calls.clear();
  // The draw snapshots hold bindings, so clearing them can free objects the program has already
  // released.
  m_draws.clear();
}

// Counts only what the program still holds. Objects kept by bindings alone are left out, and so is
// the back buffer unless it was fetched with GetBackBuffer.
size_t CRecordingDevice::LiveObjectCount() const {
  return size_t(std::count_if(m_shared->objects.begin(), m_shared->objects.end(),
                              [](CRecordedObject* o) { return o->HeldByProgram(); }));
}

uint32_t CRecordingDevice::IdOf(IGfxUnknown* object) {
  auto* o = Own<CRecordedObject>(object);
  return o ? o->Id() : 0;
}

CRecordingDevice* CRecordingDevice::DeviceOf(const std::shared_ptr<SShared>& handle) {
  return handle ? handle->device : nullptr;
}

// Gives the surface without adding a reference, unlike GetBackBuffer, and does not log. The static
// cast holds because MakeBackBuffer puts nothing but a CRecSurface there.
IGfxSurface* CRecordingDevice::BackBuffer() const { return static_cast<CRecSurface*>(m_backBuffer.Get()); }

GfxResult CRecordingDevice::TestCooperativeLevel() {
  // The stored state is the answer unless a planned failure overrides it for this one call;
  // m_cooperative itself does not change.
  GfxResult r = m_cooperative;
  Failing(GFXCALL_TESTCOOPERATIVELEVEL, &r);
  return Log(GFXCALL_TESTCOOPERATIVELEVEL, r, {});
}

uint32_t CRecordingDevice::GetAvailableTextureMem() {
  // Reports a fixed setting; creating textures does not reduce it.
  Log(GFXCALL_GETAVAILABLETEXTUREMEM, GFX_OK, {m_textureMem});
  return m_textureMem;
}

GfxResult CRecordingDevice::GetDeviceCaps(SGfxCaps* caps) {
  if (!caps) return Log(GFXCALL_GETDEVICECAPS, GFX_E_INVALIDCALL, {});
  *caps = m_caps;
  return Log(GFXCALL_GETDEVICECAPS, GFX_OK, {});
}

GfxResult CRecordingDevice::GetDisplayMode(SGfxDisplayMode* mode) {
  if (!mode) return Log(GFXCALL_GETDISPLAYMODE, GFX_E_INVALIDCALL, {});
  // In a window the desktop mode is reported. In full screen the back buffer parameters define the
  // mode.
  if (m_params.Windowed) {
    *mode = m_displayMode;
  } else {
    *mode = {m_params.BackBufferWidth, m_params.BackBufferHeight, m_params.FullScreen_RefreshRateInHz,
             m_params.BackBufferFormat};
  }
  return Log(GFXCALL_GETDISPLAYMODE, GFX_OK, {});
}

// Checks everything before touching the device, so a refused Reset leaves parameters, state and
// back buffer as they were. On success the scene, a half-recorded state block, the cursor image
// and all bound state are dropped.
GfxResult CRecordingDevice::Reset(SGfxPresentParameters* params) {
  GfxResult r = GFX_OK;
  if (Failing(GFXCALL_RESET, &r)) return Log(GFXCALL_RESET, r, {});
  if (!params) return Log(GFXCALL_RESET, GFX_E_INVALIDCALL, {});
  // Read before anything is changed, so the log shows what the caller asked for and not the sizes
  // filled in later.
  auto args = {params->BackBufferWidth, params->BackBufferHeight, uint32_t(params->BackBufferFormat),
               uint32_t(params->Windowed), uint32_t(params->AutoDepthStencilFormat)};
  // A lost device cannot be reset yet. Any other cooperative state goes on and becomes GFX_OK
  // below.
  if (m_cooperative == GFX_E_DEVICELOST) return Log(GFXCALL_RESET, GFX_E_DEVICELOST, args);
  // The program must release its default-pool objects first, including a back buffer or texture
  // level it fetched. Objects that only the device still holds do not block the Reset.
  for (CRecordedObject* o : m_shared->objects)
    if (o->Pool() == GFX_POOL_DEFAULT && o->HeldByProgram()) return Log(GFXCALL_RESET, GFX_E_INVALIDCALL, args);
  if (params->BackBufferCount > 3 || (!params->Windowed && params->BackBufferFormat == GFX_FMT_UNKNOWN))
    return Log(GFXCALL_RESET, GFX_E_INVALIDCALL, args);
  m_params = *params;
  m_cooperative = GFX_OK;
  m_inScene = false;
  m_recording.reset();
  m_cursor.image = CGfxBinding{};
  MakeBackBuffer();
  *params = m_params;  // like Direct3D, fills in the sizes it chose
  return Log(GFXCALL_RESET, GFX_OK, args);
}

GfxResult CRecordingDevice::Present() {
  GfxResult r = GFX_OK;
  if (!Failing(GFXCALL_PRESENT, &r)) {
    // Any state other than GFX_OK is reported as lost here, whereas TestCooperativeLevel tells the
    // exact state. Presenting between BeginScene and EndScene is refused, and m_presents grows
    // only on success.
    if (m_cooperative != GFX_OK) {
      r = GFX_E_DEVICELOST;
    } else if (m_inScene) {
      r = GFX_E_INVALIDCALL;
    } else {
      ++m_presents;
    }
  }
  return Log(GFXCALL_PRESENT, r, {});
}

GfxResult CRecordingDevice::PresentRegion(const SGfxRect& source, const SGfxRect& dest) {
  const auto u = [](int32_t v) { return uint32_t(v); };
  const std::initializer_list<uint32_t> args = {u(source.left), u(source.top), u(source.right), u(source.bottom),
                                                u(dest.left),   u(dest.top),   u(dest.right),   u(dest.bottom)};
  GfxResult r = GFX_OK;
  if (!Failing(GFXCALL_PRESENTREGION, &r)) {
    // The regions must match in size because nothing is stretched: 100 x 50 to 100 x 50 passes, to
    // 200 x 100 fails. Beyond that, the call needs a window and the copy swap effect.
    const bool sameSize = source.right - source.left == dest.right - dest.left &&
                          source.bottom - source.top == dest.bottom - dest.top;
    if (m_cooperative != GFX_OK)
      r = GFX_E_DEVICELOST;
    else if (m_inScene || !m_params.Windowed || m_params.SwapEffect != GFX_SWAPEFFECT_COPY || !sameSize ||
             source.left < 0 || source.top < 0 || uint32_t(source.right) > m_params.BackBufferWidth ||
             uint32_t(source.bottom) > m_params.BackBufferHeight)
      r = GFX_E_INVALIDCALL;
    else
      ++m_presents;
  }
  return Log(GFXCALL_PRESENTREGION, r, args);
}

GfxResult CRecordingDevice::GetBackBuffer(uint32_t index, IGfxSurface** surface) {
  // A count of 0 is treated as one buffer, so index 0 is accepted. All accepted indices return the
  // same surface, since only one is kept.
  if (!surface || index >= std::max(1u, m_params.BackBufferCount))
    return Log(GFXCALL_GETBACKBUFFER, GFX_E_INVALIDCALL, {index});
  auto* s = static_cast<CRecSurface*>(m_backBuffer.Get());
  // The caller owns this reference and must release it before Reset, which refuses to run while it
  // is held.
  s->AddRef();
  *surface = s;
  return Log(GFXCALL_GETBACKBUFFER, GFX_OK, {index, s->Id()});
}

GfxResult CRecordingDevice::SetCursorProperties(uint32_t hotX, uint32_t hotY, IGfxSurface* image) {
  auto* s = Own<CRecSurface>(image);
  GfxResult r = GFX_OK;
  if (!s || !s->BelongsTo(m_shared)) {
    r = GFX_E_INVALIDCALL;
  } else if (s->m_format != GFX_FMT_A8R8G8B8 || hotX >= s->m_width || hotY >= s->m_height) {
    r = GFX_E_INVALIDCALL;  // Direct3D 8 takes only A8R8G8B8 cursor images with the hot spot inside
  } else {
    m_cursor.hotX = hotX;
    m_cursor.hotY = hotY;
    // The binding keeps the image alive after the program releases it, until another image
    // replaces it or Reset drops it.
    m_cursor.image = CGfxBinding(s);
  }
  return Log(GFXCALL_SETCURSORPROPERTIES, r, {hotX, hotY, IdOf(image)});
}

void CRecordingDevice::SetCursorPosition(int32_t x, int32_t y, uint32_t flags) {
  m_cursor.x = x;
  m_cursor.y = y;
  Log(GFXCALL_SETCURSORPOSITION, GFX_OK, {uint32_t(x), uint32_t(y), flags});
}

bool CRecordingDevice::ShowCursor(bool show) {
  bool was = m_cursor.shown;
  m_cursor.shown = show;
  Log(GFXCALL_SHOWCURSOR, GFX_OK, {uint32_t(show), uint32_t(was)});
  return was;
}

GfxResult CRecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                          GfxFormat format, GfxPool pool, IGfxTexture** texture) {
  // Failed calls log these six values. A successful one logs the final level count and the new
  // object's id instead, leaving out the usage to stay within six.
  auto args = {width, height, levels, usage, uint32_t(format), uint32_t(pool)};
  GfxResult r = GFX_OK;
  if (Failing(GFXCALL_CREATETEXTURE, &r)) return Log(GFXCALL_CREATETEXTURE, r, args);
  // A pitch of 0 marks a format that cannot be stored here. A limit of 0 in the caps means no
  // limit. Managed textures may not be dynamic, as in Direct3D.
  if (!texture || width == 0 || height == 0 || GfxFormatPitch(format, 1) == 0 ||
      (m_caps.MaxTextureWidth && width > m_caps.MaxTextureWidth) ||
      (m_caps.MaxTextureHeight && height > m_caps.MaxTextureHeight) ||
      (pool == GFX_POOL_MANAGED && (usage & GFX_USAGE_DYNAMIC)))
    return Log(GFXCALL_CREATETEXTURE, GFX_E_INVALIDCALL, args);
  if (levels == 0) {  // the whole chain down to 1 x 1
    // Halves the longer side until it reaches 0 and counts the steps: 64 x 16 takes 64, 32, 16, 8,
    // 4, 2, 1 and gives 7 levels, matching the sizes made by CRecTexture.
    for (uint32_t side = std::max(width, height); side; side /= 2) ++levels;
  }
  auto* t = new CRecTexture(m_shared, pool, width, height, levels, format, usage);
  *texture = t;
  return Log(GFXCALL_CREATETEXTURE, GFX_OK, {width, height, levels, uint32_t(format), uint32_t(pool), t->Id()});
}

GfxResult CRecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                               IGfxVertexBuffer** buffer) {
  GfxResult r = GFX_OK;
  if (Failing(GFXCALL_CREATEVERTEXBUFFER, &r)) return Log(GFXCALL_CREATEVERTEXBUFFER, r, {length, usage, fvf, pool});
  if (!buffer || length == 0 || (pool == GFX_POOL_MANAGED && (usage & GFX_USAGE_DYNAMIC)))
    return Log(GFXCALL_CREATEVERTEXBUFFER, GFX_E_INVALIDCALL, {length, usage, fvf, pool});
  auto* b = new CRecVertexBuffer(m_shared, pool, length, usage, fvf);
  *buffer = b;
  // The id follows the request values only on success, so a log entry can be tied to later locks
  // and bindings of the same buffer.
  return Log(GFXCALL_CREATEVERTEXBUFFER, GFX_OK, {length, usage, fvf, pool, b->Id()});
}

GfxResult CRecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                                              IGfxIndexBuffer** buffer) {
  GfxResult r = GFX_OK;
  auto args = {length, usage, uint32_t(format), uint32_t(pool)};
  if (Failing(GFXCALL_CREATEINDEXBUFFER, &r)) return Log(GFXCALL_CREATEINDEXBUFFER, r, args);
  if (!buffer || length == 0 || (format != GFX_FMT_INDEX16 && format != GFX_FMT_INDEX32) ||
      (pool == GFX_POOL_MANAGED && (usage & GFX_USAGE_DYNAMIC)))
    return Log(GFXCALL_CREATEINDEXBUFFER, GFX_E_INVALIDCALL, args);
  auto* b = new CRecIndexBuffer(m_shared, pool, length, usage, format);
  *buffer = b;
  return Log(GFXCALL_CREATEINDEXBUFFER, GFX_OK, {length, usage, uint32_t(format), uint32_t(pool), b->Id()});
}

GfxResult CRecordingDevice::CreateImageSurface(uint32_t width, uint32_t height, GfxFormat format,
                                               IGfxSurface** surface) {
  GfxResult r = GFX_OK;
  if (Failing(GFXCALL_CREATEIMAGESURFACE, &r)) return Log(GFXCALL_CREATEIMAGESURFACE, r, {width, height, format});
  if (!surface || width == 0 || height == 0 || GfxFormatPitch(format, 1) == 0)
    return Log(GFXCALL_CREATEIMAGESURFACE, GFX_E_INVALIDCALL, {width, height, format});
  // Lives in system memory, so it does not stand in the way of a Reset.
  auto* s = new CRecSurface(m_shared, GFX_POOL_SYSTEMMEM, nullptr, width, height, format, 0);
  *surface = s;
  return Log(GFXCALL_CREATEIMAGESURFACE, GFX_OK, {width, height, uint32_t(format), s->Id()});
}

GfxResult CRecordingDevice::CopyRects(IGfxSurface* src, const SGfxRect* srcRects, uint32_t count, IGfxSurface* dst,
                                      const SGfxPoint* dstPoints) {
  auto* s = Own<CRecSurface>(src);
  auto* d = Own<CRecSurface>(dst);
  auto args = {IdOf(src), count, IdOf(dst)};
  // Refuses copies within one surface, between different formats, and while either side is locked.
  // No conversion is done, as rows are copied byte by byte.
  if (!s || !d || s == d || s->m_format != d->m_format || s->m_locked || d->m_locked)
    return Log(GFXCALL_COPYRECTS, GFX_E_INVALIDCALL, args);
  SGfxRect whole{0, 0, int32_t(s->m_width), int32_t(s->m_height)};
  // Without rectangles the whole source is copied and the caller's count is ignored.
  if (!srcRects) {
    srcRects = &whole;
    count = 1;
  }
  uint32_t bpp = GfxFormatBytesPerPixel(s->m_format);
  // Block formats have no size per pixel, and the row copy below depends on one.
  if (bpp == 0) return Log(GFXCALL_COPYRECTS, GFX_E_INVALIDCALL, args);
  // Check every rectangle before copying any, so a failed call changes nothing.
  for (uint32_t i = 0; i < count; ++i) {
    const SGfxRect& r = srcRects[i];
    // Without points each rectangle keeps its source position. With the point 5, 5 the rectangle
    // 10, 20 to 30, 50 lands on 5, 5 to 25, 35.
    SGfxPoint p = dstPoints ? dstPoints[i] : SGfxPoint{r.left, r.top};
    SGfxRect to{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
    if (!s->Contains(r) || !d->Contains(to)) return Log(GFXCALL_COPYRECTS, GFX_E_INVALIDCALL, args);
  }
  for (uint32_t i = 0; i < count; ++i) {
    const SGfxRect& r = srcRects[i];
    SGfxPoint p = dstPoints ? dstPoints[i] : SGfxPoint{r.left, r.top};
    size_t rowBytes = size_t(r.right - r.left) * bpp;
    for (int32_t y = r.top; y < r.bottom; ++y)
      std::memcpy(&d->m_bytes[size_t(p.y + (y - r.top)) * d->m_pitch + size_t(p.x) * bpp],
                  &s->m_bytes[size_t(y) * s->m_pitch + size_t(r.left) * bpp], rowBytes);
  }
  return Log(GFXCALL_COPYRECTS, GFX_OK, args);
}

GfxResult CRecordingDevice::BeginScene() {
  GfxResult r = GFX_OK;
  if (!Failing(GFXCALL_BEGINSCENE, &r)) {
    if (m_inScene) {
      r = GFX_E_INVALIDCALL;
    } else {
      m_inScene = true;
    }
  }
  return Log(GFXCALL_BEGINSCENE, r, {});
}

GfxResult CRecordingDevice::EndScene() {
  GfxResult r = m_inScene ? GFX_OK : GFX_E_INVALIDCALL;
  // Cleared even when the call fails, which changes nothing then, as no scene was open.
  m_inScene = false;
  return Log(GFXCALL_ENDSCENE, r, {});
}

GfxResult CRecordingDevice::Clear(uint32_t count, const SGfxRect* rects, uint32_t flags, uint32_t color, float z,
                                  uint32_t stencil) {
  auto args = {count, flags, color, Bits(z), stencil};
  // Depth and stencil clears need the automatic depth buffer. They are only checked and logged,
  // since no depth or stencil values are stored.
  if ((flags & (GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL)) && !m_params.EnableAutoDepthStencil)
    return Log(GFXCALL_CLEAR, GFX_E_INVALIDCALL, args);
  // Count and rectangles must be given together or both left out.
  if ((count == 0) != (rects == nullptr)) return Log(GFXCALL_CLEAR, GFX_E_INVALIDCALL, args);
  if (flags & GFX_CLEAR_TARGET) {
    auto* bb = static_cast<CRecSurface*>(m_backBuffer.Get());
    const SGfxViewport& v = m_state.viewport;
    // The viewport limits the clear even without rectangles, and it is cut to the surface so that
    // Fill stays inside its bytes.
    SGfxRect view{int32_t(v.X), int32_t(v.Y), int32_t(std::min(bb->m_width, v.X + v.Width)),
                  int32_t(std::min(bb->m_height, v.Y + v.Height))};
    // Cuts a rectangle to that area and skips it if nothing remains. In a 640-wide view, 600 to
    // 700 becomes 600 to 640, and 650 to 700 is skipped.
    auto clip = [&](SGfxRect r) {
      r.left = std::max(r.left, view.left);
      r.top = std::max(r.top, view.top);
      r.right = std::min(r.right, view.right);
      r.bottom = std::min(r.bottom, view.bottom);
      if (r.left < r.right && r.top < r.bottom) bb->Fill(r, color);
    };
    if (!rects) {
      clip(view);
    } else {
      for (uint32_t i = 0; i < count; ++i) clip(rects[i]);
    }
  }
  return Log(GFXCALL_CLEAR, GFX_OK, args);
}

GfxResult CRecordingDevice::SetRenderState(GfxRenderState state, uint32_t value) {
  if (state >= GFX_RS_LIMIT) return Log(GFXCALL_SETRENDERSTATE, GFX_E_INVALIDCALL, {state, value});
  // While a block is recorded the value goes into the block and is marked there; the device state
  // stays as it was until the block is applied.
  if (SStateBlock* b = Recording()) {
    b->values.renderStates[state] = value;
    b->rs.set(state);
  } else {
    m_state.renderStates[state] = value;
  }
  return Log(GFXCALL_SETRENDERSTATE, GFX_OK, {state, value});
}

GfxResult CRecordingDevice::GetRenderState(GfxRenderState state, uint32_t* value) {
  if (state >= GFX_RS_LIMIT || !value) return Log(GFXCALL_GETRENDERSTATE, GFX_E_INVALIDCALL, {state});
  *value = m_state.renderStates[state];
  return Log(GFXCALL_GETRENDERSTATE, GFX_OK, {state, *value});
}

GfxResult CRecordingDevice::SetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t value) {
  auto args = {stage, uint32_t(type), value};
  if (stage >= GFX_MAX_TEXTURE_STAGES || type >= GFX_TSS_LIMIT) return Log(GFXCALL_SETTEXTURESTAGESTATE, GFX_E_INVALIDCALL, args);
  if (SStateBlock* b = Recording()) {
    b->values.stageStates[stage][type] = value;
    b->tss.set(stage * GFX_TSS_LIMIT + type);
  } else {
    m_state.stageStates[stage][type] = value;
  }
  return Log(GFXCALL_SETTEXTURESTAGESTATE, GFX_OK, args);
}

GfxResult CRecordingDevice::GetTextureStageState(uint32_t stage, GfxTextureStageState type, uint32_t* value) {
  if (stage >= GFX_MAX_TEXTURE_STAGES || type >= GFX_TSS_LIMIT || !value)
    return Log(GFXCALL_GETTEXTURESTAGESTATE, GFX_E_INVALIDCALL, {stage, uint32_t(type)});
  *value = m_state.stageStates[stage][type];
  return Log(GFXCALL_GETTEXTURESTAGESTATE, GFX_OK, {stage, uint32_t(type), *value});
}

GfxResult CRecordingDevice::SetTexture(uint32_t stage, IGfxTexture* texture) {
  auto* t = Own<CRecTexture>(texture);
  auto args = {stage, IdOf(texture)};
  // A null texture is valid and clears the stage. A non-null one must be a texture made by this
  // device, which the casts in DrawCheck rely on.
  if (stage >= GFX_MAX_TEXTURE_STAGES || (texture && (!t || !t->BelongsTo(m_shared))))
    return Log(GFXCALL_SETTEXTURE, GFX_E_INVALIDCALL, args);
  if (SStateBlock* b = Recording()) {
    b->values.textures[stage] = CGfxBinding(t);
    b->textures.set(stage);
  } else {
    m_state.textures[stage] = CGfxBinding(t);
  }
  return Log(GFXCALL_SETTEXTURE, GFX_OK, args);
}

GfxResult CRecordingDevice::SetTransform(GfxTransformState state, const SGfxMatrix* matrix) {
  // Accepts view, projection, the eight texture matrices and the world matrices from GFX_TS_WORLD
  // up to 511.
  bool valid = state == GFX_TS_VIEW || state == GFX_TS_PROJECTION ||
               (state >= GFX_TS_TEXTURE0 && state <= GFX_TS_TEXTURE7) || (state >= GFX_TS_WORLD && state < 512);
  if (!valid || !matrix) return Log(GFXCALL_SETTRANSFORM, GFX_E_INVALIDCALL, {state});
  if (SStateBlock* b = Recording()) {
    b->values.transforms[state] = *matrix;
    b->transforms.insert(state);
  } else {
    m_state.transforms[state] = *matrix;
  }
  return Log(GFXCALL_SETTRANSFORM, GFX_OK, {state});
}

GfxResult CRecordingDevice::GetTransform(GfxTransformState state, SGfxMatrix* matrix) {
  if (!matrix) return Log(GFXCALL_GETTRANSFORM, GFX_E_INVALIDCALL, {state});
  *matrix = m_state.Transform(state);
  return Log(GFXCALL_GETTRANSFORM, GFX_OK, {state});
}

GfxResult CRecordingDevice::SetMaterial(const SGfxMaterial* material) {
  if (!material) return Log(GFXCALL_SETMATERIAL, GFX_E_INVALIDCALL, {});
  // Picks the target once, the block being recorded or the device, so the same assignment serves
  // both. The mark has to be set as well, or Transfer would skip the value.
  SGfxDeviceState& s = Recording() ? Recording()->values : m_state;
  s.material = *material;
  if (Recording()) Recording()->material = true;
  return Log(GFXCALL_SETMATERIAL, GFX_OK,
             {Bits(material->Diffuse.r), Bits(material->Diffuse.g), Bits(material->Diffuse.b), Bits(material->Diffuse.a)});
}

GfxResult CRecordingDevice::SetLight(uint32_t index, const SGfxLight* light) {
  if (!light || light->Type < GFX_LIGHT_POINT || light->Type > GFX_LIGHT_DIRECTIONAL)
    return Log(GFXCALL_SETLIGHT, GFX_E_INVALIDCALL, {index});
  SGfxDeviceState& s = Recording() ? Recording()->values : m_state;
  s.lights[index] = *light;
  if (Recording()) Recording()->lights.insert(index);
  return Log(GFXCALL_SETLIGHT, GFX_OK, {index, uint32_t(light->Type)});
}

GfxResult CRecordingDevice::LightEnable(uint32_t index, bool enable) {
  SGfxDeviceState& s = Recording() ? Recording()->values : m_state;
  // Enabling a light that was never set gives Direct3D's default light (white, directional, +z).
  if (enable && !s.lights.count(index) && !m_state.lights.count(index)) {
    SGfxLight l{};
    l.Type = GFX_LIGHT_DIRECTIONAL;
    l.Diffuse = {1, 1, 1, 0};
    l.Direction = {0, 0, 1};
    s.lights[index] = l;
    if (Recording()) Recording()->lights.insert(index);
  }
  s.lightEnabled[index] = enable;
  if (Recording()) Recording()->lightEnables.insert(index);
  return Log(GFXCALL_LIGHTENABLE, GFX_OK, {index, uint32_t(enable)});
}

GfxResult CRecordingDevice::SetViewport(const SGfxViewport* viewport) {
  if (!viewport || viewport->X + viewport->Width > m_params.BackBufferWidth ||
      viewport->Y + viewport->Height > m_params.BackBufferHeight)
    return Log(GFXCALL_SETVIEWPORT, GFX_E_INVALIDCALL, {});
  SGfxDeviceState& s = Recording() ? Recording()->values : m_state;
  s.viewport = *viewport;
  if (Recording()) Recording()->viewport = true;
  return Log(GFXCALL_SETVIEWPORT, GFX_OK, {viewport->X, viewport->Y, viewport->Width, viewport->Height});
}

GfxResult CRecordingDevice::GetViewport(SGfxViewport* viewport) {
  if (!viewport) return Log(GFXCALL_GETVIEWPORT, GFX_E_INVALIDCALL, {});
  *viewport = m_state.viewport;
  return Log(GFXCALL_GETVIEWPORT, GFX_OK, {});
}

GfxResult CRecordingDevice::SetVertexShader(uint32_t fvf) {
  // Takes vertex format codes only. One with stride 0 describes no usable vertex, and draws
  // compare their stride with this same function.
  if (GfxFvfStride(fvf) == 0) return Log(GFXCALL_SETVERTEXSHADER, GFX_E_INVALIDCALL, {fvf});
  SGfxDeviceState& s = Recording() ? Recording()->values : m_state;
  s.fvf = fvf;
  if (Recording()) Recording()->fvf = true;
  return Log(GFXCALL_SETVERTEXSHADER, GFX_OK, {fvf});
}

GfxResult CRecordingDevice::SetStreamSource(uint32_t stream, IGfxVertexBuffer* buffer, uint32_t stride) {
  auto* b = Own<CRecVertexBuffer>(buffer);
  auto args = {stream, IdOf(buffer), stride};
  if (stream >= GFX_MAX_STREAMS || (buffer && (!b || !b->BelongsTo(m_shared))))
    return Log(GFXCALL_SETSTREAMSOURCE, GFX_E_INVALIDCALL, args);
  SGfxDeviceState& s = Recording() ? Recording()->values : m_state;
  // A null buffer unbinds the stream. The stride is stored as given and is compared with the
  // vertex format only when drawing.
  s.streams[stream] = CGfxBinding(b);
  s.strides[stream] = stride;
  if (Recording()) Recording()->streams.set(stream);
  return Log(GFXCALL_SETSTREAMSOURCE, GFX_OK, args);
}

GfxResult CRecordingDevice::SetIndices(IGfxIndexBuffer* buffer, uint32_t baseVertexIndex) {
  auto* b = Own<CRecIndexBuffer>(buffer);
  auto args = {IdOf(buffer), baseVertexIndex};
  if (buffer && (!b || !b->BelongsTo(m_shared))) return Log(GFXCALL_SETINDICES, GFX_E_INVALIDCALL, args);
  SGfxDeviceState& s = Recording() ? Recording()->values : m_state;
  s.indices = CGfxBinding(b);
  s.baseVertexIndex = baseVertexIndex;
  if (Recording()) Recording()->indices = true;
  return Log(GFXCALL_SETINDICES, GFX_OK, args);
}

GfxResult CRecordingDevice::BeginStateBlock() {
  // Recordings cannot be nested; the one in progress continues.
  if (m_recording) return Log(GFXCALL_BEGINSTATEBLOCK, GFX_E_INVALIDCALL, {});
  m_recording = std::make_unique<SStateBlock>();
  return Log(GFXCALL_BEGINSTATEBLOCK, GFX_OK, {});
}

GfxResult CRecordingDevice::EndStateBlock(uint32_t* token) {
  if (!m_recording || !token) return Log(GFXCALL_ENDSTATEBLOCK, GFX_E_INVALIDCALL, {});
  GfxResult r = GFX_OK;
  // A planned failure discards the recorded block, so the program can start a new one. With a null
  // token the block above stays open instead.
  if (Failing(GFXCALL_ENDSTATEBLOCK, &r)) {
    m_recording.reset();
    return Log(GFXCALL_ENDSTATEBLOCK, r, {});
  }
  *token = m_nextToken++;
  // Ownership moves to the map, which leaves m_recording empty, so setters reach the device again.
  m_blocks[*token] = std::move(m_recording);
  return Log(GFXCALL_ENDSTATEBLOCK, GFX_OK, {*token});
}

GfxResult CRecordingDevice::ApplyStateBlock(uint32_t token) {
  auto it = m_blocks.find(token);
  if (it == m_blocks.end() || m_recording) return Log(GFXCALL_APPLYSTATEBLOCK, GFX_E_INVALIDCALL, {token});
  // Block to device: only the marked items change. The block keeps its values and can be applied
  // again.
  it->second->Transfer(it->second->values, m_state);
  return Log(GFXCALL_APPLYSTATEBLOCK, GFX_OK, {token});
}

GfxResult CRecordingDevice::CaptureStateBlock(uint32_t token) {
  auto it = m_blocks.find(token);
  if (it == m_blocks.end() || m_recording) return Log(GFXCALL_CAPTURESTATEBLOCK, GFX_E_INVALIDCALL, {token});
  // Device to block: refreshes the items marked while recording, without adding new ones.
  it->second->Transfer(m_state, it->second->values);
  return Log(GFXCALL_CAPTURESTATEBLOCK, GFX_OK, {token});
}

GfxResult CRecordingDevice::DeleteStateBlock(uint32_t token) {
  auto it = m_blocks.find(token);
  if (it == m_blocks.end()) return Log(GFXCALL_DELETESTATEBLOCK, GFX_E_INVALIDCALL, {token});
  m_blocks.erase(it);
  return Log(GFXCALL_DELETESTATEBLOCK, GFX_OK, {token});
}

// The checks common to all draws: an open scene, a nonzero vertex count, no recording in progress,
// a vertex format and no locked texture. The draw methods add their own checks for buffers and
// strides.
GfxResult CRecordingDevice::DrawCheck(EGfxCall, GfxPrimitiveType type, uint32_t count) const {
  if (!m_inScene || GfxVertexCount(type, count) == 0 || m_recording) return GFX_E_INVALIDCALL;
  if (m_state.fvf == 0) return GFX_E_INVALIDCALL;
  for (const CGfxBinding& t : m_state.textures)
    if (t.Get() && static_cast<CRecTexture*>(t.Get())->AnyLocked()) return GFX_E_INVALIDCALL;
  return GFX_OK;
}

GfxResult CRecordingDevice::DrawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t count) {
  auto args = {uint32_t(type), startVertex, count};
  GfxResult r = DrawCheck(GFXCALL_DRAWPRIMITIVE, type, count);
  auto* vb = static_cast<CRecVertexBuffer*>(m_state.streams[0].Get());
  uint32_t stride = m_state.strides[0];
  uint32_t n = GfxVertexCount(type, count);
  // The result is tested first so that later conditions run only for a draw still valid, and the
  // null test guards the uses of vb after it. The range is computed in 64 bits: startVertex 4, 6
  // vertices and stride 20 need bytes 80 to 199, so a 200-byte buffer just fits.
  if (GfxSucceeded(r) && (!vb || vb->m_locked || stride != GfxFvfStride(m_state.fvf) ||
                          !Overlaps(uint64_t(startVertex) * stride, uint64_t(n) * stride, vb->m_bytes.size())))
    r = GFX_E_INVALIDCALL;
  if (GfxFailed(r)) return Log(GFXCALL_DRAWPRIMITIVE, r, args);
  SGfxDrawRecord& d = m_draws.emplace_back();
  // The state is copied with its bindings, so the buffers and textures of this draw stay alive
  // until the log is cleared. The vertex bytes are copied separately, because the program may
  // overwrite the buffer later.
  d = {GFXCALL_DRAWPRIMITIVE, type, count, startVertex, n, 0, m_state.fvf, stride, {}, {}, m_state};
  auto from = vb->m_bytes.begin() + ptrdiff_t(size_t(startVertex) * stride);
  if (m_keepDrawData) d.vertices.assign(from, from + ptrdiff_t(size_t(n) * stride));
  return Log(GFXCALL_DRAWPRIMITIVE, GFX_OK, args);
}

GfxResult CRecordingDevice::DrawIndexedPrimitive(GfxPrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                                 uint32_t startIndex, uint32_t count) {
  auto args = {uint32_t(type), minIndex, numVertices, startIndex, count};
  GfxResult r = DrawCheck(GFXCALL_DRAWINDEXEDPRIMITIVE, type, count);
  auto* vb = static_cast<CRecVertexBuffer*>(m_state.streams[0].Get());
  auto* ib = static_cast<CRecIndexBuffer*>(m_state.indices.Get());
  uint32_t stride = m_state.strides[0];
  // The base vertex shifts the range the call announces. With base 100, minIndex 4 and 10
  // vertices, vertices 104 to 113 are used, and the snapshot begins at 104.
  uint32_t first = m_state.baseVertexIndex + minIndex;
  uint32_t n = GfxVertexCount(type, count);
  if (GfxSucceeded(r) && (!vb || !ib || vb->m_locked || ib->m_locked || stride != GfxFvfStride(m_state.fvf)))
    r = GFX_E_INVALIDCALL;
  uint32_t indexSize = ib && ib->m_format == GFX_FMT_INDEX32 ? 4 : 2;
  // Both buffers are known to exist here, as r would have failed otherwise. The vertex range and
  // the index range are each checked in full before any byte is read.
  if (GfxSucceeded(r) &&
      (!Overlaps(uint64_t(first) * stride, uint64_t(numVertices) * stride, vb->m_bytes.size()) ||
       !Overlaps(uint64_t(startIndex) * indexSize, uint64_t(n) * indexSize, ib->m_bytes.size())))
    r = GFX_E_INVALIDCALL;
  std::vector<uint32_t> indices;
  // Index values are read and checked only when draw data is kept.
  if (GfxSucceeded(r) && m_keepDrawData) {
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t v = 0;
      // Copies 2 or 4 bytes into a zeroed 32-bit value, so on a little-endian machine 16-bit
      // indices come out widened.
      std::memcpy(&v, &ib->m_bytes[size_t(startIndex + i) * indexSize], indexSize);
      // Every index must fall into the vertex range the call announced.
      if (v < minIndex || v - minIndex >= numVertices) r = GFX_E_INVALIDCALL;
      // Stored as read, without the base vertex. To find the vertex in the snapshot subtract
      // minIndex: with minIndex 4, index 6 is snapshot vertex 2.
      indices.push_back(v);
    }
  }
  if (GfxFailed(r)) return Log(GFXCALL_DRAWINDEXEDPRIMITIVE, r, args);
  SGfxDrawRecord& d = m_draws.emplace_back();
  d = {GFXCALL_DRAWINDEXEDPRIMITIVE, type, count, first, numVertices, startIndex, m_state.fvf, stride, {}, std::move(indices), m_state};
  auto from = vb->m_bytes.begin() + ptrdiff_t(size_t(first) * stride);
  if (m_keepDrawData) d.vertices.assign(from, from + ptrdiff_t(size_t(numVertices) * stride));
  return Log(GFXCALL_DRAWINDEXEDPRIMITIVE, GFX_OK, args);
}

GfxResult CRecordingDevice::DrawPrimitiveUP(GfxPrimitiveType type, uint32_t count, const void* vertices,
                                            uint32_t stride) {
  auto args = {uint32_t(type), count, stride};
  GfxResult r = DrawCheck(GFXCALL_DRAWPRIMITIVEUP, type, count);
  if (GfxSucceeded(r) && (!vertices || stride != GfxFvfStride(m_state.fvf))) r = GFX_E_INVALIDCALL;
  if (GfxFailed(r)) return Log(GFXCALL_DRAWPRIMITIVEUP, r, args);
  uint32_t n = GfxVertexCount(type, count);
  SGfxDrawRecord& d = m_draws.emplace_back();
  // Taken before stream 0 is cleared below, so the snapshot still shows what was bound when the
  // call was made.
  d = {GFXCALL_DRAWPRIMITIVEUP, type, count, 0, n, 0, m_state.fvf, stride, {}, {}, m_state};
  auto* bytes = static_cast<const uint8_t*>(vertices);
  // The caller's memory needs to be valid only during the call, since the bytes are copied. It
  // must hold n * stride bytes, which cannot be checked from a bare pointer.
  if (m_keepDrawData) d.vertices.assign(bytes, bytes + size_t(n) * stride);
  // Like Direct3D 8: the call leaves stream 0 unbound.
  m_state.streams[0] = CGfxBinding{};
  m_state.strides[0] = 0;
  return Log(GFXCALL_DRAWPRIMITIVEUP, GFX_OK, args);
}

GfxResult CRecordingDevice::ValidateDevice(uint32_t* passes) {
  if (!passes) return Log(GFXCALL_VALIDATEDEVICE, GFX_E_INVALIDCALL, {});
  // The preset answer applies unless a planned failure replaces it for this call; the states
  // themselves are not examined.
  GfxResult r = m_validate;
  Failing(GFXCALL_VALIDATEDEVICE, &r);
  // Direct3D 8 reports no passes when the states cannot be drawn.
  *passes = GfxSucceeded(r) ? 1 : 0;
  return Log(GFXCALL_VALIDATEDEVICE, r, {*passes});
}

const char* GfxCallName(EGfxCall op) {
  // Indexed by EGfxCall, so the order must follow the enum exactly. A new call needs its name at
  // the same position, and a missing last name would leave a null pointer in the table.
  static const char* const kNames[GFXCALL_COUNT] = {
      "TestCooperativeLevel", "GetAvailableTextureMem", "GetDeviceCaps", "GetDisplayMode", "Reset", "Present",
      "GetBackBuffer", "SetCursorProperties", "SetCursorPosition", "ShowCursor", "CreateTexture",
      "CreateVertexBuffer", "CreateIndexBuffer", "CreateImageSurface", "CopyRects", "BeginScene", "EndScene",
      "Clear", "SetRenderState", "GetRenderState", "SetTextureStageState", "GetTextureStageState", "SetTexture",
      "SetTransform", "GetTransform", "SetMaterial", "SetLight", "LightEnable", "SetViewport", "GetViewport",
      "SetVertexShader", "SetStreamSource", "SetIndices", "BeginStateBlock", "EndStateBlock", "ApplyStateBlock",
      "CaptureStateBlock", "DeleteStateBlock", "DrawPrimitive", "DrawIndexedPrimitive", "DrawPrimitiveUP",
      "ValidateDevice", "VertexBuffer::Lock", "VertexBuffer::Unlock", "IndexBuffer::Lock", "IndexBuffer::Unlock",
      "Texture::LockRect", "Texture::UnlockRect", "Surface::LockRect", "Surface::UnlockRect", "PresentRegion"};
  return op < GFXCALL_COUNT ? kNames[op] : "?";
}
