/*
 * Builds scenery meshes by choosing numbers for the shape functions Blob, Tube, Lathe, Ribbon and
 * Sheet, then appending or posing what they return. Variation comes from the seed passed in, so
 * equal arguments repeat the same mesh, and changing the order or number of random draws reshapes
 * existing scenery. Lathe and sheet objects are made at the origin and moved into place last,
 * because their rotations turn about the origin.
 */
#include "content/tank/SceneParts.h"

#include "content/image/Noise.h"
#include "content/tank/Shapes.h"
#include "content/tank/TankComposer.h"

#include <cmath>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;

// Turns about the origin: at a quarter turn +y goes to -x, so an upright lathe shape ends up lying
// with its top towards -x.
void RotateZ(MeshPart& part, float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    for (MeshVertex& v : part.vertices) {
        v.p = {v.p.x * c - v.p.y * s, v.p.x * s + v.p.y * c, v.p.z};
        v.n = {v.n.x * c - v.n.y * s, v.n.x * s + v.n.y * c, v.n.z};
    }
}
} // namespace

MeshPart Boulder(const Vec3& centre, const Vec3& radii, uint32_t seed, float roughness, bool coarse)
{
    BlobParams p;
    p.centre = centre;
    p.radii = radii;
    p.seed = seed;
    p.roughness = roughness;
    p.frequency = 1.9f;
    // Seed and noise settings do not depend on coarse, so both versions sample one surface: 7 x 10
    // cells give 140 triangles against 1008 for 18 x 28.
    p.rings = coarse ? 7 : 18;
    p.segments = coarse ? 10 : 28;
    return Blob(p);
}

MeshPart RockPile(const Vec3& centre, const Vec3& radii, uint32_t seed, bool coarse)
{
    // Both draws happen in the same order whatever coarse is, so the collision pile puts its
    // stones where the visible one does. A draw made for one version alone would shift them apart.
    CSeededRandom rnd(seed);
    MeshPart out;
    // Base: wide and low.
    out.Append(Boulder(centre + Vec3{0, -radii.y * 0.3f, 0}, {radii.x, radii.y * 0.62f, radii.z}, seed, 0.3f, coarse));
    // Upper stones, shifted sideways so the outline steps.
    const float side = rnd.Range(-0.35f, 0.35f);
    out.Append(Boulder(centre + Vec3{radii.x * side, radii.y * 0.25f, radii.z * rnd.Range(-0.1f, 0.15f)},
                       {radii.x * 0.62f, radii.y * 0.55f, radii.z * 0.7f}, seed + 1000, 0.32f, coarse));
    // Radii of 14 by 34 pass, since 34 > 19.6, while 11 by 11 do not. The third stone sits on the
    // side opposite the second.
    if (radii.y > radii.x * 1.4f) // tall outcrops get a third stone on top
        out.Append(Boulder(centre + Vec3{-radii.x * side * 0.6f, radii.y * 0.7f, 0},
                           {radii.x * 0.42f, radii.y * 0.32f, radii.z * 0.5f}, seed + 2000, 0.3f, coarse));
    return out;
}

void AddBoulder(CTankComposer& t, const std::string& texture, const Vec3& centre, const Vec3& radii, uint32_t seed,
                float roughness)
{
    t.Add(TankLayer::Front, texture, Boulder(centre, radii, seed, roughness));
    t.AddObstacle(true, Boulder(centre, radii, seed, roughness, true));
}

void AddRockPile(CTankComposer& t, const std::string& texture, const Vec3& centre, const Vec3& radii, uint32_t seed)
{
    t.Add(TankLayer::Back, texture, RockPile(centre, radii, seed));
    t.AddObstacle(false, RockPile(centre, radii, seed, true));
}

