#pragma once
// The seam for the fish part deformers (the mesh library's fin, eye, side and mouth motions): each
// step they rewrite some of a fish's source vertices from their rest positions plus a motion, before
// the body chain bends the whole mesh. Set up once per model by the caller, cloned for each fish so
// that each keeps its own motion state.
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/MeshData.h"

class CSourceMotion {
public:
  virtual ~CSourceMotion() = default;
  // `positions` are the fish's source positions (rest geometry plus the parts' current motion); t is
  // the simulated time and dt the clamped step.
  virtual void Apply(std::vector<Float3>& positions, double t, float dt) = 0;
  virtual std::unique_ptr<CSourceMotion> Clone() const = 0;
  // Sets moved[i] = 1 for every source vertex Apply may ever write (`moved` holds one entry per
  // vertex); every other vertex keeps its rest position for good, so the bend may read it from the
  // shared rest geometry. False when the motion cannot tell: then every vertex counts as moved.
  virtual bool MarkMovedVertices(std::vector<uint8_t>& moved) const
  {
    (void)moved;
    return false;
  }
};
