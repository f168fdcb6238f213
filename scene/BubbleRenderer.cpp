/*
 * Draws the bubbles as textured triangles from one dynamic vertex buffer, filled in batches.
 * Restore creates the buffer and records two state blocks: one with the bubble states, one that
 * Draw uses to keep the caller's states. Draw captures those, applies its own, writes and draws
 * batch after batch, and puts the caller's states back. The blending mode is fixed when the blocks
 * are recorded, so it has to suit the texture later given to Draw.
 */
#include "scene/BubbleRenderer.h"

#include <cstring>

SBubbleTextureChoice ChooseBubbleTexture(const SGfxCaps& caps)
{
  // Additive drawing needs both blend factors; if either is missing, the choice falls to the
  // texture blended through its alpha.
  const bool additive = (caps.SrcBlendCaps & GFX_PBLENDCAPS_ONE) && (caps.DestBlendCaps & GFX_PBLENDCAPS_INVSRCCOLOR);
  return additive ? SBubbleTextureChoice{"Bubble.bmp", true} : SBubbleTextureChoice{"Bubble.dds", false};
}

CBubbleRenderer::~CBubbleRenderer() { Release(); }

namespace {
void RecordBubbleStates(IGfxDevice* d, IGfxVertexBuffer* vb, bool additive)
{
  d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  d->SetRenderState(GFX_RS_LIGHTING, 0);
  d->SetRenderState(GFX_RS_SHADEMODE, GFX_SHADE_FLAT);
  d->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_TRUE);
  // Bubbles are tested against the scene's depth but write none, so one blended bubble does not
  // cut out another behind it.
  d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
  if (additive) {
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ONE);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCCOLOR);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
  } else {
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
  }
  d->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_POINT);
  d->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_POINT);
  d->SetTextureStageState(0, GFX_TSS_ADDRESSU, GFX_TADDRESS_WRAP);
  d->SetTextureStageState(0, GFX_TSS_ADDRESSV, GFX_TADDRESS_WRAP);
  d->SetStreamSource(0, vb, sizeof(SBubbleVertex));
  d->SetVertexShader(BUBBLE_VERTEX_FVF);
}

GfxResult RecordBlock(IGfxDevice* d, IGfxVertexBuffer* vb, bool additive, uint32_t* token)
{
  // Until EndStateBlock, the state calls are recorded into the block and not applied to the
  // device.
  GfxResult hr = d->BeginStateBlock();
  if (GfxFailed(hr))
    return hr;
  RecordBubbleStates(d, vb, additive);
  return d->EndStateBlock(token);
}
}  // namespace

GfxResult CBubbleRenderer::Restore(IGfxDevice* device, bool additive)
{
  Release();
  if (!device)
    return GFX_E_INVALIDCALL;
  m_device.Share(device);
  GfxResult hr = device->CreateVertexBuffer(BUBBLE_BUFFER_BYTES, GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC,
                                            BUBBLE_VERTEX_FVF, GFX_POOL_DEFAULT, m_buffer.Out());
  if (GfxFailed(hr)) {
    Release();
    return hr;
  }
  uint8_t* p = nullptr;
  hr = m_buffer->Lock(0, 0, &p, 0);
  if (GfxFailed(hr)) {
    Release();
    return hr;
  }
  for (int i = 0; i < BUBBLE_CAPACITY * BUBBLE_VERTICES; ++i) {
    SBubbleVertex v{};
    v.color = 0xFFFFFFFFu;
    BubbleCornerTexCoord(i % BUBBLE_VERTICES, &v.u, &v.v);
    std::memcpy(p + size_t(i) * sizeof v, &v, sizeof v);
  }
  m_buffer->Unlock();
  hr = RecordBlock(device, m_buffer.Get(), additive, &m_states);
  // The second block is recorded with the same calls only to fix which states it covers; each
  // capture in Draw replaces the values.
  if (GfxSucceeded(hr))
    hr = RecordBlock(device, m_buffer.Get(), additive, &m_saved);
  if (GfxFailed(hr))
    Release();
  return hr;
}

GfxResult CBubbleRenderer::Draw(const CBubbleSystem& bubbles, IGfxTexture* texture)
{
  if (!m_buffer)
    return GFX_E_INVALIDCALL;
  IGfxDevice* d = m_device.Get();
  // The capture has to come before the bubble states are applied, or the last step would restore
  // the bubble states themselves.
  d->CaptureStateBlock(m_saved);
  d->ApplyStateBlock(m_states);
  d->SetTexture(0, texture);
  GfxResult result = GFX_OK;
  // Must not exceed BUBBLE_CAPACITY, the number of bubbles Restore lays out in the buffer. With 0
  // the loop does not run, and the states are still restored.
  const int active = bubbles.Active();
  for (int first = 0; first < active; first += BUBBLE_BATCH) {
    const int count = active - first < BUBBLE_BATCH ? active - first : BUBBLE_BATCH;
    // The first lock discards the whole buffer (the device may hand out fresh memory while it still
    // draws the last frame); the later batches promise not to touch what was already drawn. Whole
    // vertices are written, so nothing relies on the discarded contents.
    uint8_t* p = nullptr;
    // `first` is a multiple of BUBBLE_BATCH, so the division is exact: the second batch starts one
    // BUBBLE_BATCH_BYTES into the buffer.
    const uint32_t offset = uint32_t(first / BUBBLE_BATCH) * BUBBLE_BATCH_BYTES;
    const GfxResult hr = first == 0 ? m_buffer->Lock(0, 0, &p, GFX_LOCK_DISCARD)
                                    : m_buffer->Lock(offset, BUBBLE_BATCH_BYTES, &p, GFX_LOCK_NOOVERWRITE);
    if (GfxFailed(hr)) {
      result = hr;
      break;
    }
    WriteBubbleVertices(bubbles.Bubbles() + first, size_t(count), reinterpret_cast<SBubbleVertex*>(p));
    m_buffer->Unlock();
    // Two triangles per bubble. The start vertex counts from the beginning of the buffer, not from
    // the locked range.
    d->DrawPrimitive(GFX_PT_TRIANGLELIST, uint32_t(first) * BUBBLE_VERTICES, uint32_t(count) * 2);
  }
  // Also reached after a failed lock, so the caller's states return in either case.
  d->ApplyStateBlock(m_saved);
  return result;
}

void CBubbleRenderer::Release()
{
  // The blocks are deleted through the device, so this comes before the device is let go. A token
  // of 0 means no block, which lets Release follow a half-finished Restore or run twice.
  if (m_device) {
    if (m_states)
      m_device->DeleteStateBlock(m_states);
    if (m_saved)
      m_device->DeleteStateBlock(m_saved);
  }
  m_states = m_saved = 0;
  m_buffer.Reset();
  m_device.Reset();
}
