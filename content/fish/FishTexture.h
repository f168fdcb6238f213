#pragma once
// The body texture of a fish: its geometry is rasterised in texture space, so every texel knows
// which part of the fish samples it and where on that part it lies; the species' painter then
// colours each texel from those parameters (bands, stripes, spots, fin rays, edges).
#include "content/fish/FishGeometry.h"
#include "content/image/Image.h"

struct FishPaintInput {
  FishPart part;
  float p1, p2;  // the part's own parameters (FishVertex)
  float s, y;    // side-view position in body lengths (s = 0 tail root, 1 nose); median parts only
};

// Returns the texel colour as ARGB; alpha below 255 makes fins translucent (and 0 cuts them).
using FishPainter = uint32_t (*)(const FishPaintInput&);

constexpr int kFishTextureSize = 256;

content::CImage PaintFishTexture(const CFishGeometry& geometry, FishPainter painter);
