#pragma once
// The eight part deformers of one fish, in the order they are set up and applied: tail, dorsal fin,
// pectoral fins, eyes, anal fin, pelvic fins, sides, mouth.
//
// Use: Setup(model) once when the model is bound to the fish (it reorders the body faces and disables
// the marker subsets of that model), then every simulation step Apply(source positions, clock time,
// clamped step) before the body bend reads the source positions. The source positions must start as
// the model's rest positions and be kept from step to step (the eyes write only when they turn).
// Several fish may share one set-up model: set up one set and give each further fish
// ForAnotherFish(), which keeps the recorded geometry and restarts the motion.
#include <cstddef>
#include <vector>

#include "mesh/MeshBounds.h"
#include "mesh/deformers/EyeDeformer.h"
#include "mesh/deformers/MouthDeformer.h"
#include "mesh/deformers/PectoralDeformer.h"
#include "mesh/deformers/WaveDeformers.h"

struct MeshModelData;

class CPartDeformerSet {
public:
  static constexpr int COUNT = 8;
  // Every texture-name fragment whose subsets are markers (Setup hides them), for another copy of the
  // model that is drawn but never set up.
  static constexpr const char* MARKER_FRAGMENTS[] = {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo1", "-mo2"};

  // BuildBodyList with the model's bounding box, then each deformer's Setup in order. A model without
  // positions gives eight empty deformers.
  void Setup(MeshModelData& model);
  // The same with a body list and box the caller already has.
  void Setup(MeshModelData& model, const std::vector<uint16_t>& body);

  CPartDeformerSet ForAnotherFish() const;

  // Every deformer's Apply in order; `count` is the number of vertices at `positions`. No allocation.
  void Apply(Float3* positions, size_t count, double t, float dt)
  {
    tail.Apply(positions, count, t, dt);
    dorsal.Apply(positions, count, t, dt);
    pectoral.Apply(positions, count, t, dt);
    eyes.Apply(positions, count, t, dt);
    anal.Apply(positions, count, t, dt);
    pelvic.Apply(positions, count, t, dt);
    sides.Apply(positions, count, t, dt);
    mouth.Apply(positions, count, t, dt);
  }
  void Apply(std::vector<Float3>& positions, double t, float dt) { Apply(positions.data(), positions.size(), t, dt); }

  // The deformer at `i` in the set's order (0 tail .. 7 mouth).
  CPartDeformer& At(int i);
  const CPartDeformer& At(int i) const { return const_cast<CPartDeformerSet*>(this)->At(i); }
  const std::vector<uint16_t>& BodyList() const { return m_body; }

  CTailDeformer tail;
  CDorsalFinDeformer dorsal;
  CPectoralFinDeformer pectoral;
  CEyeDeformer eyes;
  CAnalFinDeformer anal;
  CPelvicFinDeformer pelvic;
  CSidesDeformer sides;
  CMouthDeformer mouth;

private:
  CSharedVector<uint16_t> m_body;
};
