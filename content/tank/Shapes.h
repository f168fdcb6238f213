#pragma once
// Shape functions for the tank scenery. Each returns an oriented part with smooth normals and
// texture coordinates inside 0..1 (tank textures are drawn with clamped addressing).
#include "content/tank/MeshPart.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace content {

// Terrain y = height(x, z) over a rectangle, facing up; u runs along x, v along z (far = 0).
MeshPart HeightField(float x0, float x1, float z0, float z1, int nx, int nz,
                     const std::function<float(float, float)>& height);

struct BlobParams {
    Vec3 centre;
    Vec3 radii{1, 1, 1};
    uint32_t seed = 1;
    float roughness = 0.25f;  // fraction of the radius the noise may move the surface
    float frequency = 1.6f;   // noise features per radius
    float squareness = 1.0f;  // 1 = ellipsoid; smaller values give a rounded block (superellipsoid)
    int rings = 16;
    int segments = 24;
    float flattenBelow = -1e9f; // surface points below this y are pressed up onto it (a flat base)
};
// A rock, boulder, brain coral or stone block: a displaced (super)ellipsoid. u goes round, v down.
MeshPart Blob(const BlobParams& p);

// A generalised cylinder along a path, with a radius per path point and a rounded cap at the end.
// squareness < 1 makes the cross-section a rounded square (stone arches). u goes round, v along.
MeshPart Tube(const std::vector<Vec3>& path, const std::vector<float>& radii, int segments,
              float squareness = 1.0f, bool capEnd = true, bool capStart = false);

// A surface of revolution about the y axis through profile points (radius, y), bottom to top.
// radiusNoise(angle, y) scales the radius (1 = plain). v runs along the profile.
MeshPart Lathe(const std::vector<std::pair<float, float>>& profile, int segments,
               const std::function<float(float, float)>& radiusNoise = nullptr);

// A flat strip along a path facing roughly -z, width per point, double-sided (plants, fans).
// u runs across, v along the path.
MeshPart Ribbon(const std::vector<Vec3>& path, const std::vector<float>& widths, const Vec3& across);

// A curved, double-sided sheet, centred at origin in the x-y plane, bowed by `bow` along z.
MeshPart Sheet(float width, float height, int nx, int ny, float bow);

} // namespace content