MeshPart BrainCoral(const Vec3& base, float radius, uint32_t seed)
{
    BlobParams p;
    p.centre = base;
    p.radii = {radius, radius * 0.75f, radius * 0.9f};
    p.seed = seed;
    p.roughness = 0.08f;
    p.frequency = 2.0f;
    p.rings = 16;
    p.segments = 28;
    // Presses the lower part flat just under the base point: with radius 10 the coral spans from 1
    // below base.y to about 7.5 above it.
    p.flattenBelow = base.y - radius * 0.1f;
    return Blob(p);
}

MeshPart StaghornCoral(const Vec3& base, float size, uint32_t seed)
{
    MeshPart out;
    CSeededRandom rnd(seed);
    struct Branch {
        Vec3 at, dir;
        float radius, length;
        int depth;
    };
    // Branches still to be grown; a branch pushes two children once its own tube is finished.
    // Depth stops at 2, so each trunk yields 1 + 2 + 4 = 7 tubes and the whole coral 35.
    std::vector<Branch> stack;
    const int trunks = 5;
    for (int t = 0; t < trunks; ++t) {
        const float a = 2.0f * kPi * (t + rnd.Range(-0.2f, 0.2f)) / trunks;
        const Vec3 dir = Normalize(Vec3{std::cos(a) * 0.55f, 1.0f, std::sin(a) * 0.55f});
        stack.push_back({base, dir, size * 0.11f, size * rnd.Range(0.45f, 0.6f), 0});
    }
    while (!stack.empty()) {
        // Copied, not referenced, because pop_back and the later push_back calls would leave a
        // reference dangling.
        Branch b = stack.back();
        stack.pop_back();
        std::vector<Vec3> path;
        std::vector<float> radii;
        Vec3 p = b.at, d = b.dir;
        const int steps = 5;
        for (int s = 0; s <= steps; ++s) {
            path.push_back(p);
            radii.push_back(b.radius * (1.0f - 0.35f * float(s) / steps));
            // Branches curve upwards towards the light.
            d = Normalize(d + Vec3{rnd.Range(-0.15f, 0.15f), 0.18f, rnd.Range(-0.15f, 0.15f)});
            p += d * (b.length / steps);
        }
        out.Append(Tube(path, radii, 8, 1.0f, true));
        if (b.depth < 2) {
            for (int k = 0; k < 2; ++k) {
                const Vec3 side = Normalize(Vec3{rnd.Range(-1.0f, 1.0f), 0.2f, rnd.Range(-1.0f, 1.0f)});
                const Vec3 nd = Normalize(d + side * 0.8f);
                const float at = rnd.Range(0.45f, 0.9f);
                // at * steps lies between 2.25 and 4.5, so idx is 2, 3 or 4: children leave from
                // the middle or upper part of the parent, not from its tip.
                const size_t idx = size_t(at * steps);
                stack.push_back({path[idx], nd, radii[idx] * 0.8f, b.length * rnd.Range(0.55f, 0.75f), b.depth + 1});
            }
        }
    }
    return out;
}

MeshPart SeaFan(const Vec3& base, float width, float height, float yaw)
{
    MeshPart fan = Sheet(width, height, 8, 8, width * 0.12f);
    fan.RotateY(yaw);
    fan.Translate(base);
    return fan;
}

