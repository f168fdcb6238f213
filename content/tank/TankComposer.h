#pragma once
// Assembles one tank: the scenery meshes with their materials and textures, the collision shapes
// that follow them, the water surfaces with their flow tables, the settings and the display name.
// Scenes (CoralReef.cpp and the others) place objects through it; MakeTankMembers turns the result
// into package members.
#include "content/image/Image.h"
#include "content/tank/MeshBuilder.h"
#include "content/tank/TankFiles.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace content {

// Which mesh an object goes into: front sand ("FS.m8", exactly 100 wide), back sand ("BS.m8"),
// the decoration drawn with the sand ("D1.m8") or in front of the bubbles ("D0.m8").
enum class TankLayer { Front, Back, Decoration1, Decoration0 };

struct TankLook {
    uint32_t emissive = 0;  // RGB glow for anemones; 0 = none
    bool keyed = false;     // texture uses pure red as see-through (colour key 0xFFFF0000)
    float hazeScale = 1.0f; // how much faster than other scenery the part fades with depth
};

// Haze by depth: parts whose middle lies beyond kHazeStart fade towards the background, fully
// hazed (CTankComposer::hazeAlpha more transparent, kHazeDim darker) at kHazeFull, in kHazeSteps
// materials.
constexpr float kHazeStart = 30.0f, kHazeFull = 58.0f;
constexpr float kHazeAlpha = 0.25f, kHazeDim = 0.2f;
constexpr int kHazeSteps = 12;
constexpr float kSandHazeScale = 1.6f; // the floor's far edge fades most (at most 0.6 in all)
constexpr uint8_t kBlendSourceAlpha = 5, kBlendInverseSourceAlpha = 6; // Direct3D blend codes
// 0 (none) to kHazeSteps for a part, from the depth of its bounding box's middle.
int HazeStep(const MeshPart& part);

class CTankComposer {
public:
    // The sand floor: y = height(x, z). Front sand spans x -50..50 and z from kFrontNear to
    // kFrontFar; back sand continues it (slightly lower where they overlap) out to the sides and
    // the back.
    static constexpr float kFrontNear = -42.0f, kFrontFar = 16.0f;
    static constexpr float kBackNear = 0.0f, kBackFar = 58.0f, kBackHalfWidth = 92.0f;

    void SetTexture(const std::string& name, CImage image);
    // Adds a visual part (textured with a texture set before) to a layer.
    void Add(TankLayer layer, const std::string& texture, const MeshPart& part, const TankLook& look = {});
    // Adds a shape the fish must avoid: front obstacles go into "FC.m8", back ones into "BC.m8".
    void AddObstacle(bool front, const MeshPart& part);

    void SetSand(const std::function<float(float, float)>& height, const std::string& frontTexture,
                 const std::string& backTexture);
    float SandHeight(float x, float z) const { return m_sand(x, z); }

    // The water surfaces at height y, split on the bubble plane z = bubbleDepth ("TankSet" 3).
    void SetWater(float y, float bubbleDepth, uint32_t seed);
    TankSettings settings{};
    std::string displayName;
    // How much of the background the farthest scenery lets through; set before adding anything.
    float hazeAlpha = kHazeAlpha;

    // The members, in a fixed order. False with a reason when a mesh cannot be built.
    bool Members(std::vector<std::pair<std::string, std::vector<uint8_t>>>& out, std::string& error) const;
    // Built meshes by member name (for previews and tests).
    bool Meshes(std::vector<std::pair<std::string, M8Node>>& out, std::string& error) const;
    const std::vector<std::pair<std::string, CImage>>& Textures() const { return m_textures; }

private:
    struct Layer {
        CMeshBuilder builder;
        std::map<std::string, int> materials;
    };
    Layer& LayerOf(TankLayer layer);
    const CImage* FindTexture(const std::string& name) const;

    std::function<float(float, float)> m_sand;
    Layer m_front, m_back, m_d1, m_d0;
    MeshPart m_frontObstacles, m_backObstacles;
    std::vector<std::pair<std::string, CImage>> m_textures;
    bool m_hasWater = false;
    WaterSurfaceParams m_frontWater, m_backWater;
};

// Coarse collision stand-ins for the visual shapes.
MeshPart CoarseBlob(const Vec3& centre, const Vec3& radii, float flattenBelow = -1e9f);

} // namespace content
