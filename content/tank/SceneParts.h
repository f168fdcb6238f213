#pragma once
// Reusable scenery objects. Each returns the visual part; obstacles are added by the scenes, except
// for the rocks of AddBoulder and AddRockPile, whose collision shape is the rock itself sampled coarse.
#include "content/tank/MeshPart.h"

#include <cstdint>
#include <string>

namespace content {

class CTankComposer;

// A boulder: a rough ellipsoid sunk into the sand at its base.
// coarse: the same surface sampled on a much smaller grid, for the collision shapes.
MeshPart Boulder(const Vec3& centre, const Vec3& radii, uint32_t seed, float roughness = 0.28f, bool coarse = false);
// A weathered outcrop: a broad base boulder with one or two smaller ones leaning on it, filling
// about the same ellipsoid as Boulder(centre, radii) but with a broken, layered outline.
MeshPart RockPile(const Vec3& centre, const Vec3& radii, uint32_t seed, bool coarse = false);
// A boulder in the front layer and its coarse copy as a front obstacle.
void AddBoulder(CTankComposer& t, const std::string& texture, const Vec3& centre, const Vec3& radii, uint32_t seed,
                float roughness = 0.28f);
// A rock pile in the back layer and its coarse copy as a back obstacle.
void AddRockPile(CTankComposer& t, const std::string& texture, const Vec3& centre, const Vec3& radii, uint32_t seed);
// A dome of brain coral.
MeshPart BrainCoral(const Vec3& base, float radius, uint32_t seed);
// A staghorn coral: tubes forking upwards from a base.
MeshPart StaghornCoral(const Vec3& base, float size, uint32_t seed);
// A sea fan (flat, keyed texture) standing on the base point, turned by `yaw` about y.
MeshPart SeaFan(const Vec3& base, float width, float height, float yaw);
// A ribbon plant: leaves rising and bending from one root.
MeshPart RibbonPlant(const Vec3& root, float height, int leaves, uint32_t seed);
// A shell lying on the sand.
MeshPart Shell(const Vec3& at, float size, float yaw);
// A fluted column of the given height; broken: the top edge is jagged.
MeshPart Column(const Vec3& base, float radius, float height, bool broken, uint32_t seed);
// A fallen column drum lying along x.
MeshPart FallenDrum(const Vec3& centre, float radius, float length, float yaw, uint32_t seed);
// An arch of square-section stone from foot to foot, spanning `span` along x.
MeshPart StoneArch(const Vec3& centre, float span, float height, float thickness);
// An amphora, tilted by `tilt` radians about z.
MeshPart Amphora(const Vec3& base, float height, float tilt, float yaw);
// A glowing anemone: a cushion with a crown of tentacles.
MeshPart Anemone(const Vec3& base, float size, uint32_t seed);

} // namespace content
