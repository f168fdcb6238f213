/*
 * Draws a text as textured quads, one vertex buffer and one texture per glyph page, with an
 * optional shadow and background. Build makes the atlas, the page textures and the state blocks;
 * SetText or Prepare then lays the text out into m_layout, and Refill copies that layout into the
 * buffers Draw uses. Capacities are counted in characters and bound both what is copied and what
 * is drawn. Each Draw saves the caller's device states and puts them back, which needs both state
 * blocks.
 */
#include "package/text/TextSprite.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
constexpr uint32_t kVertexBytes = sizeof(STextVertex);

// A missing buffer or an empty list counts as success and leaves the device alone. The caller must
// keep count within the size the buffer was made with.
GfxResult FillBuffer(IGfxVertexBuffer* buffer, const STextVertex* vertices, size_t count) {
  if (!buffer || count == 0) return GFX_OK;
  uint8_t* data = nullptr;
  GfxResult r = buffer->Lock(0, uint32_t(count * kVertexBytes), &data, 0);
  if (GfxFailed(r)) return r;
  std::memcpy(data, vertices, count * kVertexBytes);
  return buffer->Unlock();
}
}  // namespace

CTextSprite::CTextSprite() : CTextSprite(SystemFontRasterizer()) {}

// Holding the shared surface for the sprite's whole life keeps it, and its measured space and line
// sizes, available through Release and Build.
CTextSprite::CTextSprite(IFontRasterizer& rasterizer) : m_surface(CGlyphSurface::Acquire(rasterizer)) {}

CTextSprite::~CTextSprite() { Release(); }

float CTextSprite::SpaceWidth() const { return float(m_surface->SpaceWidth()); }

void CTextSprite::Release() {
  // Comes first because deleting the state blocks needs the device, whose reference is dropped
  // last.
  InvalidateDeviceObjects();
  m_pages.clear();
  m_shadowBuffer.Reset();
  m_shadowCapacity = 0;
  m_backgroundBuffer.Reset();
  m_atlas.Clear();
  m_layout = STextLayout{};
  m_device.Reset();
}

// Starts from nothing, so text, buffers and textures of an earlier Build are gone even when the
// device is null. The tab character in force now is left out of the atlas.
GfxResult CTextSprite::Build(IGfxDevice* device, const char* charset, size_t length, IRasterFont* doubleByteFont,
                             IRasterFont* singleByteFont) {
  Release();
  if (!device) return GFX_E_INVALIDCALL;
  m_device.Share(device);
  m_atlas.Build(charset, length, m_tab, doubleByteFont, singleByteFont);
  m_pages.resize(m_atlas.PageCount());
  // All pages go through the one shared surface, so each is painted and copied to its texture
  // before the next is begun.
  for (uint32_t page = 0; page < m_atlas.PageCount(); ++page) MakePageTexture(page);
  MakeStateBlocks();
  return GFX_OK;
}

