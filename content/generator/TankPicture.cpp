/*
 * Renders one tank scene into a picture. The scene is composed first, then its textures are copied
 * with the colour key applied, and finally the subsets of the chosen meshes are rebuilt as small
 * standalone meshes and drawn one by one under a fixed camera and the tank's own light. A failure
 * in composing or in building the meshes returns an empty picture.
 */
#include "content/generator/TankPicture.h"

#include "content/preview/SoftwareRenderer.h"
#include "content/tank/TankScenes.h"
#include "content/tank/TankTextures.h"

#include <cmath>
#include <map>

namespace content {

CImage RenderTankPicture(int tank, int width, std::string& error, std::string* displayName)
{
    CTankComposer t;
    if (!ComposeTank(tank, t)) {
        error = "no tank " + std::to_string(tank);
        return {};
    }
    if (displayName)
        *displayName = t.displayName;
    std::vector<std::pair<std::string, M8Node>> meshes;
    if (!t.Meshes(meshes, error))
        return {};
    // Keyed textures: pure red becomes transparent, as the program's colour key makes it.
    std::map<std::string, CImage> textures;
    // Works on copies, so the composer's own textures keep their red. The match ignores alpha but
    // is otherwise exact: 0xFE0000 stays visible.
    for (const auto& [name, img] : t.Textures()) {
        CImage copy = img;
        for (uint32_t& c : copy.Pixels())
            if ((c & 0xFFFFFF) == 0xFF0000)
                c = 0;
        textures.emplace(name, std::move(copy));
    }
    // Integer division rounds down: a width of 154 gives 115.
    const int height = width * 3 / 4;
    CSoftwareRenderer r(width, height, 2);
    r.Clear(Rgb(44, 160, 196), Rgb(8, 40, 92));
    // The program's camera for a 100-wide front on a 4:3 screen (fov 30 degrees).
    const float fov = 0.5235988f, a = 4.0f / 3.0f;
    // The distance comes to about 140, where the view is 75 high at z = 0. With the eye at 37.5,
    // the lower edge of the picture meets y = 0 there.
    const float distance = 100.0f / std::tan(fov * 0.5f) * 0.5f / a, eyeY = 100.0f / a * 0.5f;
    r.LookAt({0, eyeY, -distance}, {0, eyeY, 0}, {0, 1, 0}, fov);
    const TankSettings& s = t.settings;
    r.SetLight({s[4], s[5], s[6]}, Rgb(236, 244, 255), Rgb(120, 128, 140));
    // The outer loop fixes the drawing order whatever the order in `meshes`; members not named
    // here are not drawn.
    for (const char* member : {"D1.m8", "BS.m8", "FS.m8", "D0.m8"})
        for (const auto& [name, node] : meshes) {
            if (name != member)
                continue;
            // The vertices are one flat float array, so the byte stride is divided by 4. The reads
            // below need at least 8 floats per vertex.
            const size_t floats = FvfStride(node.fvf) / 4;
            for (size_t k = 0; k < node.subsets.size(); ++k) {
                const M8Subset& sub = node.subsets[k];
                const M8Material& mat = node.materials[k];
                RenderMesh mesh;
                for (uint32_t v = sub.firstVertex; v < sub.firstVertex + sub.vertexCount; ++v) {
                    const float* f = &node.vertices[v * floats];
                    RenderVertex rv;
                    rv.position = {f[0], f[1], f[2]};
                    rv.normal = {f[3], f[4], f[5]};
                    rv.u = f[6];
                    rv.v = f[7];
                    mesh.vertices.push_back(rv);
                }
                // Node indices count from the node's first vertex, but `mesh` holds just this
                // subset: with firstVertex 100, index 103 becomes 3.
                for (uint32_t i = 0; i < sub.triangleCount * 3; ++i)
                    mesh.indices.push_back(node.indices[sub.firstIndex + i] - sub.firstVertex);
                auto tex = textures.find(mat.texture);
                mesh.texture = tex == textures.end() ? nullptr : &tex->second;
                mesh.wrapTexture = false;
                if (mat.emissive[0] + mat.emissive[1] + mat.emissive[2] > 0.0f) // glowing: brighter
                    mesh.colour = Rgb(255, 255, 255);
                r.Draw(mesh, RenderTransform{});
            }
        }
    return r.Resolve();
}

} // namespace content
