// Tank0002 "Sunken Ruins": broken columns, an arch, a fallen drum, amphorae half in the sand and
// mossy stone blocks.
#include "content/image/Noise.h"
#include "content/tank/SceneParts.h"
#include "content/tank/Shapes.h"
#include "content/tank/TankScenes.h"
#include "content/tank/TankTextures.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
// Sand height at (x, z), given to SetSand and used to place the scenery, so objects and floor
// agree. The base climbs with depth from 1.8 at z = -42 to 9.8 at z = 58, centred noise adds
// dunes, and the x squared term raises the sides, by 3.75 at x = 50.
float RuinSand(float x, float z)
{
    const float rise = 1.8f + 0.08f * (z + 42.0f);
    const float dunes = 1.8f * (Fbm(3001, x * 0.035f + 4.0f, z * 0.045f + 1.0f, 3) - 0.5f);
    return rise + dunes + 0.0015f * x * x;
}

// The point c is the stone's centre, not its base, so the caller's lift against r.y decides how
// deep it is buried.
MeshPart Block(const Vec3& c, const Vec3& r, uint32_t seed)
{
    BlobParams p;
    p.centre = c;
    p.radii = r;
    p.seed = seed;
    p.roughness = 0.06f;
    p.squareness = 0.3f;
    p.rings = 14;
    p.segments = 24;
    return Blob(p);
}
// A column's collision shape: balls stacked up its height, a little wider than the shaft and its
// capital (one ellipsoid would narrow at the top where the capital is widest).
void AddColumnObstacle(CTankComposer& t, bool front, const Vec3& base, float radius, float height)
{
    // Balls stand at most 1.4 radii apart, with two as the minimum for stumps. Radius 4.2 and
    // height 30 give 30 / 5.88, rounded up to 6 balls with a step of 5.
    const int balls = std::max(2, int(std::ceil(height / (radius * 1.4f))));
    const float step = height / float(balls);
    // Centres sit mid-step and each ball reaches 0.75 step up and down, so neighbours overlap.
    // With a step of 5 that is 3.75 each way, and the top ball ends 1.25 above the shaft.
    for (int i = 0; i < balls; ++i)
        t.AddObstacle(front, CoarseBlob(base + Vec3{0.0f, step * (float(i) + 0.5f), 0.0f},
                                        {radius * 1.4f, step * 0.75f, radius * 1.4f}));
}
} // namespace

