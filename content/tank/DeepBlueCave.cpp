// Tank0003 "Deep Blue Cave": dark rock walls on both sides and at the back, a rock arch framing the
// front (D0, drawn over the bubbles), glowing anemones as small bright accents.
#include "content/image/Noise.h"
#include "content/tank/SceneParts.h"
#include "content/tank/Shapes.h"
#include "content/tank/TankScenes.h"
#include "content/tank/TankTextures.h"

#include <cmath>

namespace content {

namespace {
float CaveSand(float x, float z)
{
    const float rise = 1.6f + 0.07f * (z + 42.0f);
    const float dunes = 1.4f * (Fbm(4001, x * 0.04f + 2.0f, z * 0.05f + 9.0f, 3) - 0.5f);
    return rise + dunes + 0.003f * x * x;
}
} // namespace

void ComposeDeepBlueCave(CTankComposer& t)
{
    t.displayName = "Deep Blue Cave";
    t.hazeAlpha = 0.15f; // the dark rocks stay dark against the deep water
    t.SetTexture("CaveSand.bmp", SandTexture(71, Rgb(112, 124, 146), Rgb(58, 66, 88), 0.5f));
    t.SetTexture("CaveRock.bmp", RockTexture(72, Rgb(82, 86, 98), Rgb(30, 32, 40), Rgb(40, 70, 90)));
    t.SetTexture("CaveRock2.bmp", RockTexture(73, Rgb(70, 72, 84), Rgb(24, 26, 34), Rgb(70, 60, 90)));
    t.SetTexture("CaveAnemone.bmp", AnemoneTexture(74, Rgb(120, 255, 230), Rgb(20, 80, 110)));
    t.SetTexture("CaveAnemone2.bmp", AnemoneTexture(75, Rgb(255, 150, 220), Rgb(90, 30, 90)));
    t.SetSand(CaveSand, "CaveSand.bmp", "CaveSand.bmp");
    auto at = [&](float x, float z, float lift = 0.0f) { return Vec3{x, CaveSand(x, z) + lift, z}; };

    struct Rock {
        float x, z, rx, ry, rz;
    };
    uint32_t seed = 700;
    // Front: rock shelves at both sides.
    const Rock front[] = {{-40, 0, 6, 10, 8}, {40, 4, 6, 12, 8}, {-38, -20, 5, 5, 5}, {38, -18, 5, 6, 5}};
    for (const Rock& r : front) {
        const Vec3 c = at(r.x, r.z, r.ry * 0.2f - 1.0f);
        AddBoulder(t, "CaveRock.bmp", c, {r.rx, r.ry, r.rz}, seed++, 0.35f);
    }
    // Back: walls rising high at the sides and a low ledge at the back.
    const Rock back[] = {{-84, 30, 16, 60, 16}, {-64, 48, 14, 44, 12}, {-42, 56, 13, 26, 8}, {-18, 58, 13, 16, 5},
                         {6, 58, 13, 14, 5},    {30, 57, 13, 22, 7},   {52, 52, 13, 38, 10}, {72, 42, 14, 52, 14},
                         {90, 26, 14, 62, 14},  {-62, 16, 9, 20, 8},   {62, 16, 9, 22, 8}};
    for (const Rock& r : back) {
        const Vec3 c = at(r.x, r.z, r.ry * 0.2f - 3.0f);
        AddRockPile(t, seed % 2 ? "CaveRock.bmp" : "CaveRock2.bmp", c, {r.rx, r.ry, r.rz}, seed);
        ++seed;
    }
    // Glowing anemones on ledges and on the sand.
    const TankLook glowCyan{Rgb(40, 110, 100), false};
    const TankLook glowPink{Rgb(110, 50, 90), false};
    t.Add(TankLayer::Front, "CaveAnemone.bmp", Anemone(at(-30, -10, 0.5f), 7.0f, 710), glowCyan);
    t.Add(TankLayer::Front, "CaveAnemone2.bmp", Anemone(at(30, -14, 0.5f), 6.5f, 711), glowPink);
    t.Add(TankLayer::Back, "CaveAnemone.bmp", Anemone(at(-20, 50, 8.0f), 8.0f, 712), glowCyan);
    t.Add(TankLayer::Back, "CaveAnemone2.bmp", Anemone(at(22, 50, 7.0f), 8.0f, 713), glowPink);
    t.Add(TankLayer::Back, "CaveAnemone.bmp", Anemone(at(52, 30, 3.0f), 7.0f, 714), glowCyan);
    t.Add(TankLayer::Back, "CaveAnemone2.bmp", Anemone(at(-50, 30, 3.0f), 7.0f, 715), glowPink);
    // Their tentacles spread about 0.55 of the size around the base and rise about 0.7 of it.
    const float anemones[][5] = {{-30, -10, 0.5f, 7.0f, 1}, {30, -14, 0.5f, 6.5f, 1}, {-20, 50, 8.0f, 8.0f, 0},
                                 {22, 50, 7.0f, 8.0f, 0},   {52, 30, 3.0f, 7.0f, 0},   {-50, 30, 3.0f, 7.0f, 0}};
    for (const auto& a : anemones)
        t.AddObstacle(a[4] != 0.0f, CoarseBlob(at(a[0], a[1], a[2] + a[3] * 0.35f), {a[3] * 0.6f, a[3] * 0.45f, a[3] * 0.6f}));

    // The arch framing the front: two pillars at the screen edges and a rough lintel above the
    // water line, in front of everything.
    MeshPart arch;
    std::vector<Vec3> path;
    std::vector<float> radii;
    const int steps = 24;
    for (int s = 0; s <= steps; ++s) {
        const float a = 3.14159265f * float(s) / steps;
        path.push_back({-std::cos(a) * 46.0f, 2.0f + std::sin(a) * 76.0f, -30.0f - std::sin(a) * 4.0f});
        radii.push_back(4.5f + 4.0f * std::pow(std::fabs(std::cos(a)), 2.0f));
    }
    arch = Tube(path, radii, 14, 1.0f, true, true);
    // Roughen the arch like rock: push each vertex along its normal by noise.
    for (MeshVertex& v : arch.vertices)
        v.p += v.n * (3.0f * (Fbm3(720, v.p.x * 0.12f, v.p.y * 0.12f, v.p.z * 0.12f, 4) - 0.5f));
    arch.ComputeNormals();
    t.Add(TankLayer::Decoration0, "CaveRock2.bmp", arch);
    for (int s = 0; s <= 2 * steps; ++s) { // close enough that the balls overlap well
        const float a = 3.14159265f * float(s) / float(2 * steps);
        // The tube's radius there and the roughening's reach.
        const float r = 4.5f + 4.0f * std::pow(std::fabs(std::cos(a)), 2.0f) + 1.5f;
        t.AddObstacle(true, CoarseBlob({-std::cos(a) * 46.0f, 2.0f + std::sin(a) * 76.0f, -30.0f - std::sin(a) * 4.0f},
                                       {r, r, r}));
    }

    t.SetWater(kWaterLevel, kBubbleDepth, 100);
    t.settings = StandardTankSettings(CaveSand(0.0f, 36.0f) + 0.4f);
}

} // namespace content
