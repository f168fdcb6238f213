// The shipped tanks as the aquarium moves and shows them. The water: the texture flows (and slides
// towards the bubble curtain) without stretching, the two surfaces meet on the bubble plane without
// a crack, and on screen they form one band at the top of the view, with no strip of background
// between them. The floor: below the background gradient (where only the black clear colour lies)
// every pixel shows opaque scenery, never see-through haze over black.
#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "mesh/TankMesh.h"
#include "package/VmfPackage.h"
#include "scene/BackgroundLight.h"
#include "scene/TankCamera.h"
#include "scene/TankSet.h"
#include "scene/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Builds each tank package in memory and runs flow, geometry and ray-cast checks on what it holds.
// The TankWater fixture fills a Tank before each test: the settings, then the sand, water and
// decoration meshes, then two flow surfaces made from the water vertices and their tables. The
// flow tests step those surfaces for thousands of frames and compare texture offsets per triangle.
// The screen tests derive a camera from the sand and the settings, then send PixelRay rays through
// CRayMesh objects that refer to the loaded nodes, so the Tank has to outlive them.
struct Tank {
    STankSet set;
    std::unique_ptr<CTankMesh> frontSand, backSand, front, back, d0, d1;
    CWaterSurface frontFlow, backFlow;
};

// Null stands for a missing member, a failed parse or a mesh without a root, so a non-null result
// can be used through Root() without another check.
std::unique_ptr<CTankMesh> ReadMesh(CVmfPackage& p, const char* member)
{
    const CDataBlock* b = p.Read(member);
    if (!b)
        return nullptr;
    auto mesh = std::make_unique<CTankMesh>();
    const char* reason = nullptr;
    if (!ReadTankMesh(b->Data(), b->Size(), *mesh, &reason) || !mesh->Root())
        return nullptr;
    return mesh;
}

// The mesh must have a root, which ReadMesh guarantees. The parsed table is moved into the surface
// and must not be used here afterwards. A surface that loads but does not flow also counts as a
// failure; otherwise the stretching tests could pass on still water.
bool LoadSurface(CVmfPackage& p, const CTankMesh& mesh, const char* table, CWaterSurface& surface)
{
    const CDataBlock* b = p.Read(table);
    if (!b)
        return false;
    CFlowTable flow;
    if (flow.Parse(b->Data(), b->Size()) != EFlowTableResult::Ok)
        return false;
    const TankNode& n = *mesh.Root();
    return surface.Load(n.vertices.data(), n.vertexCount, n.stride, std::move(flow)) && surface.Flows();
}

class TankWater : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(content::BuildTankPackage(GetParam(), file, error)) << error;
        CVmfPackage p;
        ASSERT_TRUE(p.Open(content::TankPackageName(GetParam()) + ".vmf", kSourceMemory, file.data(), file.size()));
        const CDataBlock* s = p.Read("TankSet");
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(ParseTankSet(s->Data(), s->Size(), &tank.set), ETankSetResult::Ok);
        tank.frontSand = ReadMesh(p, "FS.m8");
        tank.backSand = ReadMesh(p, "BS.m8");
        tank.front = ReadMesh(p, "FW.m8");
        tank.back = ReadMesh(p, "BW.m8");
        tank.d0 = ReadMesh(p, "D0.m8");
        tank.d1 = ReadMesh(p, "D1.m8");
        // This has to come before the LoadSurface calls, which dereference the water meshes. The
        // decorations are left out because a tank may lack them; d0 and d1 may then be null and
        // users must test for that.
        ASSERT_TRUE(tank.frontSand && tank.backSand && tank.front && tank.back);
        ASSERT_TRUE(LoadSurface(p, *tank.front, "FW.set", tank.frontFlow));
        ASSERT_TRUE(LoadSurface(p, *tank.back, "BW.set", tank.backFlow));
    }
    float BubbleDepth() const { return tank.set[TANKSET_BUBBLE_Z]; }
    std::vector<uint8_t> file;
    Tank tank;
};

