#pragma once
// Render-state sets of the scene: the default state block applied at the start of every frame, the
// water surfaces' states, and the tank meshes' texture filtering.
#include <cstdint>

#include "platform/gfx/Gfx.h"

constexpr uint32_t WATER_VERTEX_FVF = 0x102;  // XYZ | TEX1, 20 bytes
constexpr uint32_t DEFAULT_ALPHA_REF = 8;
constexpr uint32_t TANK_LINEAR_MIN_WIDTH = 1024;  // wider back buffers minify the tank linearly

// RestoreDeviceResources' default states, recorded into a new block: no textures on stages 0 and 1,
// white material, identity world, alpha test (reference 8, greater-or-equal) when the device can
// compare alpha, no blending, clipping, counter-clockwise culling, dithering, solid fill, lighting,
// Gouraud shading, depth test; stage 0 texture x diffuse for colour and alpha with point filtering and
// no mip-maps, coordinates from set 0 untransformed; stage 1 disabled.
GfxResult RecordDefaultStates(IGfxDevice* device, const SGfxCaps& caps, uint32_t* token);

struct SWaterTextureChoice {
  const char* member;  // "Water0.bmp" or "Water0.dds"
  bool colourBlend;    // source colour / inverse source colour, else alpha blending
};
// The BMP with colour blending when the device can blend source colour over inverse source colour.
SWaterTextureChoice ChooseWaterTexture(const SGfxCaps& caps);
// The second texture every fish uses, loaded with the water textures.
constexpr const char WATER_SECOND_TEXTURE[] = "Water1.bmp";

// The water states, recorded twice (one block to apply, one to capture what was set before).
GfxResult RecordWaterStates(IGfxDevice* device, bool colourBlend, IGfxTexture* water, uint32_t* apply,
                            uint32_t* capture);

// DrawTank's filtering: linear magnification, linear minification only on back buffers wider than
// 1024 pixels, clamped addressing. RestoreTankFiltering goes back to point filtering and wrapping.
void SetTankFiltering(IGfxDevice* device, uint32_t backBufferWidth);
void RestoreTankFiltering(IGfxDevice* device);