GfxResult CTextSprite::MakePageTexture(uint32_t page) {
  m_atlas.PaintPage(page, *m_surface);
  CGfxPtr<IGfxTexture> texture;
  GfxResult r = m_device->CreateTexture(kGlyphPageSize, kGlyphPageSize, 1, 0, GFX_FMT_A4R4G4B4, GFX_POOL_MANAGED,
                                        texture.Out());
  if (GfxFailed(r)) return r;
  SGfxLockedRect locked{};
  r = texture->LockRect(0, &locked, nullptr, 0);
  if (GfxFailed(r)) return r;
  CGlyphAtlas::ConvertPage(*m_surface, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
  texture->UnlockRect(0);
  // Stored only once filled. After an earlier failure the page keeps a null texture, and Draw
  // passes it over.
  m_pages[page].texture = std::move(texture);
  return GFX_OK;
}

// Replaces all the page buffers with empty ones, so a Refill has to follow. A page without
// characters gets no buffer. A failure does not stop the remaining pages, and the last failure is
// the one returned.
GfxResult CTextSprite::MakeBuffers(const std::vector<uint32_t>& characters) {
  GfxResult result = GFX_OK;
  for (size_t page = 0; page < m_pages.size(); ++page) {
    SPage& p = m_pages[page];
    p.buffer.Reset();
    p.capacity = 0;
    uint32_t n = page < characters.size() ? characters[page] : 0;
    if (n == 0) continue;
    GfxResult r = m_device->CreateVertexBuffer(n * kVerticesPerCharacter * kVertexBytes, GFX_USAGE_WRITEONLY,
                                               kTextVertexFormat, GFX_POOL_MANAGED, p.buffer.Out());
    if (GfxFailed(r)) {
      result = r;
      continue;
    }
    p.capacity = n;
  }
  // The shadow buffer follows the page buffers; Refill makes it again when the shadow is on.
  m_shadowBuffer.Reset();
  m_shadowCapacity = 0;
  return result;
}

void CTextSprite::LayOut(const char* text, size_t length) {
  STextLayoutParams p;
  p.penX = m_penX;
  p.penY = m_penY;
  p.spaceWidth = float(m_surface->SpaceWidth());
  p.defaultLineHeight = float(m_surface->DefaultLineHeight());
  p.columnHeightLimit = m_columnLimit;
  p.lineSpacing = m_lineSpacing;
  p.tab = m_tab;
  p.tabColumn = m_tabColumn;
  p.color = m_color;
  LayOutText(m_atlas, p, text, length, &m_layout);
  // Place needs the position these vertices were built for, to work out how far to move them.
  m_laidOutX = m_penX;
  m_laidOutY = m_penY;
}

// True as well when there are no pages, since nothing then needs a buffer.
bool CTextSprite::FitsBuffers() const {
  for (uint32_t page = 0; page < m_pages.size(); ++page)
    if (m_layout.Characters(page) > m_pages[page].capacity) return false;
  return true;
}

// Sizes the buffers to exactly this text: the layout gives the characters per page, these give the
// capacities, and only then can the vertices be copied.
GfxResult CTextSprite::Prepare(const char* text, size_t length) {
  if (!m_device) return GFX_E_INVALIDCALL;
  LayOut(text, length);
  std::vector<uint32_t> counts(m_pages.size());
  for (uint32_t page = 0; page < m_pages.size(); ++page) counts[page] = m_layout.Characters(page);
  GfxResult r = MakeBuffers(counts);
  // Runs even when a buffer failed, so that the pages that did get one still show their part of
  // the text.
  Refill();
  return r;
}

GfxResult CTextSprite::Reserve(uint32_t characters) {
  // Only a single-page set can be reserved for. With several pages SetText makes new buffers for
  // each text, and one count would not say how the characters spread over them.
  if (!m_device || m_pages.size() != 1) return GFX_OK;
  GfxResult r = MakeBuffers({characters});
  Refill();
  return r;
}

GfxResult CTextSprite::SetText(const char* text, size_t length) {
  if (!m_device) return GFX_E_INVALIDCALL;
  // With several pages the spread of characters changes from text to text, so the buffers are
  // always remade. A single page keeps its buffer as long as the text fits.
  if (m_pages.size() > 1 || (m_pages.size() == 1 && !m_pages[0].buffer)) return Prepare(text, length);
  LayOut(text, length);
  // A text longer than the reserved buffer gets buffers of its own rather than overrunning them.
  if (!FitsBuffers()) return Prepare(text, length);
  Refill();
  return GFX_OK;
}

// Moves the finished vertices instead of laying the text out again. Text laid out at x = 10 and
// placed at 25 shifts by 15. Each vertex also takes the current colour, so a colour change shows
// without a new layout.
void CTextSprite::Place(float x, float y) {
  float dx = x - m_laidOutX, dy = y - m_laidOutY;
  for (std::vector<STextVertex>& page : m_layout.pages)
    for (STextVertex& v : page) {
      v.x += dx;
      v.y += dy;
      v.color = m_color;
    }
  // Both positions change together, so the next Place measures from here and the next layout
  // starts here.
  m_penX = m_laidOutX = x;
  m_penY = m_laidOutY = y;
  Refill();
}

void CTextSprite::Refill() {
  if (!m_device) return;
  uint32_t total = 0;
  for (uint32_t page = 0; page < m_pages.size(); ++page) {
    const std::vector<STextVertex>& v = m_layout.pages[page];
    // Never more than the buffer holds (a failed buffer holds nothing and is never drawn).
    size_t n = std::min<size_t>(v.size(), size_t(m_pages[page].capacity) * kVerticesPerCharacter);
    FillBuffer(m_pages[page].buffer.Get(), v.data(), n);
    // Sums capacities, not characters in use, so the shadow buffer can be kept while the page
    // buffers stay the same.
    total += m_pages[page].capacity;
  }
  if (m_shadow && total > 0) {
    if (m_shadowCapacity != total) {
      // Cleared before the attempt, so a failed creation is not taken for a match and the next
      // Refill tries again.
      m_shadowCapacity = 0;
      if (GfxSucceeded(m_device->CreateVertexBuffer(total * kVerticesPerCharacter * kVertexBytes, GFX_USAGE_WRITEONLY,
                                                    kTextVertexFormat, GFX_POOL_MANAGED, m_shadowBuffer.Out())))
        m_shadowCapacity = total;
    }
    if (m_shadowBuffer) {
      std::vector<STextVertex> shadow;
      shadow.reserve(size_t(total) * kVerticesPerCharacter);
      for (uint32_t page = 0; page < m_pages.size(); ++page) {
        // Each page's shadow starts at that page's offset, so it draws with the page's texture.
        size_t start = shadow.size();
        const std::vector<STextVertex>& v = m_layout.pages[page];
        size_t n = std::min<size_t>(v.size(), size_t(m_pages[page].capacity) * kVerticesPerCharacter);
        for (size_t i = 0; i < n; ++i) {
          // Only position and colour differ from the text; the copy keeps its texture coordinates
          // and so shows the same glyph.
          STextVertex s = v[i];
          s.x += m_shadowX;
          s.y += m_shadowY;
          s.color = m_shadowColor;
          shadow.push_back(s);
        }
        // Pads the page to its full capacity. With capacities 10 and 5, the second page's shadow
        // starts at character 10 even when the first page uses only 4, which is where Draw looks
        // for it.
        shadow.resize(start + size_t(m_pages[page].capacity) * kVerticesPerCharacter);
      }
      FillBuffer(m_shadowBuffer.Get(), shadow.data(), shadow.size());
    }
  }
  if (m_background) FillBackground();
}

void CTextSprite::FillBackground() {
  // Made once and kept until Release, because a background is four vertices whatever the text.
  if (!m_backgroundBuffer &&
      GfxFailed(m_device->CreateVertexBuffer(4 * kVertexBytes, GFX_USAGE_WRITEONLY, kTextVertexFormat, GFX_POOL_MANAGED,
                                             m_backgroundBuffer.Out())))
    return;
  // The margin widens the box on both sides: text laid out at y = 100, 20 high, with a margin of 4
  // gives y0 = 96 and y1 = 96 + 20 + 8 = 124.
  float x0 = m_laidOutX - m_marginX, y0 = m_laidOutY - m_marginY;
  float x1 = x0 + m_layout.width + 2 * m_marginX, y1 = y0 + m_layout.height + 2 * m_marginY;
  uint32_t c = m_backgroundColor;
  // A strip: top left, top right, bottom left, bottom right (both triangles clockwise on the screen).
  const STextVertex quad[4] = {{x0, y0, kTextZ, kTextRhw, c, 0, 0},
                               {x1, y0, kTextZ, kTextRhw, c, 1, 0},
                               {x0, y1, kTextZ, kTextRhw, c, 0, 1},
                               {x1, y1, kTextZ, kTextRhw, c, 1, 1}};
  FillBuffer(m_backgroundBuffer.Get(), quad, 4);
}

// Reports the last layout, zero before the first one; either pointer may be null.
void CTextSprite::Size(float* width, float* height) const {
  if (width) *width = m_layout.width;
  if (height) *height = m_layout.height;
}

// Called between BeginStateBlock and EndStateBlock to define what both blocks cover. A state that
// Draw or the text block changes must be listed here, or the caller would not get its own value
// back.
void CTextSprite::RecordTextStates() {
  IGfxDevice* d = m_device.Get();
  d->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_FALSE);
  d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
  d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
  d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
  d->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_SOLID);
  d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
  d->SetRenderState(GFX_RS_STENCILENABLE, 0);
  d->SetRenderState(GFX_RS_CLIPPING, 1);
  d->SetRenderState(GFX_RS_EDGEANTIALIAS, 0);
  d->SetRenderState(GFX_RS_FOGENABLE, 0);
  d->SetRenderState(GFX_RS_VERTEXBLEND, 0);
  d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
  d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
  d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
  // The texel's alpha carries the glyph's shape and the vertex's alpha its opacity; their product
  // drives the blend set above.
  d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
  d->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_LINEAR);
  d->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_LINEAR);
  d->SetTextureStageState(0, GFX_TSS_MIPFILTER, GFX_TEXF_NONE);
  d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
  // Ends the texture chain after stage 0, so a second stage left on by the caller cannot alter the
  // text.
  d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
  d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
  // Bindings Draw changes, so that the caller's block restores them.
  d->SetVertexShader(kTextVertexFormat);
  d->SetTexture(0, nullptr);
  d->SetStreamSource(0, nullptr, kVertexBytes);
}

