// Tank0001 "Rocky Lagoon": grey-brown boulders piled at the sides, pebbles, olive ribbon plants in
// the back, in the middle distance (D1) and tall leaves in the front corners (D0).
#include "content/image/Noise.h"
#include "content/tank/SceneParts.h"
#include "content/tank/TankScenes.h"
#include "content/tank/TankTextures.h"

namespace content {

namespace {
float LagoonSand(float x, float z)
{
    const float rise = 1.8f + 0.08f * (z + 42.0f);
    const float dunes = 2.2f * (Fbm(2001, x * 0.03f + 1.0f, z * 0.04f + 2.0f, 3) - 0.5f);
    const float sides = 0.0025f * x * x * (z > -10.0f ? 1.0f : 0.4f);
    return rise + dunes + sides;
}
} // namespace

void ComposeRockyLagoon(CTankComposer& t)
{
    t.displayName = "Rocky Lagoon";
    t.SetTexture("LagoonSand.bmp", SandTexture(31, Rgb(200, 190, 160), Rgb(140, 132, 108), 0.45f));
    t.SetTexture("LagoonRock.bmp", RockTexture(32, Rgb(150, 140, 124), Rgb(82, 74, 66), Rgb(110, 120, 70)));
    t.SetTexture("LagoonRock2.bmp", RockTexture(33, Rgb(132, 120, 110), Rgb(70, 62, 58), Rgb(130, 110, 80)));
    t.SetTexture("LagoonLeaf.bmp", LeafTexture(34, Rgb(110, 130, 50), Rgb(70, 96, 36)));
    t.SetTexture("LagoonLeaf2.bmp", LeafTexture(35, Rgb(140, 150, 60), Rgb(90, 110, 40)));
    t.SetSand(LagoonSand, "LagoonSand.bmp", "LagoonSand.bmp");
    auto at = [&](float x, float z, float lift = 0.0f) { return Vec3{x, LagoonSand(x, z) + lift, z}; };
    const TankLook keyed{0, true};

    // Front: a pile of boulders on the left, a low one on the right, pebbles scattered.
    struct Rock {
        float x, z, rx, ry, rz;
        int tex;
    };
    const Rock front[] = {{-40, 2, 9, 8, 8, 0},  {-30, 10, 6, 5, 5, 1}, {-45, -12, 4.5f, 3.5f, 4, 1},
                          {38, 6, 10, 6, 8, 0},   {44, -8, 5, 4, 4, 1}};
    uint32_t seed = 300;
    for (const Rock& r : front) {
        const Vec3 c = at(r.x, r.z, r.ry * 0.2f - 1.0f);
        AddBoulder(t, r.tex ? "LagoonRock2.bmp" : "LagoonRock.bmp", c, {r.rx, r.ry, r.rz}, seed++, 0.32f);
    }
    CSeededRandom rnd(77);
    for (int i = 0; i < 38; ++i) {
        const float x = rnd.Range(-46.0f, 46.0f), z = rnd.Range(-36.0f, 12.0f), r = rnd.Range(0.5f, 1.4f);
        if (x > -22.0f && x < 22.0f && rnd.Unit() < 0.5f)
            continue; // keep the middle mostly clear sand
        t.Add(TankLayer::Front, i % 2 ? "LagoonRock.bmp" : "LagoonRock2.bmp",
              Boulder(at(x, z, -r * 0.3f), {r, r * 0.6f, r * 0.9f}, seed++, 0.15f, true)); // small: coarse is enough
    }

    // Back: boulders along the back and up the sides.
    const Rock back[] = {{-86, 36, 14, 34, 12, 0}, {-70, 48, 13, 26, 10, 1}, {-52, 54, 12, 18, 8, 0},
                         {-30, 56, 11, 11, 5, 1},  {30, 56, 12, 12, 5, 0},   {52, 53, 12, 20, 8, 1},
                         {70, 46, 13, 28, 10, 0},  {88, 34, 14, 36, 12, 1},  {-62, 22, 8, 12, 8, 1},
                         {64, 24, 9, 14, 8, 0},
                         // low, far stones behind the open middle: the floor does not end on a bare line
                         {-12, 56, 9, 6, 3.5f, 1}, {9, 57, 11, 8, 3.5f, 0}};
    for (const Rock& r : back) {
        const Vec3 c = at(r.x, r.z, r.ry * 0.2f - 2.0f);
        AddRockPile(t, r.tex ? "LagoonRock2.bmp" : "LagoonRock.bmp", c, {r.rx, r.ry, r.rz}, seed++);
    }
    // Plant beds at the back, between the rocks.
    const float beds[][3] = {{-42, 48, 30}, {-14, 52, 26}, {10, 52, 32}, {38, 48, 28}, {-60, 38, 22}, {60, 38, 22}};
    uint32_t plantSeed = 400;
    for (const auto& b : beds) {
        t.Add(TankLayer::Back, plantSeed % 2 ? "LagoonLeaf.bmp" : "LagoonLeaf2.bmp",
              RibbonPlant(at(b[0], b[1], -0.5f), b[2], 9, plantSeed), keyed);
        t.AddObstacle(false, CoarseBlob(at(b[0], b[1], b[2] * 0.4f), {6.5f, b[2] * 0.45f, 5.5f}));
        ++plantSeed;
    }
    // Middle distance plants (drawn with the sand) and tall leaves in the front corners, drawn over
    // the bubbles.
    t.Add(TankLayer::Decoration1, "LagoonLeaf2.bmp", RibbonPlant(at(-26, 24, -0.5f), 22, 7, 420), keyed);
    t.Add(TankLayer::Decoration1, "LagoonLeaf.bmp", RibbonPlant(at(24, 26, -0.5f), 20, 7, 421), keyed);
    t.AddObstacle(false, CoarseBlob(at(-23, 24, 9.0f), {7.0f, 10.0f, 5.5f})); // its leaves lean to the middle
    t.AddObstacle(false, CoarseBlob(at(24, 26, 9.0f), {6.5f, 10.0f, 5.5f}));
    t.Add(TankLayer::Decoration0, "LagoonLeaf.bmp", RibbonPlant(at(-44, -30, -0.5f), 34, 8, 430), keyed);
    t.Add(TankLayer::Decoration0, "LagoonLeaf2.bmp", RibbonPlant(at(45, -28, -0.5f), 30, 7, 431), keyed);
    t.AddObstacle(true, CoarseBlob(at(-44, -30, 12.0f), {6.0f, 14.0f, 5.0f}));
    t.AddObstacle(true, CoarseBlob(at(45, -28, 11.0f), {6.0f, 13.0f, 5.0f}));

    t.SetWater(kWaterLevel, kBubbleDepth, 80);
    t.settings = StandardTankSettings(LagoonSand(0.0f, 36.0f) + 0.4f);
}

} // namespace content
