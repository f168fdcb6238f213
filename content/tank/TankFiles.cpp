/*
 * Turns tank settings and water flow tables into bytes and builds the water surface meshes.
 * MakeWaterSurface fills a mesh node and its flow table together, because the table needs one
 * entry per vertex of that same grid. EncodeFlowTable then writes the table with its two counts
 * first, so a reader knows how long each array is.
 */
#include "content/tank/TankFiles.h"

#include "content/image/Noise.h"
#include "content/tank/ByteWriter.h"
#include "content/tank/MeshBuilder.h"
#include "content/tank/Shapes.h"

#include <algorithm>
#include <cmath>

namespace content {

std::vector<uint8_t> EncodeTankSet(const TankSettings& s)
{
    CByteWriter w;
    for (float v : s)
        w.F32(v);
    return w.Take();
}

std::vector<uint8_t> EncodeFlowTable(const FlowTable& t)
{
    CByteWriter w;
    w.U16(uint32_t(t.pointOfVertex.size()));
    w.U16(uint32_t(t.points.size() / 3));
    for (uint16_t i : t.pointOfVertex)
        w.U16(i);
    for (float v : t.points)
        w.F32(v);
    return w.Take();
}

void MakeWaterSurface(const WaterSurfaceParams& p, const char* name, M8Node& node, FlowTable& flow)
{
    // With nz = 12, z1 = 36 and edgeRow = 0.25, twelve even rows end at z = 35.75 and a thirteenth
    // covers the last 0.25.
    const int rows = p.nz + (p.edgeRow > 0.0f ? 1 : 0);
    const float zEnd = p.z1 - (p.edgeRow > 0.0f ? p.edgeRow : 0.0f);
    MeshPart part = MeshPart::Grid(rows, p.nx, [&](int i, int j) {
        MeshVertex v;
        const float x = p.x0 + (p.x1 - p.x0) * float(j) / float(p.nx);
        const float z = i > p.nz ? p.z1 : p.z0 + (zEnd - p.z0) * float(i) / float(p.nz);
        v.p = {x, p.y + p.swell * (Fbm(p.seed, x * 0.05f, z * 0.05f, 3) - 0.5f) * 2.0f, z};
        return v;
    });
    // Seen from below: the surface faces down.
    part.Orient([](const Vec3&) { return Vec3{0, -1, 0}; });
    part.ComputeNormals();
    // Texture coordinates as the program first sets them (it rewrites them at every tank load).
    for (MeshVertex& v : part.vertices) {
        v.u = v.p.x * 0.015f;
        v.v = (v.p.z * 2.0f + v.p.y) * 0.04f;
    }
    CMeshBuilder builder;
    M8Material water;
    water.diffuse = {1, 1, 1, 1};
    water.ambient = {1, 1, 1, 1};
    builder.Add(builder.AddMaterial(water), part);
    std::string error;
    builder.Build(name, kFvfPositionTex, node, error);

    flow = FlowTable{};
    // Index 0 ties each vertex to the single flow point below, placed at the middle of the
    // surface.
    flow.pointOfVertex.assign(part.vertices.size(), 0);
    flow.points = {(p.x0 + p.x1) * 0.5f, p.y, (p.z0 + p.z1) * 0.5f};
}

} // namespace content