MeshPart RibbonPlant(const Vec3& root, float height, int leaves, uint32_t seed)
{
    MeshPart out;
    CSeededRandom rnd(seed);
    for (int l = 0; l < leaves; ++l) {
        const float a = rnd.Range(0.0f, 2.0f * kPi);
        const Vec3 lean{std::cos(a) * rnd.Range(0.1f, 0.45f), 1.0f, std::sin(a) * rnd.Range(0.05f, 0.25f)};
        const float h = height * rnd.Range(0.55f, 1.0f);
        const float sway = rnd.Range(-0.5f, 0.5f);
        std::vector<Vec3> path;
        std::vector<float> widths;
        const int steps = 10;
        for (int s = 0; s <= steps; ++s) {
            const float t = float(s) / steps;
            // The leaf bends more the higher it reaches, like one in a slow current.
            path.push_back(root + Vec3{lean.x * h * t + sway * h * 0.3f * t * t, h * t * (1.0f - 0.15f * t * t),
                                       lean.z * h * t});
            // Width follows the plant's height, not this leaf's h, so short leaves are as broad as
            // long ones: at height 30, from 2.1 at the root to 1.68 at the tip.
            widths.push_back(height * 0.07f * (1.0f - 0.2f * t));
        }
        // Width runs at right angles to the lean, then z is shrunk to 0.4 to turn more of the
        // leaf's face towards z: for a = 45 degrees the direction becomes about (-0.93, 0, 0.37).
        const float across = a + kPi * 0.5f;
        out.Append(Ribbon(path, widths, Normalize(Vec3{std::cos(across), 0.0f, std::sin(across) * 0.4f})));
    }
    return out;
}

MeshPart Shell(const Vec3& at, float size, float yaw)
{
    // A cone shell: a lathe profile lying on its side.
    MeshPart s = Lathe({{0.02f, 0.0f}, {0.45f, 0.2f}, {0.5f, 0.45f}, {0.38f, 0.75f}, {0.15f, 0.95f}, {0.0f, 1.05f}}, 14);
    // The scale is uneven, so the normals are rebuilt at the end. With size 10 the widest ring has
    // radius 5 and the axis is lifted by 3, which leaves the shell sunk 2 below at.
    s.Scale({size, size * 1.6f, size});
    RotateZ(s, kPi * 0.5f);
    s.RotateY(yaw);
    s.Translate(at + Vec3{0, size * 0.3f, 0});
    s.ComputeNormals();
    return s;
}

MeshPart Column(const Vec3& base, float radius, float height, bool broken, uint32_t seed)
{
    // Base moulding, shaft with a slight taper, capital (unless broken).
    std::vector<std::pair<float, float>> profile = {
        {radius * 1.35f, 0.0f},          {radius * 1.35f, radius * 0.35f}, {radius * 1.12f, radius * 0.5f},
        {radius * 1.0f, radius * 0.7f},  {radius * 0.97f, height * 0.5f},  {radius * 0.92f, height * 0.88f},
    };
    if (broken) {
        profile.push_back({radius * 0.9f, height});
        profile.push_back({radius * 0.3f, height + radius * 0.1f});
        profile.push_back({0.0f, height});
    } else {
        profile.insert(profile.end(), {{radius * 0.92f, height * 0.92f}, {radius * 1.3f, height * 0.96f},
                                       {radius * 1.4f, height}, {0.0f, height}});
    }
    const float top = height;
    MeshPart c = Lathe(profile, 32, [&](float a, float y) {
        // Flutes on the shaft, worn edges everywhere.
        float k = 1.0f;
        // With 32 segments a * 8 advances a quarter turn per column, so the sine's magnitude
        // alternates between about 0 and 1: 16 grooves, 5% deep. Another segment count changes the
        // fluting.
        if (y > radius * 0.8f && y < height * 0.88f)
            k *= 1.0f - 0.05f * std::pow(std::fabs(std::sin(a * 8.0f)), 0.5f);
        k *= 1.0f + 0.06f * (Fbm3(seed, std::cos(a) * 2.0f, y * 0.3f, std::sin(a) * 2.0f, 3) - 0.5f);
        return k;
    });
    if (broken) {
        // A jagged break: the top rings drop by a noisy amount.
        for (MeshVertex& v : c.vertices)
            if (v.p.y > top * 0.95f) {
                // The drop depends on the angle about the column's own axis, so this must run
                // before Translate. It varies around the rim, which makes the edge jagged.
                const float a = std::atan2(v.p.z, v.p.x);
                v.p.y -= radius * 1.2f * Fbm(seed + 3, std::cos(a) * 1.5f + 5.0f, std::sin(a) * 1.5f + 5.0f, 3);
            }
        c.ComputeNormals();
    }
    c.Translate(base);
    return c;
}

