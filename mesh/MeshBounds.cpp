/*
 * Computes an axis-aligned box and a bounding radius, each in plain passes over the positions.
 */
#include "mesh/MeshBounds.h"

#include <cmath>

bool ComputeBoundingBox(const std::vector<Float3>& positions, MeshBox& box)
{
  if (positions.empty())
    return false;
  // Starting from a real point keeps the origin out of the box when the mesh lies away from it.
  MeshBox b{positions[0], positions[0]};
  for (const Float3& p : positions) {
    b.min.x = std::fmin(b.min.x, p.x);
    b.min.y = std::fmin(b.min.y, p.y);
    b.min.z = std::fmin(b.min.z, p.z);
    b.max.x = std::fmax(b.max.x, p.x);
    b.max.y = std::fmax(b.max.y, p.y);
    b.max.z = std::fmax(b.max.z, p.z);
  }
  box = b;
  return true;
}

float ComputeBoundingRadius(const std::vector<Float3>& positions, Float3* centre)
{
  if (positions.empty())
    return -1.0f;
  double cx = 0, cy = 0, cz = 0;
  for (const Float3& p : positions) {
    cx += p.x;
    cy += p.y;
    cz += p.z;
  }
  const double n = static_cast<double>(positions.size());
  cx /= n;
  cy /= n;
  cz /= n;
  // Squared distances are compared and one root taken at the end. For x values 0, 0 and 3 the mean
  // is 1 and the radius 2.
  double r2 = 0;
  for (const Float3& p : positions) {
    double dx = p.x - cx, dy = p.y - cy, dz = p.z - cz;
    r2 = std::fmax(r2, dx * dx + dy * dy + dz * dz);
  }
  if (centre)
    *centre = Float3{static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz)};
  return static_cast<float>(std::sqrt(r2));
}
