#include "content/tank/TankComposer.h"

#include "content/image/ImageEncode.h"
#include "content/tank/Shapes.h"
#include "content/tank/TankTextures.h"

#include <algorithm>

namespace content {

void CTankComposer::SetTexture(const std::string& name, CImage image)
{
    for (auto& t : m_textures)
        if (t.first == name) {
            t.second = std::move(image);
            return;
        }
    m_textures.emplace_back(name, std::move(image));
}

const CImage* CTankComposer::FindTexture(const std::string& name) const
{
    for (const auto& t : m_textures)
        if (t.first == name)
            return &t.second;
    return nullptr;
}

CTankComposer::Layer& CTankComposer::LayerOf(TankLayer layer)
{
    switch (layer) {
    case TankLayer::Front:
        return m_front;
    case TankLayer::Back:
        return m_back;
    case TankLayer::Decoration1:
        return m_d1;
    case TankLayer::Decoration0:
        break;
    }
    return m_d0;
}

int HazeStep(const MeshPart& part)
{
    Vec3 lo, hi;
    part.Bounds(lo, hi);
    const float z = (lo.z + hi.z) * 0.5f;
    const float h = std::clamp((z - kHazeStart) / (kHazeFull - kHazeStart), 0.0f, 1.0f);
    return int(std::lround(h * kHazeSteps));
}

void CTankComposer::Add(TankLayer layer, const std::string& texture, const MeshPart& part, const TankLook& look)
{
    Layer& l = LayerOf(layer);
    const int haze = HazeStep(part);
    const std::string key = texture + (look.emissive ? "+glow" + std::to_string(look.emissive) : "") +
                            (haze ? "+haze" + std::to_string(haze) + "x" + std::to_string(look.hazeScale) : "");
    auto it = l.materials.find(key);
    if (it == l.materials.end()) {
        M8Material m;
        m.texture = texture;
        if (look.keyed)
            m.colorKey = kColorKeyRed;
        if (look.emissive)
            m.emissive = {RedOf(look.emissive) / 255.0f, GreenOf(look.emissive) / 255.0f,
                          BlueOf(look.emissive) / 255.0f, 1.0f};
        if (haze) {
            // Water haze: far objects let the background gradient through and lose a little
            // light, so depth reads at a glance and follows the light colours as they morph.
            const float h = float(haze) / kHazeSteps;
            const float dim = 1.0f - kHazeDim * h;
            for (std::array<float, 4>* c : {&m.diffuse, &m.ambient})
                *c = {dim * 0.94f, dim * 0.98f, dim, 1.0f};
            m.diffuse[3] = 1.0f - std::min(0.6f, hazeAlpha * look.hazeScale * h);
            m.blend = 1;
            m.sourceBlend = kBlendSourceAlpha;
            m.destBlend = kBlendInverseSourceAlpha;
        }
        it = l.materials.emplace(key, l.builder.AddMaterial(m)).first;
    }
    l.builder.Add(it->second, part);
}

void CTankComposer::AddObstacle(bool front, const MeshPart& part)
{
    (front ? m_frontObstacles : m_backObstacles).Append(part);
}

void CTankComposer::SetSand(const std::function<float(float, float)>& height, const std::string& frontTexture,
                            const std::string& backTexture)
{
    m_sand = height;
    Add(TankLayer::Front, frontTexture, HeightField(-50.0f, 50.0f, kFrontNear, kFrontFar, 72, 40, height));
    // The back floor lies 0.4 lower, so where both cover the same ground the front one is seen.
    // It is added in slices of depth so that its far part takes the haze, more strongly than
    // the rocks on it, and fades into the background instead of ending on a hard horizon.
    const MeshPart back = HeightField(-kBackHalfWidth, kBackHalfWidth, kBackNear, kBackFar, 72, 30,
                                      [height](float x, float z) { return height(x, z) - 0.4f; });
    const float slice = (kHazeFull - kHazeStart) / float(kHazeSteps);
    for (float z = kBackNear; z < kBackFar; z = z < kHazeStart ? kHazeStart : z + slice) {
        const MeshPart part = back.SliceZ(z, z < kHazeStart ? kHazeStart : z + slice);
        if (!part.triangles.empty())
            Add(TankLayer::Back, backTexture, part, TankLook{0, false, kSandHazeScale});
    }
    // The fish keep a little above the sand: the collision floor is a coarse copy raised by 1.
    AddObstacle(true, HeightField(-50.0f, 50.0f, kFrontNear, kFrontFar, 20, 12,
                                  [height](float x, float z) { return height(x, z) + 1.0f; }));
    AddObstacle(false, HeightField(-kBackHalfWidth, kBackHalfWidth, kFrontFar - 2.0f, kBackFar, 18, 10,
                                   [height](float x, float z) { return height(x, z) + 1.0f; }));
}

void CTankComposer::SetWater(float y, float bubbleDepth, uint32_t seed)
{
    // One water level from the front glass to the far plane, cut in two on the bubble plane: the
    // front surface in front of it, the back one behind. Both share the seed and the x grid, so
    // their edges on the plane coincide. The front one starts far enough forward to reach the top
    // of the view on every screen shape (the camera sits lower on tall screens), the back one ends
    // just before the far plane (camera distance + 60, that is z = 60).
    m_hasWater = true;
    m_frontWater = WaterSurfaceParams{};
    m_frontWater.x0 = -92;
    m_frontWater.x1 = 92;
    m_frontWater.z0 = -40;
    m_frontWater.z1 = bubbleDepth;
    m_frontWater.y = y;
    m_frontWater.nx = 30;
    m_frontWater.nz = 12;
    m_frontWater.edgeRow = 0.25f;
    m_frontWater.seed = seed;
    m_backWater = m_frontWater;
    m_backWater.z0 = bubbleDepth;
    m_backWater.z1 = 59.5f;
    m_backWater.nz = 4;
    m_backWater.edgeRow = 0.0f;
}

bool CTankComposer::Meshes(std::vector<std::pair<std::string, M8Node>>& out, std::string& error) const
{
    out.clear();
    auto build = [&](const CMeshBuilder& b, const char* member, const char* node, uint32_t fvf) {
        M8Node n;
        if (!b.Build(node, fvf, n, error))
            return false;
        out.emplace_back(member, std::move(n));
        return true;
    };
    if (!build(m_front.builder, "FS.m8", "FS", kFvfPositionNormalTex) ||
        !build(m_back.builder, "BS.m8", "BS", kFvfPositionNormalTex))
        return false;
    // The camera fits the front sand's width to the screen and treats exactly 100 as the
    // wide-screen tank: nothing in the front layer may reach past the sand's edges.
    const M8Box& fs = out[0].second.box;
    if (fs.min[0] != -50.0f || fs.max[0] != 50.0f) {
        error = "front sand must span x -50..50, found " + std::to_string(fs.min[0]) + ".." + std::to_string(fs.max[0]);
        return false;
    }
    if (m_d1.builder.VertexCount() && !build(m_d1.builder, "D1.m8", "D1", kFvfPositionNormalTex))
        return false;
    if (m_d0.builder.VertexCount() && !build(m_d0.builder, "D0.m8", "D0", kFvfPositionNormalTex))
        return false;
    for (int front = 1; front >= 0; --front) {
        CMeshBuilder b;
        M8Material m; // collision shapes are never drawn; the material only completes the record
        m.cull = 0;
        b.Add(b.AddMaterial(m), front ? m_frontObstacles : m_backObstacles);
        if (!build(b, front ? "FC.m8" : "BC.m8", front ? "FC" : "BC", kFvfPosition))
            return false;
    }
    return true;
}

bool CTankComposer::Members(std::vector<std::pair<std::string, std::vector<uint8_t>>>& out,
                            std::string& error) const
{
    out.clear();
    out.emplace_back("Info.txt", std::vector<uint8_t>(displayName.begin(), displayName.end()));
    out.emplace_back("TankSet", EncodeTankSet(settings));
    std::vector<std::pair<std::string, M8Node>> meshes;
    if (!Meshes(meshes, error))
        return false;
    for (const auto& [name, node] : meshes) {
        std::vector<uint8_t> bytes = EncodeM8(node, error);
        if (bytes.empty())
            return false;
        out.emplace_back(name, std::move(bytes));
    }
    if (m_hasWater) {
        for (int front = 1; front >= 0; --front) {
            M8Node node;
            FlowTable flow;
            MakeWaterSurface(front ? m_frontWater : m_backWater, front ? "FW" : "BW", node, flow);
            std::vector<uint8_t> bytes = EncodeM8(node, error);
            if (bytes.empty())
                return false;
            out.emplace_back(front ? "FW.m8" : "BW.m8", std::move(bytes));
            out.emplace_back(front ? "FW.set" : "BW.set", EncodeFlowTable(flow));
        }
    }
    // Every texture a mesh names, in first-use order; a name without a picture is an error.
    std::vector<std::string> used;
    for (const auto& [name, node] : meshes)
        for (const M8Material& m : node.materials)
            if (!m.texture.empty() && std::find(used.begin(), used.end(), m.texture) == used.end())
                used.push_back(m.texture);
    for (const std::string& t : used) {
        const CImage* img = FindTexture(t);
        if (!img) {
            error = "texture " + t + " is named by a mesh but was never made";
            return false;
        }
        out.emplace_back(t, EncodeBmp24(*img));
    }
    return true;
}

MeshPart CoarseBlob(const Vec3& centre, const Vec3& radii, float flattenBelow)
{
    BlobParams p;
    p.centre = centre;
    p.radii = radii;
    p.roughness = 0.0f;
    p.rings = 6;
    p.segments = 10;
    p.flattenBelow = flattenBelow;
    return Blob(p);
}

} // namespace content