// Corner-to-corner texture offsets of every triangle: they stay as they are while the texture only
// slides; any change means the texture stretches or squeezes there, more with every frame.
std::vector<float> TriangleShapes(const CTankMesh& mesh, const CWaterSurface& s)
{
    std::vector<float> out;
    const std::vector<uint16_t>& idx = mesh.Root()->indices;
    const std::vector<SWaterVertex>& v = s.Vertices();
    // Four floats go out per triangle: du and dv for the second corner, then for the third, each
    // relative to the first. Entry 9 is therefore in triangle 9 / 4 = 2, and is the v offset of
    // its second corner.
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 1; k < 3; ++k) {
            out.push_back(v[idx[t + size_t(k)]].u - v[idx[t]].u);
            out.push_back(v[idx[t + size_t(k)]].v - v[idx[t]].v);
        }
    return out;
}

TEST_P(TankWater, TextureFlowsWithoutStretchingWhereverTheBubblesStand)
{
    for (CWaterSurface* s : {&tank.frontFlow, &tank.backFlow}) {
        const CTankMesh& mesh = s == &tank.frontFlow ? *tank.front : *tank.back;
        for (float ex : {0.0f, -35.0f, 42.0f}) {
            SCOPED_TRACE(ex);
            // The same surface object serves all three bubble positions, so it is reset before
            // each one. The snapshot is taken after both reset and aim, so that it differs from
            // the later one only by the steps between.
            s->ResetCoordinates(BubbleDepth());
            s->AimFlow(ex, BubbleDepth());
            const std::vector<float> before = TriangleShapes(mesh, *s);
            for (int frame = 0; frame < 3000; ++frame) // about 90 s of frames
                s->Step(0.03f, false, BubbleDepth());
            const std::vector<float> after = TriangleShapes(mesh, *s);
            ASSERT_EQ(before.size(), after.size());
            // The tolerance leaves room for float rounding. Over 3000 frames a steady stretch of
            // about 7e-7 per frame already uses it up, so even a slow drift shows.
            for (size_t i = 0; i < before.size(); ++i)
                ASSERT_NEAR(after[i], before[i], 2e-3f) << mesh.Root()->name << " triangle " << i / 4;
        }
    }
}

TEST_P(TankWater, CurtainSlidesTheTextureWithoutStretchingAwayFromTheBubblePlane)
{
    for (CWaterSurface* s : {&tank.frontFlow, &tank.backFlow}) {
        const CTankMesh& mesh = s == &tank.frontFlow ? *tank.front : *tank.back;
        s->ResetCoordinates(BubbleDepth());
        const std::vector<float> before = TriangleShapes(mesh, *s);
        for (int frame = 0; frame < 3000; ++frame)
            s->Step(0.03f, true, BubbleDepth());
        const std::vector<float> after = TriangleShapes(mesh, *s);
        // The rule slides vertices in front of the plane one way and the rest the other way, so a
        // triangle across the plane must stretch; it may only be a sliver along the plane.
        const std::vector<uint16_t>& idx = mesh.Root()->indices;
        // Changed offsets are not failures in themselves. They are traced back to their triangle,
        // and all three of its corners must lie within 0.5 of the bubble plane.
        for (size_t i = 0; i < before.size(); ++i) {
            if (std::fabs(after[i] - before[i]) < 2e-3f)
                continue;
            // Converts an offset entry to the triangle's first position in the index list: entry 9
            // gives (9 / 4) * 3 = 6, so corners 6, 7 and 8 are checked.
            const size_t t = (i / 4) * 3;
            for (size_t k = 0; k < 3; ++k)
                ASSERT_LT(std::fabs(s->Vertices()[idx[t + k]].z - BubbleDepth()), 0.5f)
                    << mesh.Root()->name << " stretches at triangle " << t / 3;
        }
    }
}

