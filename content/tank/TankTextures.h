#pragma once
// Procedural scenery textures (256 x 256, saved as 24-bit BMP). Textures on parts that wrap round
// (rocks, corals, columns) repeat seamlessly along u. Keyed textures paint pure red (the colour
// key 0xFFFF0000) where the surface is see-through.
#include "content/image/Image.h"

#include <cstdint>

namespace content {

constexpr uint32_t kColorKeyRed = 0xFFFF0000u;
constexpr int kTankTextureSize = 256;

CImage SandTexture(uint32_t seed, uint32_t light, uint32_t dark, float ripples);
CImage RockTexture(uint32_t seed, uint32_t light, uint32_t dark, uint32_t accent);
CImage BrainCoralTexture(uint32_t seed, uint32_t ridge, uint32_t groove);
CImage BranchCoralTexture(uint32_t seed, uint32_t base, uint32_t tip);
CImage SeaFanTexture(uint32_t seed, uint32_t color);          // keyed
CImage LeafTexture(uint32_t seed, uint32_t base, uint32_t edge); // keyed: a long leaf with a tip
CImage StoneTexture(uint32_t seed, uint32_t stone, uint32_t moss, float mossAmount, bool fluted);
CImage TerracottaTexture(uint32_t seed);
CImage AnemoneTexture(uint32_t seed, uint32_t glow, uint32_t deep);
CImage ShellTexture(uint32_t seed, uint32_t light, uint32_t band);

} // namespace content