MeshPart FallenDrum(const Vec3& centre, float radius, float length, float yaw, uint32_t seed)
{
    MeshPart d = Column({0, 0, 0}, radius, length, true, seed);
    // Centres the drum on the origin first, so both rotations turn it about its middle: a length
    // of 20 then reaches from x = 10 at the base to about -10 at the broken end, before yaw.
    d.Translate({0, -length * 0.5f, 0});
    RotateZ(d, kPi * 0.5f);
    d.RotateY(yaw);
    d.Translate(centre);
    d.ComputeNormals();
    return d;
}

MeshPart StoneArch(const Vec3& centre, float span, float height, float thickness)
{
    std::vector<Vec3> path;
    std::vector<float> radii;
    const int steps = 20;
    for (int s = 0; s <= steps; ++s) {
        // Traces a half ellipse from the foot at -span / 2 over the top at step 10 to the foot at
        // +span / 2, so centre is the midpoint between the feet.
        const float a = kPi * float(s) / steps;
        path.push_back(centre + Vec3{-std::cos(a) * span * 0.5f, std::sin(a) * height, 0.0f});
        radii.push_back(thickness * 0.5f);
    }
    return Tube(path, radii, 12, 0.35f, true, true);
}

MeshPart Amphora(const Vec3& base, float height, float tilt, float yaw)
{
    const float h = height;
    MeshPart a = Lathe({{0.0f, 0.0f}, {0.08f * h, 0.0f}, {0.12f * h, 0.08f * h}, {0.28f * h, 0.35f * h},
                        {0.3f * h, 0.5f * h}, {0.22f * h, 0.72f * h}, {0.1f * h, 0.84f * h}, {0.09f * h, 0.95f * h},
                        {0.12f * h, 1.0f * h}, {0.06f * h, 1.0f * h}},
                       24);
    // The foot is still at the origin, so the jar tips about it and the foot stays on base.
    RotateZ(a, tilt);
    a.RotateY(yaw);
    a.Translate(base);
    a.ComputeNormals();
    return a;
}

MeshPart Anemone(const Vec3& base, float size, uint32_t seed)
{
    MeshPart out;
    CSeededRandom rnd(seed);
    const int n = 22;
    for (int t = 0; t < n; ++t) {
        const float a = 2.0f * kPi * t / n + rnd.Range(-0.1f, 0.1f);
        const float spread = rnd.Range(0.2f, 0.45f);
        const Vec3 dir = Normalize(Vec3{std::cos(a) * spread, 1.0f, std::sin(a) * spread});
        std::vector<Vec3> path;
        std::vector<float> radii;
        // Starts lie 0.25 size from the middle, inside the cushion's 0.34, which hides the tubes'
        // open lower ends.
        Vec3 p = base + Vec3{std::cos(a), 0.0f, std::sin(a)} * (size * 0.25f);
        Vec3 d = dir;
        for (int s = 0; s <= 5; ++s) {
            path.push_back(p);
            radii.push_back(size * 0.06f * (1.0f - 0.6f * s / 5.0f));
            // Tentacles rise, then droop gently outwards at their tips.
            d = Normalize(d + Vec3{std::cos(a) * 0.12f + rnd.Range(-0.05f, 0.05f), -0.06f * s, std::sin(a) * 0.12f});
            p += d * (size * 0.14f);
        }
        out.Append(Tube(path, radii, 6, 1.0f, true));
    }
    BlobParams body;
    body.centre = base;
    body.radii = {size * 0.34f, size * 0.3f, size * 0.34f};
    body.seed = seed;
    body.roughness = 0.05f;
    body.rings = 8;
    body.segments = 14;
    out.Append(Blob(body));
    return out;
}

} // namespace content