TEST_P(TankWater, SurfacesMeetOnTheBubblePlaneWithoutACrack)
{
    const TankNode& f = *tank.front->Root();
    const TankNode& b = *tank.back->Root();
    // The front surface ends at the depth where the back one begins, so they neither overlap nor
    // leave a gap in z.
    EXPECT_FLOAT_EQ(f.box.max[2], BubbleDepth());
    EXPECT_FLOAT_EQ(b.box.min[2], BubbleDepth());
    // Every vertex of either surface on the plane is also a vertex of the other one.
    auto onPlane = [&](const TankNode& n) {
        std::vector<Vec3> out;
        for (uint32_t v = 0; v < n.vertexCount; ++v) {
            float p[3];
            std::memcpy(p, n.vertices.data() + size_t(v) * n.stride, sizeof p);
            // The comparison is exact on purpose: an edge vertex that is off by rounding drops out
            // of its list and leaves its counterpart on the other surface without a partner.
            if (p[2] == BubbleDepth())
                out.push_back({p[0], p[1], p[2]});
        }
        return out;
    };
    const std::vector<Vec3> fe = onPlane(f), be = onPlane(b);
    // Without this, two empty lists would pass the partner check below.
    ASSERT_GT(fe.size(), 2u);
    // Both directions are needed, since an extra vertex on just one of the edges is found only
    // when starting from that edge.
    for (const auto& [from, to] : {std::pair{&fe, &be}, std::pair{&be, &fe}})
        for (const Vec3& p : *from) {
            bool found = false;
            for (const Vec3& q : *to)
                found = found || (q.x == p.x && q.y == p.y);
            EXPECT_TRUE(found) << "edge vertex at x " << p.x << " has no partner";
        }
}

// Ray casts against one mesh node: triangles in runs of 32 with their bounding boxes, so a ray
// tests only the runs it passes through.
class CRayMesh {
public:
    // Keeps a reference to the node, not a copy, so the node must outlive this object.
    explicit CRayMesh(const TankNode& n) : m_node(n)
    {
        for (size_t t = 0; t + 2 < n.indices.size(); t += 3) {
            // Starts a new run at every 32nd triangle, so 70 triangles give runs of 32, 32 and 6.
            // The box starts inverted, which lets the first vertex set both its minimum and its
            // maximum.
            if ((t / 3) % 32 == 0)
                m_runs.push_back({t, t, {1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}});
            Run& r = m_runs.back();
            r.end = t + 3;
            for (size_t k = 0; k < 3; ++k) {
                const Vec3 p = At(n.indices[t + k]);
                for (int a = 0; a < 3; ++a) {
                    r.lo[a] = std::min(r.lo[a], p[a]);
                    r.hi[a] = std::max(r.hi[a], p[a]);
                }
            }
        }
    }
    // Distance along the ray to the nearest triangle (and that triangle), or a negative value.
    float Cast(const Vec3& o, const Vec3& d, size_t* triangle = nullptr) const
    {
        // A negative value means no hit so far, and it is returned unchanged on a miss. In that
        // case the triangle output is not written, so callers must look at the distance first.
        float best = -1.0f;
        for (const Run& r : m_runs) {
            if (!Crosses(r, o, d))
                continue;
            for (size_t t = r.begin; t < r.end; t += 3) {
                const float dist = Triangle(o, d, t);
                // The test for a positive distance drops both the -1 of a miss and hits behind the
                // origin.
                if (dist > 0.0f && (best < 0.0f || dist < best)) {
                    best = dist;
                    if (triangle)
                        *triangle = t / 3;
                }
            }
        }
        return best;
    }
    const TankNode& Node() const { return m_node; }

private:
    struct Run {
        size_t begin, end;
        Vec3 lo, hi;
    };
    Vec3 At(uint16_t i) const
    {
        float p[3];
        std::memcpy(p, m_node.vertices.data() + size_t(i) * m_node.stride, sizeof p);
        return {p[0], p[1], p[2]};
    }
    // Narrows the stretch of the ray inside the box axis by axis; the box is crossed if something
    // is left. With o.z = 0, d.z = 0.5 and a box from z 10 to 20, the z axis leaves distances 20
    // to 40. Starting t0 at 0 rejects boxes wholly behind the origin.
    static bool Crosses(const Run& r, const Vec3& o, const Vec3& d)
    {
        float t0 = 0.0f, t1 = 1e30f;
        for (int a = 0; a < 3; ++a) {
            // A ray parallel to this pair of faces never crosses them, and dividing by its
            // direction could give infinity or NaN. It is enough that the origin lies between
            // them.
            if (std::fabs(d[a]) < 1e-12f) {
                if (o[a] < r.lo[a] || o[a] > r.hi[a])
                    return false;
                continue;
            }
            float n = (r.lo[a] - o[a]) / d[a], f = (r.hi[a] - o[a]) / d[a];
            // With a negative direction the ray meets the high face first, so the two distances
            // swap.
            if (n > f)
                std::swap(n, f);
            t0 = std::max(t0, n);
            t1 = std::min(t1, f);
        }
        return t0 <= t1;
    }
    // Solves for the barycentric coordinates u and v and rejects points outside the triangle. The
    // sign of det is not tested, so triangles count from either side, which matters for water seen
    // from below. The result is a true distance only if d has unit length, as PixelRay returns it.
    float Triangle(const Vec3& o, const Vec3& d, size_t t) const
    {
        const Vec3 a = At(m_node.indices[t]), b = At(m_node.indices[t + 1]), c = At(m_node.indices[t + 2]);
        const Vec3 e1 = b - a, e2 = c - a, p = Cross(d, e2);
        const float det = Dot(e1, p);
        if (std::fabs(det) < 1e-12f)
            return -1.0f;
        const Vec3 s = o - a;
        const float u = Dot(s, p) / det;
        if (u < 0.0f || u > 1.0f)
            return -1.0f;
        const Vec3 q = Cross(s, e1);
        const float v = Dot(d, q) / det;
        if (v < 0.0f || u + v > 1.0f)
            return -1.0f;
        return Dot(e2, q) / det;
    }
    const TankNode& m_node;
    std::vector<Run> m_runs;
};