GfxResult CTextSprite::MakeStateBlocks() {
  // Frees the old pair first, so that calling this again does not leak tokens.
  InvalidateDeviceObjects();
  if (!m_device) return GFX_E_INVALIDCALL;
  // Both blocks hold the same states: one keeps the text's values, the other is re-read from the
  // device before every draw and puts the caller's values back afterwards.
  for (uint32_t* token : {&m_savedState, &m_textState}) {
    GfxResult r = m_device->BeginStateBlock();
    if (GfxFailed(r)) return r;
    RecordTextStates();
    r = m_device->EndStateBlock(token);
    if (GfxFailed(r)) {
      *token = 0;
      // One block is of no use without the other, so the pair is dropped together.
      InvalidateDeviceObjects();
      return r;
    }
  }
  return GFX_OK;
}

// Drops only the state blocks; textures and buffers stay. A token of 0 means no block, so repeated
// calls do no harm, and Draw refuses to run until the blocks are made again.
void CTextSprite::InvalidateDeviceObjects() {
  if (m_device) {
    if (m_savedState) m_device->DeleteStateBlock(m_savedState);
    if (m_textState) m_device->DeleteStateBlock(m_textState);
  }
  m_savedState = m_textState = 0;
}

GfxResult CTextSprite::RestoreDeviceObjects() { return MakeStateBlocks(); }

