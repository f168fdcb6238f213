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

void CTankComposer::Add(TankLayer layer, const std::string& texture, const MeshPart& part, const TankLook& look)
{
    Layer& l = LayerOf(layer);
    const std::string key = texture + (look.emissive ? "+glow" + std::to_string(look.emissive) : "");
    auto it = l.materials.find(key);
    if (it == l.materials.end()) {
        M8Material m;
        m.texture = texture;
        if (look.keyed)
            m.colorKey = kColorKeyRed;
        if (look.emissive)
            m.emissive = {RedOf(look.emissive) / 255.0f, GreenOf(look.emissive) / 255.0f,
                          BlueOf(look.emissive) / 255.0f, 1.0f};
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
    Add(TankLayer::Back, backTexture,
        HeightField(-kBackHalfWidth, kBackHalfWidth, kBackNear, kBackFar, 72, 30,
                    [height](float x, float z) { return height(x, z) - 0.4f; }));
    // The fish keep a little above the sand: the collision floor is a coarse copy raised by 1.
    AddObstacle(true, HeightField(-50.0f, 50.0f, kFrontNear, kFrontFar, 20, 12,
                                  [height](float x, float z) { return height(x, z) + 1.0f; }));
    AddObstacle(false, HeightField(-kBackHalfWidth, kBackHalfWidth, kFrontFar - 2.0f, kBackFar, 18, 10,
                                   [height](float x, float z) { return height(x, z) + 1.0f; }));
}

void CTankComposer::SetWater(float frontY, float backY, uint32_t seed)
{
    m_hasWater = true;
    m_frontWater = WaterSurfaceParams{};
    m_frontWater.x0 = -62;
    m_frontWater.x1 = 62;
    m_frontWater.z0 = -10;
    m_frontWater.z1 = 26;
    m_frontWater.y = frontY;
    m_frontWater.nx = 24;
    m_frontWater.nz = 6;
    m_frontWater.flowX = 6;
    m_frontWater.flowZ = 2;
    m_frontWater.seed = seed;
    m_backWater = m_frontWater;
    m_backWater.x0 = -90;
    m_backWater.x1 = 90;
    m_backWater.z0 = 26;
    m_backWater.z1 = 58;
    m_backWater.y = backY;
    m_backWater.nx = 30;
    m_backWater.flowX = 8;
    m_backWater.seed = seed + 1;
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