// Takes the measures from the bounding boxes. Both sands are marked present because SetUp has
// already asserted that they loaded.
STankSandMeasures SandOf(const Tank& tank)
{
    STankSandMeasures sand;
    sand.frontPresent = sand.backPresent = true;
    sand.frontMinX = tank.frontSand->Root()->box.min[0];
    sand.frontMaxX = tank.frontSand->Root()->box.max[0];
    sand.frontMaxY = tank.frontSand->Root()->box.max[1];
    sand.backMaxY = tank.backSand->Root()->box.max[1];
    return sand;
}

struct Screen {
    uint32_t width, height;
    bool waterAtTop; // the top row looks at the underside of the surface (wide screens: maybe)
};
// Only the 16:9 entry does not require water in the top row.
const Screen kScreens[] = {{640, 480, true},   {1024, 768, true}, {1280, 1024, true},
                           {1280, 800, true},  {1920, 1080, false}};

// The view ray through the middle of pixel (x, y).
Vec3 PixelRay(const STankCamera& cam, const Screen& screen, float x, float y)
{
    const float ty = std::tan(cam.fov * 0.5f), tx = ty * cam.aspect;
    // The half puts the ray through the pixel's centre: at width 640, x = 0 gives about -0.998 and
    // x = 639 about 0.998. The next line subtracts instead, because rows count downwards while y
    // points up.
    const float nx = -1.0f + 2.0f * (x + 0.5f) / float(screen.width);
    const float ny = 1.0f - 2.0f * (y + 0.5f) / float(screen.height);
    const Vec3 ray{nx * tx, ny * ty, 1.0f};
    return ray / Length(ray);
}