// Front parts must stay within x -50..50 or Meshes rejects the tank, and texture names passed to
// Add must match those set here or Members fails.
void ComposeSunkenRuins(CTankComposer& t)
{
    t.displayName = "Sunken Ruins";
    t.SetTexture("RuinSand.bmp", SandTexture(51, Rgb(206, 198, 170), Rgb(150, 146, 120), 0.6f));
    t.SetTexture("RuinColumn.bmp", StoneTexture(52, Rgb(206, 198, 180), Rgb(104, 124, 86), 0.25f, true));
    t.SetTexture("RuinStone.bmp", StoneTexture(53, Rgb(184, 174, 156), Rgb(96, 118, 80), 0.35f, false));
    t.SetTexture("RuinAmphora.bmp", TerracottaTexture(54));
    t.SetTexture("RuinRock.bmp", RockTexture(55, Rgb(140, 136, 124), Rgb(76, 74, 70), Rgb(90, 120, 80)));
    t.SetTexture("RuinGrass.bmp", LeafTexture(56, Rgb(120, 140, 70), Rgb(80, 104, 50)));
    t.SetSand(RuinSand, "RuinSand.bmp", "RuinSand.bmp");
    // Puts a point on the sand, shifted by lift. Bases take a negative lift so that uneven ground
    // leaves no gap under them.
    auto at = [&](float x, float z, float lift = 0.0f) { return Vec3{x, RuinSand(x, z) + lift, z}; };

    // Front: a broken column on the left, a fallen drum and amphorae on the right.
    t.Add(TankLayer::Front, "RuinColumn.bmp", Column(at(-38, 4, -1.0f), 4.2f, 30.0f, true, 61));
    AddColumnObstacle(t, true, at(-38, 4, -1.0f), 4.2f, 30.0f);
    t.Add(TankLayer::Front, "RuinColumn.bmp", FallenDrum(at(28, -8, 2.2f), 3.6f, 16.0f, 0.35f, 62));
    t.AddObstacle(true, CoarseBlob(at(28, -8, 2.2f), {10.0f, 5.0f, 7.0f})); // turned by 0.35: wider in z
    t.Add(TankLayer::Front, "RuinAmphora.bmp", Amphora(at(-16, -20, -2.5f), 13.0f, 1.1f, 0.4f));
    t.AddObstacle(true, CoarseBlob(at(-21, -20, 2.5f), {7.5f, 5.0f, 5.0f}));
    t.Add(TankLayer::Front, "RuinAmphora.bmp", Amphora(at(40, 10, -2.0f), 14.0f, -0.5f, 2.0f));
    t.AddObstacle(true, CoarseBlob(at(39, 10, 6.0f), {6.5f, 9.0f, 6.0f})); // leaning: the neck reaches out
    t.Add(TankLayer::Front, "RuinStone.bmp", Block(at(-24, 12, 1.0f), {5.0f, 2.6f, 4.0f}, 63));
    t.AddObstacle(true, CoarseBlob(at(-24, 12, 1.0f), {5.0f, 2.7f, 4.0f}));

    // Back: an arch, a tall column, a standing pair of stumps and tumbled blocks among rocks.
    t.Add(TankLayer::Back, "RuinStone.bmp", StoneArch(at(-22, 48, -3.0f), 36.0f, 34.0f, 8.0f));
    // Nine balls follow a half ellipse of half-width 18 and height 34: s = 0 stands at x = -40, s
    // = 4 tops the arch at x = -22, s = 8 stands at x = -4. A single blob would also block the
    // opening.
    for (int s = 0; s <= 8; ++s) {
        const float a = 3.14159265f * float(s) / 8.0f;
        t.AddObstacle(false, CoarseBlob(at(-22, 48, -2.0f) + Vec3{-std::cos(a) * 18.0f, std::sin(a) * 34.0f, 0.0f},
                                        {5.5f, 5.5f, 5.5f})); // round the square section's corners
    }
    t.Add(TankLayer::Back, "RuinColumn.bmp", Column(at(40, 44, -1.0f), 5.0f, 52.0f, false, 64));
    AddColumnObstacle(t, false, at(40, 44, -1.0f), 5.0f, 52.0f);
    t.Add(TankLayer::Back, "RuinColumn.bmp", Column(at(62, 30, -1.0f), 4.5f, 18.0f, true, 65));
    AddColumnObstacle(t, false, at(62, 30, -1.0f), 4.5f, 18.0f);
    t.Add(TankLayer::Back, "RuinColumn.bmp", Column(at(-66, 34, -1.0f), 4.5f, 24.0f, true, 66));
    AddColumnObstacle(t, false, at(-66, 34, -1.0f), 4.5f, 24.0f);
    t.Add(TankLayer::Back, "RuinStone.bmp", Block(at(10, 52, 2.0f), {7.0f, 3.5f, 5.0f}, 67));
    t.Add(TankLayer::Back, "RuinStone.bmp", Block(at(16, 50, 7.5f), {5.0f, 2.5f, 4.0f}, 68));
    // One obstacle covers both stacked blocks: its x range 2.5..23.5 contains their 3..17 and
    // 11..21.
    t.AddObstacle(false, CoarseBlob(at(13, 51, 4.0f), {10.5f, 7.5f, 6.5f}));
    t.Add(TankLayer::Back, "RuinAmphora.bmp", Amphora(at(-2, 40, -1.5f), 12.0f, 0.25f, 1.0f));
    t.AddObstacle(false, CoarseBlob(at(-2, 40, 5.0f), {5.0f, 7.0f, 5.0f}));
    // LeafTexture fills the area around the leaf with key red, so plants need the colour key. Add
    // leaves keyed out of its material lookup, so pass it for each RuinGrass part.
    const TankLook keyed{0, true};
    t.Add(TankLayer::Back, "RuinGrass.bmp", RibbonPlant(at(-44, 46, -0.5f), 18.0f, 8, 69), keyed);
    t.Add(TankLayer::Back, "RuinGrass.bmp", RibbonPlant(at(26, 48, -0.5f), 16.0f, 7, 70), keyed);
    t.Add(TankLayer::Back, "RuinGrass.bmp", RibbonPlant(at(56, 40, -0.5f), 20.0f, 8, 71), keyed);
    t.Add(TankLayer::Front, "RuinGrass.bmp", RibbonPlant(at(-36, 14, -0.5f), 12.0f, 6, 72), keyed);
    // These rows repeat x, z, height and layer (1 = front) of the four plants above, so change
    // both together. Height 18 gives an obstacle from 0.9 below the sand to 15.3 above it.
    const float grass[][4] = {{-44, 46, 18, 0}, {26, 48, 16, 0}, {56, 40, 20, 0}, {-36, 14, 12, 1}};
    for (const auto& g : grass)
        t.AddObstacle(g[3] != 0.0f, CoarseBlob(at(g[0], g[1], g[2] * 0.4f), {5.5f, g[2] * 0.45f, 5.0f}));
    t.Add(TankLayer::Back, "RuinStone.bmp", Block(at(-2, 52, 1.5f), {4.5f, 2.5f, 3.5f}, 73));
    t.AddObstacle(false, CoarseBlob(at(-2, 52, 1.5f), {4.5f, 2.6f, 3.5f}));
    struct Rock {
        float x, z, rx, ry, rz;
    };
    const Rock rocks[] = {{-88, 40, 14, 30, 12}, {-70, 52, 12, 18, 9}, {72, 52, 12, 20, 9}, {90, 40, 14, 32, 12}};
    uint32_t seed = 500;
    for (const Rock& r : rocks) {
        const Vec3 c = at(r.x, r.z, r.ry * 0.2f - 2.0f);
        t.Add(TankLayer::Back, "RuinRock.bmp", RockPile(c, {r.rx, r.ry, r.rz}, seed));
        // The same centre, radii and seed as the drawn pile keep the two shapes matched, so the
        // seed advances only after both calls.
        t.AddObstacle(false, RockPile(c, {r.rx, r.ry, r.rz}, seed++, true));
    }

    t.SetWater(kWaterLevel, kBubbleDepth, 90);
    // The bubble source stands 0.4 above the sand at x = 0; the depth 36 here must stay equal to
    // kBubbleDepth.
    t.settings = StandardTankSettings(RuinSand(0.0f, 36.0f) + 0.4f);
}

} // namespace content
