// Tank0000 "Coral Reef": pale rippled sand, brain and staghorn corals, purple sea fans on a reef
// wall at the back, a few shells; open water in the middle.
#include "content/image/Noise.h"
#include "content/tank/SceneParts.h"
#include "content/tank/TankScenes.h"
#include "content/tank/TankTextures.h"

#include <cmath>

namespace content {

namespace {
// Height of the sand at a point, as a sum of four terms. SetSand and the `at` helper both use it,
// so changing a term moves the sand and everything placed on it together.
float ReefSand(float x, float z)
{
    // Straight slope towards the back: 2.0 at z = -42 and 8.63 at z = 36.
    const float rise = 2.0f + 0.085f * (z + 42.0f);
    const float dunes = 1.6f * (Fbm(1001, x * 0.04f + 3.0f, z * 0.05f + 7.0f, 3) - 0.5f);
    // Grows with the square of x, so the centre line gets nothing; at x = 40 and z = 10 it adds
    // 1.6.
    const float sides = 0.004f * x * x * (z > 0.0f ? 1.0f : 0.5f) * 0.25f;
    // Starts from zero at z = 36, so this term makes no step there; at z = 46 it adds 3.5.
    const float reefFoot = z > 36.0f ? (z - 36.0f) * 0.35f : 0.0f;
    return rise + dunes + sides + reefFoot;
}
} // namespace

void ComposeCoralReef(CTankComposer& t)
{
    t.displayName = "Coral Reef";
    t.SetTexture("ReefSand.bmp", SandTexture(11, Rgb(238, 226, 196), Rgb(196, 178, 140), 0.8f));
    t.SetTexture("ReefRock.bmp", RockTexture(12, Rgb(168, 150, 132), Rgb(96, 84, 78), Rgb(150, 96, 128)));
    t.SetTexture("ReefBrain.bmp", BrainCoralTexture(13, Rgb(196, 184, 120), Rgb(104, 96, 60)));
    t.SetTexture("ReefStag.bmp", BranchCoralTexture(14, Rgb(206, 120, 84), Rgb(250, 196, 150)));
    t.SetTexture("ReefStagB.bmp", BranchCoralTexture(15, Rgb(150, 110, 170), Rgb(226, 190, 236)));
    t.SetTexture("ReefFan.bmp", SeaFanTexture(16, Rgb(150, 70, 170)));
    t.SetTexture("ReefShell.bmp", ShellTexture(17, Rgb(246, 232, 214), Rgb(196, 120, 90)));
    t.SetTexture("ReefAnemone.bmp", AnemoneTexture(18, Rgb(250, 200, 150), Rgb(180, 90, 110)));
    t.SetSand(ReefSand, "ReefSand.bmp", "ReefSand.bmp");
    // Takes y from ReefSand, so a caller gives only x, z and a lift. A negative lift puts the
    // point below the surface.
    auto at = [&](float x, float z, float lift = 0.0f) { return Vec3{x, ReefSand(x, z) + lift, z}; };

    // Front: a brain coral on the left, a staghorn thicket on the right, rocks at the edges, shells.
    t.Add(TankLayer::Front, "ReefBrain.bmp", BrainCoral(at(-33, -4, -0.5f), 6.5f, 21));
    // This obstacle repeats the coral's position by hand, so both lines must move together. The
    // flag is true beside Front meshes and false beside Back ones.
    t.AddObstacle(true, CoarseBlob(at(-33, -4, -0.5f), {7.0f, 5.2f, 6.3f}));
    AddBoulder(t, "ReefRock.bmp", at(-44, 6, -1.0f), {5.0f, 4.0f, 5.0f}, 22);
    t.Add(TankLayer::Front, "ReefStag.bmp", StaghornCoral(at(34, 2, -0.5f), 20.0f, 23));
    t.AddObstacle(true, CoarseBlob(at(34, 2, 8.0f), {10.0f, 10.0f, 9.0f})); // the branches reach high
    AddBoulder(t, "ReefRock.bmp", at(44, -14, -0.8f), {4.5f, 3.0f, 4.0f}, 24);
    t.Add(TankLayer::Front, "ReefStagB.bmp", StaghornCoral(at(-18, 10, -0.3f), 9.0f, 25));
    t.AddObstacle(true, CoarseBlob(at(-18, 10, 3.5f), {5.0f, 4.5f, 5.0f}));
    t.Add(TankLayer::Front, "ReefAnemone.bmp", Anemone(at(-22, -14, 0.5f), 7.5f, 26));
    t.AddObstacle(true, CoarseBlob(at(-22, -14, 2.5f), {4.0f, 3.0f, 4.0f}));
    t.Add(TankLayer::Front, "ReefShell.bmp", Shell(at(-8, -22), 2.0f, 0.6f));
    t.Add(TankLayer::Front, "ReefShell.bmp", Shell(at(12, -30), 1.6f, 2.1f));
    t.Add(TankLayer::Front, "ReefShell.bmp", Shell(at(20, -8), 1.8f, -0.9f));

    // Back: a reef wall of boulders, tall at the sides and low in the middle.
    struct Rock {
        // There is no y here, because the height comes from the sand under x and z.
        float x, z, rx, ry, rz;
    };
    const Rock wall[] = {{-84, 46, 14, 40, 12}, {-66, 50, 12, 30, 10}, {-50, 52, 13, 22, 8},  {-33, 54, 12, 15, 6},
                         {-14, 55, 12, 10, 4},  {6, 55, 13, 12, 4},    {26, 54, 12, 17, 6},   {44, 52, 12, 24, 8},
                         {62, 49, 12, 32, 10},  {82, 45, 14, 42, 12},  {-64, 30, 9, 26, 9},   {64, 28, 9, 28, 9}};
    uint32_t seed = 40;
    for (const Rock& r : wall) {
        // The lift grows with the rock's height: ry = 40 gives 8, ry = 10 gives 0.5, and anything
        // below 8 would start under the sand.
        const Vec3 c = at(r.x, r.z, r.ry * 0.25f - 2.0f);
        // The twelve rocks take seeds 40 to 51, apart from the 60 to 68 of the corals below.
        // Inserting a rock in the middle of the table gives each later one a different seed.
        AddRockPile(t, "ReefRock.bmp", c, {r.rx, r.ry, r.rz}, seed++);
    }
    // Corals and fans on the wall.
    t.Add(TankLayer::Back, "ReefBrain.bmp", BrainCoral(at(-40, 44, 3.0f), 7.0f, 60));
    t.Add(TankLayer::Back, "ReefBrain.bmp", BrainCoral(at(18, 48, 2.0f), 5.5f, 61));
    t.Add(TankLayer::Back, "ReefStag.bmp", StaghornCoral(at(-8, 46, 1.0f), 14.0f, 62));
    t.Add(TankLayer::Back, "ReefStagB.bmp", StaghornCoral(at(40, 42, 2.0f), 13.0f, 63));
    t.Add(TankLayer::Back, "ReefStag.bmp", StaghornCoral(at(-58, 36, 6.0f), 12.0f, 64));
    t.Add(TankLayer::Back, "ReefStagB.bmp", StaghornCoral(at(-72, 38, 10.0f), 12.0f, 65));
    t.Add(TankLayer::Back, "ReefStag.bmp", StaghornCoral(at(70, 36, 10.0f), 12.0f, 66));
    t.Add(TankLayer::Back, "ReefBrain.bmp", BrainCoral(at(-16, 50, 4.0f), 5.0f, 67));
    t.Add(TankLayer::Back, "ReefBrain.bmp", BrainCoral(at(60, 42, 9.0f), 5.5f, 68));
    // The brain corals on the wall, as BrainCoral shapes them.
    const float brains[][4] = {{-40, 44, 3.0f, 7.0f}, {18, 48, 2.0f, 5.5f}, {-16, 50, 4.0f, 5.0f}, {60, 42, 9.0f, 5.5f}};
    // Each row repeats the position, lift and size of a Back BrainCoral call above and must change
    // with it. Size 7 gives radii of 7.5, 5.75 and 6.8.
    for (const auto& b : brains)
        t.AddObstacle(false, CoarseBlob(at(b[0], b[1], b[2]), {b[3] + 0.5f, b[3] * 0.75f + 0.5f, b[3] * 0.9f + 0.5f}));
    t.AddObstacle(false, CoarseBlob(at(-8, 46, 6.0f), {7.0f, 7.0f, 7.0f}));
    t.AddObstacle(false, CoarseBlob(at(40, 42, 6.0f), {7.0f, 7.0f, 7.0f}));
    const TankLook keyed{0, true};
    t.Add(TankLayer::Back, "ReefFan.bmp", SeaFan(at(-50, 40, 14.0f), 20.0f, 24.0f, 0.25f), keyed);
    t.Add(TankLayer::Back, "ReefFan.bmp", SeaFan(at(-26, 44, 8.0f), 16.0f, 19.0f, -0.15f), keyed);
    t.Add(TankLayer::Back, "ReefFan.bmp", SeaFan(at(54, 40, 14.0f), 18.0f, 22.0f, -0.3f), keyed);
    t.Add(TankLayer::Back, "ReefFan.bmp", SeaFan(at(26, 45, 8.0f), 14.0f, 16.0f, 0.1f), keyed);
    // The lift is the fan's own lift plus half the height passed to SeaFan: 14 + 24 / 2 = 26. The
    // next three follow the same sum, giving 25, 17.5 and 16.
    t.AddObstacle(false, CoarseBlob(at(-50, 40, 26.0f), {13.5f, 16.0f, 5.0f})); // round a flat, turned sheet
    t.AddObstacle(false, CoarseBlob(at(54, 40, 25.0f), {12.0f, 15.0f, 5.0f}));
    t.AddObstacle(false, CoarseBlob(at(-26, 44, 17.5f), {11.0f, 13.0f, 4.0f}));
    t.AddObstacle(false, CoarseBlob(at(26, 45, 16.0f), {9.5f, 11.0f, 4.0f}));

    t.SetWater(kWaterLevel, kBubbleDepth, 70);
    // Sampled from ReefSand so that the settings follow the sand. At z = 36 the reef foot term is
    // still zero, which leaves 8.63 plus the dunes, and 0.4 on top.
    t.settings = StandardTankSettings(ReefSand(0.0f, 36.0f) + 0.4f);
}

} // namespace content
