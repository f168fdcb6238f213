#pragma once
// Water and bubble pictures of the system package.
#include "content/image/Image.h"

namespace content {

// Tileable caustic network (256 x 256): bright light lines on black, for colour blending
// (source colour, inverse source colour) where black leaves the scene unchanged.
CImage WaterCausticColour();
// The same light as pale blue-white colour with the pattern in alpha, for alpha blending.
CImage WaterCausticAlpha();
// The fish's second texture: modulates the fish colour, so mostly bright with softer light lines.
CImage WaterDetail();
// 64 x 64 bubble: for additive blending (black outside, bright rim and highlight)...
CImage BubbleAdditive();
// ...and for alpha blending (white with the rim and highlight in alpha).
CImage BubbleAlpha();

} // namespace content
