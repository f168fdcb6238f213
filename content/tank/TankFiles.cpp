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
    MeshPart part = HeightField(p.x0, p.x1, p.z0, p.z1, p.nx, p.nz, [&](float x, float z) {
        return p.y + p.swell * (Fbm(p.seed, x * 0.05f, z * 0.05f, 3) - 0.5f) * 2.0f;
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
    // Vertices come in grid order (rows along z, columns along x), see HeightField.
    for (int i = 0; i <= p.nz; ++i)
        for (int j = 0; j <= p.nx; ++j) {
            const int fx = std::min(p.flowX - 1, j * p.flowX / (p.nx + 1));
            const int fz = std::min(p.flowZ - 1, i * p.flowZ / (p.nz + 1));
            flow.pointOfVertex.push_back(uint16_t(fz * p.flowX + fx));
        }
    for (int fz = 0; fz < p.flowZ; ++fz)
        for (int fx = 0; fx < p.flowX; ++fx) {
            flow.points.push_back(p.x0 + (p.x1 - p.x0) * (fx + 0.5f) / p.flowX);
            flow.points.push_back(p.y);
            flow.points.push_back(p.z0 + (p.z1 - p.z0) * (fz + 0.5f) / p.flowZ);
        }
}

} // namespace content