TEST_P(TankWater, BelowTheBackgroundEveryPixelShowsOpaqueScenery)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        const STankCamera cam = SetCamera(screen.width, screen.height, SandOf(tank), tank.set);
        const float split = BackgroundSplit(float(screen.width), float(screen.height), tank.set[TANKSET_SPLIT_RATIO],
                                            cam.wideScreen);
        // The rays are built for a view straight along +z, so a hit's depth is eye.z + d.z *
        // distance and can be compared directly with this limit.
        const float farZ = cam.eye.z + cam.farPlane;
        std::vector<CRayMesh> scenery;
        for (const CTankMesh* m : {tank.frontSand.get(), tank.backSand.get(), tank.d0.get(), tank.d1.get()})
            if (m)
                scenery.emplace_back(*m->Root());
        // Starts at the first whole row at or below the split and samples every sixth row in 13
        // columns, from the left edge to the last pixel.
        for (float y = std::ceil(split); y < float(screen.height); y += 6.0f)
            for (int column = 0; column <= 12; ++column) {
                const Vec3 d = PixelRay(cam, screen, float(column) * float(screen.width - 1) / 12.0f, y);
                float nearest = -1.0f;
                const TankNode* hitNode = nullptr;
                size_t hitTriangle = 0;
                for (const CRayMesh& m : scenery) {
                    size_t t = 0;
                    const float dist = m.Cast(cam.eye, d, &t);
                    // Scenery beyond the far plane would not be drawn, so it counts as no hit.
                    // Among the meshes the closest remaining hit decides what the pixel shows.
                    if (dist > 0.0f && cam.eye.z + d.z * dist < farZ && (nearest < 0.0f || dist < nearest)) {
                        nearest = dist;
                        hitNode = &m.Node();
                        hitTriangle = t;
                    }
                }
                ASSERT_NE(hitNode, nullptr) << "black below the background at column " << column << ", row " << y;
                for (size_t j = 0; j < hitNode->subsets.size(); ++j) {
                    const TankSubset& sub = hitNode->subsets[j];
                    // Finds the subset that owns the triangle by its position in the index list. A
                    // subset with firstIndex 3 and one triangle covers positions 3 to 5, so
                    // triangle 1 belongs to it and triangle 2, at position 6, does not.
                    if (hitTriangle * 3 < sub.firstIndex || hitTriangle * 3 >= sub.firstIndex + sub.triangleCount * 3)
                        continue;
                    float diffuse[4];
                    hitNode->materials[j].Diffuse(diffuse);
                    if (hitNode->materials[j].ColourKey() == 0) { // keyed leaves show what lies behind anyway
                        ASSERT_EQ(diffuse[3], 1.0f) << hitNode->name << " subset " << j << " is see-through over black at column "
                                                    << column << ", row " << y;
                    }
                }
            }
    }
}

TEST_P(TankWater, ScreenShowsOneBandOfWaterAtTheTop)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        const STankCamera cam = SetCamera(screen.width, screen.height, SandOf(tank), tank.set);
        const float farZ = cam.eye.z + cam.farPlane;
        const CRayMesh water[2] = {CRayMesh(*tank.front->Root()), CRayMesh(*tank.back->Root())};
        for (int column = 0; column <= 8; ++column) {
            // Going down a column, seen is set at the first water and ended at the first miss
            // after it. Water after that means a second band: hit, miss, hit fails at the third
            // row. Misses above the first water do not count, which allows for wide screens.
            bool seen = false, ended = false;
            for (uint32_t row = 0; row < screen.height / 2; row += 4) {
                const Vec3 d = PixelRay(cam, screen, float(column) * float(screen.width - 1) / 8.0f, float(row));
                bool hit = false;
                for (const CRayMesh& m : water) {
                    const float t = m.Cast(cam.eye, d);
                    hit = hit || (t > 0.0f && cam.eye.z + d.z * t < farZ);
                }
                if (row == 0 && screen.waterAtTop) {
                    EXPECT_TRUE(hit) << "column " << column;
                }
                if (hit) {
                    ASSERT_FALSE(ended) << "background between the surfaces at column " << column << ", row " << row;
                    seen = true;
                } else {
                    ended = ended || seen;
                }
            }
        }
    }
}

// Runs every TankWater test once per tank. The package name becomes part of the test name, so the
// names must be distinct and made of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(EveryTank, TankWater, ::testing::Range(0, content::kTankCount),
                         [](const auto& info) { return content::TankPackageName(info.param); });

} // namespace
