#pragma once
// "-ey": the eyes. At random moments (on average once per second of simulated time) a new look
// direction is drawn; each eye then turns from its base direction (left (-1, 0, 0), right (1, 0, 0))
// towards it by at most pi/8 about its centre. Between those moments the eye vertices keep the last
// turned positions.
#include "mesh/deformers/PartDeformer.h"

struct EyeQuaternion {
  float x = 0, y = 0, z = 0, w = 1;
};

class CEyeDeformer : public CPartDeformer {
public:
  CEyeDeformer() : CPartDeformer("-ey") {}
  void Setup(MeshModelData& model, const std::vector<uint16_t>& body) override;
  void RestartMotion() override;

  // Draws r; when r < dt draws the look direction (components (2r - 1) x 100 in the order z, x, y) and,
  // unless it is shorter than 0.001, turns both eyes and rewrites their records. Otherwise nothing is
  // written.
  void Apply(Float3* positions, size_t count, double t, float dt);

  enum { LEFT = 0, RIGHT = 1 };
  const Float3& Centre(int eye) const { return m_centre[eye]; }
  const EyeQuaternion& Orientation(int eye) const { return m_orientation[eye]; }
  const Float3& Look() const { return m_look; }

private:
  Float3 m_centre[2]{{0, 0, 0}, {0, 0, 0}};  // mean marker position on each side (right: x >= 0)
  EyeQuaternion m_orientation[2];
  float m_rotation[2][9]{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};  // row-vector matrices
  Float3 m_look{0, 0, 1};
};
