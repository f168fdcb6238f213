#pragma once
// The small tank members: "TankSet" (14 floats), the water flow tables ("FW.set", "BW.set") and the
// water surface meshes they belong to.
#include "content/tank/M8Writer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace content {

// Indices as the program reads them: 0 near and 1 far plane offsets, 2 bubble source height,
// 3 bubble source depth, 4-6 light direction, 7-12 fish box (min x, max x, min y, max y, min z,
// max z), 13 background split ratio.
using TankSettings = std::array<float, 14>;
std::vector<uint8_t> EncodeTankSet(const TankSettings& s);

struct FlowTable {
    std::vector<uint16_t> pointOfVertex; // one flow point index per water vertex
    std::vector<float> points;           // x, y, z per flow point
};
// u16 vertex count, u16 point count, the vertex table, the point positions.
std::vector<uint8_t> EncodeFlowTable(const FlowTable& t);

struct WaterSurfaceParams {
    float x0 = -60, x1 = 60, z0 = 0, z1 = 30, y = 76;
    int nx = 24, nz = 6;          // grid cells
    // Depth of an extra thin row of cells at the far edge (0: none). The program slides the
    // texture of every vertex in front of the bubble plane one way and of every other vertex the
    // other way (bubble curtain): a front surface that ends on that plane keeps the shear to it.
    float edgeRow = 0.0f;
    float swell = 0.8f;           // height of the gentle undulation
    uint32_t seed = 1;
};
// A water surface (position and one texture pair per vertex) seen from below, and its flow table.
// All vertices share one flow point: the program moves each vertex's texture coordinates by its
// point's flow vector every frame, so vertices of one triangle on different points would drift
// apart and the texture would stretch without end. The surface height depends on (x, z) and the
// seed only, so two surfaces with one seed and one x grid meet without a crack.
void MakeWaterSurface(const WaterSurfaceParams& p, const char* name, M8Node& node, FlowTable& flow);

} // namespace content