GfxResult CTextSprite::Draw() {
  if (!m_device) return GFX_E_INVALIDCALL;
  // Without both blocks the caller's states could not be put back: draw nothing.
  if (!m_savedState || !m_textState) return GFX_E_INVALIDCALL;
  IGfxDevice* d = m_device.Get();
  // The capture has to come before the text states are applied, or the text's own values would be
  // saved as the caller's.
  d->CaptureStateBlock(m_savedState);
  d->ApplyStateBlock(m_textState);
  // Drawn before the pages, with depth testing off, so the text lands on top of it.
  if (m_background && m_backgroundBuffer) {
    d->SetTexture(0, nullptr);
    d->SetStreamSource(0, m_backgroundBuffer.Get(), kVertexBytes);
    d->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, 2);
  }
  uint32_t shadowStart = 0;
  for (uint32_t page = 0; page < m_pages.size(); ++page) {
    const SPage& p = m_pages[page];
    // The layout may hold more characters than a page's buffer, for example when its creation
    // failed and the capacity is 0.
    uint32_t n = std::min(m_layout.Characters(page), p.capacity);
    if (n > 0 && p.texture && p.buffer) {
      d->SetTexture(0, p.texture.Get());
      if (m_shadow && m_shadowBuffer) {
        d->SetStreamSource(0, m_shadowBuffer.Get(), kVertexBytes);
        // Each character is two triangles. The shadow goes first so that this page's glyphs cover
        // it.
        d->DrawPrimitive(GFX_PT_TRIANGLELIST, shadowStart * kVerticesPerCharacter, n * 2);
      }
      d->SetStreamSource(0, p.buffer.Get(), kVertexBytes);
      d->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, n * 2);
    }
    // Advances for skipped pages too, and by capacity rather than by n, to match the padding done
    // in Refill.
    shadowStart += p.capacity;
  }
  d->ApplyStateBlock(m_savedState);
  return GFX_OK;
}
