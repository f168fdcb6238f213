/*
 * Sets up the device state the scene draws with. The frame defaults and the water states are
 * recorded between BeginStateBlock and EndStateBlock, and their tokens go back to the caller; the
 * tank's filtering is set on the device directly, with a second call to undo it.
 * ChooseWaterTexture yields the flag RecordWaterStates takes, because texture file and blend mode
 * must match.
 */
#include "scene/SceneStates.h"

GfxResult RecordDefaultStates(IGfxDevice* d, const SGfxCaps& caps, uint32_t* token)
{
  GfxResult hr = d->BeginStateBlock();
  if (GfxFailed(hr))
    return hr;
  d->SetTexture(0, nullptr);
  d->SetTexture(1, nullptr);
  SGfxMaterial white{};
  white.Diffuse = white.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  d->SetMaterial(&white);
  const SGfxMatrix identity = GfxIdentityMatrix();
  d->SetTransform(GFX_TS_WORLD, &identity);
  // Pixels with alpha 7 or less are dropped, 8 passes. Without this comparison the test is
  // switched off explicitly, so a setting left by other drawing cannot carry over.
  if (caps.AlphaCmpCaps & GFX_PCMPCAPS_GREATEREQUAL) {
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHAREF, DEFAULT_ALPHA_REF);
    d->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
  } else {
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
  }
  d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
  d->SetRenderState(GFX_RS_CLIPPING, 1);
  d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
  d->SetRenderState(GFX_RS_DITHERENABLE, 1);
  d->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_SOLID);
  d->SetRenderState(GFX_RS_LIGHTING, 1);
  d->SetRenderState(GFX_RS_SHADEMODE, GFX_SHADE_GOURAUD);
  d->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_TRUE);
  d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
  d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
  d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
  d->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_POINT);
  d->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_POINT);
  d->SetTextureStageState(0, GFX_TSS_MIPFILTER, GFX_TEXF_NONE);
  d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
  d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
  d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
  return d->EndStateBlock(token);
}

SWaterTextureChoice ChooseWaterTexture(const SGfxCaps& caps)
{
  const bool colour = (caps.SrcBlendCaps & GFX_PBLENDCAPS_SRCCOLOR) && (caps.DestBlendCaps & GFX_PBLENDCAPS_INVSRCCOLOR);
  return colour ? SWaterTextureChoice{"Water0.bmp", true} : SWaterTextureChoice{"Water0.dds", false};
}

namespace {
// Shared by both recordings, so the capturing block covers exactly the states the other one
// changes.
void WaterStates(IGfxDevice* d, bool colourBlend, IGfxTexture* water)
{
  d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  d->SetRenderState(GFX_RS_LIGHTING, 0);
  d->SetRenderState(GFX_RS_SHADEMODE, GFX_SHADE_FLAT);
  // Water is still depth-tested but does not block what is drawn behind it later. The default
  // block records no depth-write state, so applying it does not turn writing on again.
  d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
  if (colourBlend) {
    // Each source channel weights itself: 0.5 over a background of 0.8 gives 0.5 x 0.5 + 0.8 x 0.5
    // = 0.65. Neither factor reads alpha.
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCCOLOR);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCCOLOR);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
  } else {
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
  }
  d->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_LINEAR);
  d->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_LINEAR);
  d->SetTextureStageState(0, GFX_TSS_ADDRESSU, GFX_TADDRESS_WRAP);
  d->SetTextureStageState(0, GFX_TSS_ADDRESSV, GFX_TADDRESS_WRAP);
  d->SetVertexShader(WATER_VERTEX_FVF);
  d->SetTexture(0, water);
}
}  // namespace

// All or nothing: the caller gets two tokens or two zeros. The apply block is recorded first, so
// when the second pass fails it is there to be deleted; clearing both tokens up front means a
// BeginStateBlock that fails in the first pass finds nothing to delete.
GfxResult RecordWaterStates(IGfxDevice* d, bool colourBlend, IGfxTexture* water, uint32_t* apply, uint32_t* capture)
{
  *apply = *capture = 0;
  uint32_t* tokens[2] = {apply, capture};
  for (uint32_t* token : tokens) {
    GfxResult hr = d->BeginStateBlock();
    if (GfxSucceeded(hr)) {
      WaterStates(d, colourBlend, water);
      hr = d->EndStateBlock(token);
    }
    if (GfxFailed(hr)) {
      if (*apply)
        d->DeleteStateBlock(*apply);
      *apply = *capture = 0;
      return hr;
    }
  }
  return GFX_OK;
}

void SetTankFiltering(IGfxDevice* d, uint32_t backBufferWidth)
{
  d->SetTextureStageState(0, GFX_TSS_MINFILTER, backBufferWidth > TANK_LINEAR_MIN_WIDTH ? GFX_TEXF_LINEAR : GFX_TEXF_POINT);
  d->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_LINEAR);
  // With linear filtering, wrapping would blend the texture's opposite edge into its border.
  d->SetTextureStageState(0, GFX_TSS_ADDRESSU, GFX_TADDRESS_CLAMP);
  d->SetTextureStageState(0, GFX_TSS_ADDRESSV, GFX_TADDRESS_CLAMP);
}

// Addressing has to be put back here because the default block does not record it; clamping would
// otherwise stay on for textures that repeat.
void RestoreTankFiltering(IGfxDevice* d)
{
  d->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_POINT);
  d->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_POINT);
  d->SetTextureStageState(0, GFX_TSS_ADDRESSU, GFX_TADDRESS_WRAP);
  d->SetTextureStageState(0, GFX_TSS_ADDRESSV, GFX_TADDRESS_WRAP);
}
