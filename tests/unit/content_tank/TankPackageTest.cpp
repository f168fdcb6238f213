// The shipped tanks as the program reads them: every package opens with the product's reader, its
// meshes parse to their exact end, flow tables match their water meshes, the settings block is
// 56 bytes, every named texture is there, the front sand is exactly 100 wide, and the collision
// shapes face the open water and leave the middle of the tank free.
#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "mesh/TankMesh.h"
#include "package/VmfPackage.h"
#include "package/image/ImageDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

// Built in memory once per test process and opened as memory sources, so test processes that run
// side by side share no files.
class TankPackages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files.assign(content::kTankCount, {});
        ok = true;
        for (int n = 0; n < content::kTankCount && ok; ++n)
            ok = content::BuildTankPackage(n, files[size_t(n)], error);
    }
    void SetUp() override { ASSERT_TRUE(ok) << error; }
    static bool Open(CVmfPackage& p, int n)
    {
        const std::vector<uint8_t>& f = files[size_t(n)];
        return p.Open(content::TankPackageName(n) + ".vmf", kSourceMemory, f.data(), f.size());
    }
    static bool ok;
    static std::string error;
    static std::vector<std::vector<uint8_t>> files;
};
bool TankPackages::ok = false;
std::string TankPackages::error;
std::vector<std::vector<uint8_t>> TankPackages::files;

// Reads a .m8 member to its exact end; fails the test otherwise.
bool ReadMesh(CVmfPackage& p, const std::string& member, CTankMesh& mesh)
{
    const CDataBlock* b = p.Read(member);
    if (!b)
        return false;
    const char* reason = nullptr;
    EXPECT_TRUE(ReadTankMesh(b->Data(), b->Size(), mesh, &reason)) << member << ": " << (reason ? reason : "");
    EXPECT_EQ(mesh.BytesRead(), b->Size()) << member << " has bytes after its node record";
    return mesh.Root() != nullptr;
}

float F32(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

TEST_F(TankPackages, SettingsNameAndMeshesReadAsTheProgramReadsThem)
{
    for (int n = 0; n < content::kTankCount; ++n) {
        SCOPED_TRACE(content::TankPackageName(n));
        CVmfPackage p;
        ASSERT_TRUE(Open(p, n));
        EXPECT_EQ(p.HeaderName(), content::TankPackageName(n));

        const CDataBlock* info = p.Read("Info.txt");
        ASSERT_NE(info, nullptr);
        EXPECT_GT(std::strlen(reinterpret_cast<const char*>(info->Data())), 3u);

        const CDataBlock* set = p.Read("TankSet");
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->Size(), 56u);
        float s[14];
        for (int i = 0; i < 14; ++i)
            s[i] = F32(set->Data() + i * 4);
        EXPECT_LT(s[0], 0.0f);
        EXPECT_GT(s[1], 0.0f);
        EXPECT_GT(std::hypot(s[4], std::hypot(s[5], s[6])), 0.5f);
        EXPECT_LT(s[5], 0.0f); // light from above
        EXPECT_LT(s[7], s[8]);
        EXPECT_LT(s[9], s[10]);
        EXPECT_LT(s[11], s[12]);
        EXPECT_GT(s[3], s[11]); // bubble source inside the fish box's depth
        EXPECT_LT(s[3], s[12]);
        EXPECT_GT(s[13], 0.5f);
        EXPECT_LT(s[13], 1.0f);

        CTankMesh fs, bs;
        ASSERT_TRUE(ReadMesh(p, "FS.m8", fs));
        ASSERT_TRUE(ReadMesh(p, "BS.m8", bs));
        // Exactly 100 wide: the camera fits this width to the screen and the wide-screen rule
        // checks for it.
        EXPECT_EQ(fs.Root()->box.max[0] - fs.Root()->box.min[0], 100.0f);
        // The bubble source stands on (just above) the sand.
        EXPECT_GT(s[2], fs.Root()->box.min[1]);
        for (const char* m : {"FS.m8", "BS.m8", "D0.m8", "D1.m8"}) {
            CTankMesh mesh;
            if (!ReadMesh(p, m, mesh))
                continue;
            const TankNode* r = mesh.Root();
            EXPECT_EQ(r->flags, 0x000B) << m;
            EXPECT_EQ(r->vertexFormat, 0x112u) << m;
            ASSERT_EQ(r->subsets.size(), r->materials.size()) << m;
            // Every texture a mesh names is a member that decodes at 256 x 256.
            for (const std::string& t : r->textureNames) {
                ASSERT_FALSE(t.empty()) << m;
                const CDataBlock* tex = p.Read(t);
                ASSERT_NE(tex, nullptr) << t;
                CImage img;
                ASSERT_TRUE(DecodeImage(tex->Data(), tex->Size(), img)) << t;
                EXPECT_EQ(img.width, 256u) << t;
                EXPECT_EQ(img.height, 256u) << t;
            }
            // Tank textures are drawn clamped: coordinates stay in 0..1.
            for (uint32_t v = 0; v < r->vertexCount; ++v) {
                const uint8_t* vx = r->vertices.data() + size_t(v) * r->stride;
                const float u = F32(vx + 24), w = F32(vx + 28);
                ASSERT_TRUE(u >= -0.001f && u <= 1.001f && w >= -0.001f && w <= 1.001f) << m << " vertex " << v;
            }
        }
    }
}

TEST_F(TankPackages, FlowTablesMatchTheirWaterSurfaces)
{
    for (int n = 0; n < content::kTankCount; ++n) {
        SCOPED_TRACE(content::TankPackageName(n));
        CVmfPackage p;
        ASSERT_TRUE(Open(p, n));
        for (const auto& [meshName, tableName] : {std::pair<const char*, const char*>{"FW.m8", "FW.set"}, {"BW.m8", "BW.set"}}) {
            CTankMesh water;
            ASSERT_TRUE(ReadMesh(p, meshName, water));
            const TankNode* w = water.Root();
            EXPECT_EQ(w->vertexFormat, 0x102u); // position and one texture pair, 20 bytes
            const CDataBlock* t = p.Read(tableName);
            ASSERT_NE(t, nullptr);
            ASSERT_GE(t->Size(), 4u);
            const uint16_t vertices = U16(t->Data()), points = U16(t->Data() + 2);
            EXPECT_EQ(vertices, w->vertexCount) << tableName;
            ASSERT_EQ(t->Size(), 4u + 2u * vertices + 12u * points) << tableName;
            ASSERT_GE(points, 1u);
            for (uint16_t i = 0; i < vertices; ++i)
                ASSERT_LT(U16(t->Data() + 4 + 2 * i), points) << tableName << " vertex " << i;
            // Flow points lie on the surface they steer.
            for (uint16_t k = 0; k < points; ++k) {
                const float x = F32(t->Data() + 4 + 2 * vertices + 12 * k);
                EXPECT_GE(x, w->box.min[0]);
                EXPECT_LE(x, w->box.max[0]);
            }
        }
    }
}

// Möller-Trumbore: distance along the ray to the triangle, or a negative value.
float RayTriangle(const float o[3], const float d[3], const float a[3], const float b[3], const float c[3], float n[3])
{
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (std::fabs(det) < 1e-9f)
        return -1.0f;
    const float t0[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
    const float u = (t0[0] * p[0] + t0[1] * p[1] + t0[2] * p[2]) / det;
    if (u < 0.0f || u > 1.0f)
        return -1.0f;
    const float q[3] = {t0[1] * e1[2] - t0[2] * e1[1], t0[2] * e1[0] - t0[0] * e1[2], t0[0] * e1[1] - t0[1] * e1[0]};
    const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (v < 0.0f || u + v > 1.0f)
        return -1.0f;
    // The obstacle's contact normal as the fish world computes it, (a - b) x (c - a), is negated
    // when the mesh is tested against a fish's probe: (b - a) x (c - a) is what the fish sees.
    n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
    return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
}

TEST_F(TankPackages, CollisionShapesFaceTheWaterAndLeaveTheMiddleOpen)
{
    for (int n = 0; n < content::kTankCount; ++n) {
        SCOPED_TRACE(content::TankPackageName(n));
        CVmfPackage p;
        ASSERT_TRUE(Open(p, n));
        const CDataBlock* set = p.Read("TankSet");
        ASSERT_NE(set, nullptr);
        float s[14];
        for (int i = 0; i < 14; ++i)
            s[i] = F32(set->Data() + i * 4);
        const float centre[3] = {(s[7] + s[8]) * 0.5f, (s[9] + s[10]) * 0.5f, (s[11] + s[12]) * 0.5f};
        CTankMesh fc, bc;
        ASSERT_TRUE(ReadMesh(p, "FC.m8", fc));
        ASSERT_TRUE(ReadMesh(p, "BC.m8", bc));
        size_t triangles = 0;
        for (const CTankMesh* m : {&fc, &bc}) {
            const TankNode* r = m->Root();
            EXPECT_TRUE(r->vertexFormat & 0x002); // the fish world needs positions
            triangles += r->indices.size() / 3;
            // Open water: no obstacle point in the middle third of the fish box.
            for (uint32_t v = 0; v < r->vertexCount; ++v) {
                float q[3];
                ASSERT_TRUE(r->Position(v, q));
                const bool inside = std::fabs(q[0] - centre[0]) < (s[8] - s[7]) / 6 &&
                                    std::fabs(q[1] - centre[1]) < (s[10] - s[9]) / 6 &&
                                    std::fabs(q[2] - centre[2]) < (s[12] - s[11]) / 6;
                ASSERT_FALSE(inside) << "obstacle vertex " << v << " in the open middle";
            }
        }
        EXPECT_GT(triangles, 400u); // more than a floor: the rocks and decorations are there too
        // Rays from the middle, downwards and out to the sides: the first obstacle surface each
        // one meets faces back towards the water, so a fish is pushed away from it, not into it.
        int hits = 0;
        for (float dx : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f})
            for (float dz : {-0.5f, 0.0f, 0.5f}) {
                const float len = std::sqrt(dx * dx + 1.0f + dz * dz);
                const float d[3] = {dx / len, -1.0f / len, dz / len};
                float best = 1e30f, normal[3] = {0, 0, 0};
                for (const CTankMesh* m : {&fc, &bc}) {
                    const TankNode* r = m->Root();
                    for (size_t t = 0; t + 2 < r->indices.size(); t += 3) {
                        float a[3], b[3], c[3], nn[3];
                        r->Position(r->indices[t], a);
                        r->Position(r->indices[t + 1], b);
                        r->Position(r->indices[t + 2], c);
                        const float dist = RayTriangle(centre, d, a, b, c, nn);
                        if (dist > 0.0f && dist < best) {
                            best = dist;
                            std::memcpy(normal, nn, sizeof normal);
                        }
                    }
                }
                if (best < 1e30f) {
                    ++hits;
                    EXPECT_LT(normal[0] * d[0] + normal[1] * d[1] + normal[2] * d[2], 0.0f)
                        << "surface hit along (" << dx << ", -1, " << dz << ") faces away from the water";
                }
            }
        EXPECT_EQ(hits, 15); // the floor is everywhere below the middle
    }
}

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
void ClosestOnTriangle(const float p[3], const float a[3], const float b[3], const float c[3], float out[3])
{
    auto sub = [](const float* x, const float* y, float* r) {
        for (int i = 0; i < 3; ++i)
            r[i] = x[i] - y[i];
    };
    auto dot = [](const float* x, const float* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    auto set = [&](const float* base, const float* e1, float s1, const float* e2, float s2) {
        for (int i = 0; i < 3; ++i)
            out[i] = base[i] + e1[i] * s1 + e2[i] * s2;
    };
    float ab[3], ac[3], ap[3], bp[3], cp[3], bc[3];
    sub(b, a, ab);
    sub(c, a, ac);
    sub(p, a, ap);
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return set(a, ab, 0, ac, 0);
    sub(p, b, bp);
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return set(b, ab, 0, ac, 0);
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return set(a, ab, d1 / (d1 - d3), ac, 0);
    sub(p, c, cp);
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return set(c, ab, 0, ac, 0);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return set(a, ab, 0, ac, d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    sub(c, b, bc);
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return set(b, bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)), ab, 0);
    const float den = 1.0f / (va + vb + vc);
    set(a, ab, vb * den, ac, vc * den);
}

// The collision shapes follow the scenery, so a fish that keeps out of them does not swim through
// a coral, a column, a pot or a plant: every scenery vertex (the sand aside) within reach of the
// fish box lies inside a collision shape (an odd number of its surfaces above it) or within
// kSlack of one.
TEST_F(TankPackages, CollisionShapesCoverTheSceneryTheFishCanReach)
{
    constexpr float kSlack = 3.0f, kReach = 3.0f;
    for (int n = 0; n < content::kTankCount; ++n) {
        SCOPED_TRACE(content::TankPackageName(n));
        CVmfPackage p;
        ASSERT_TRUE(Open(p, n));
        const CDataBlock* set = p.Read("TankSet");
        ASSERT_NE(set, nullptr);
        float s[14];
        for (int i = 0; i < 14; ++i)
            s[i] = F32(set->Data() + i * 4);
        std::vector<std::array<float, 9>> shapes;
        for (const char* m : {"FC.m8", "BC.m8"}) {
            CTankMesh mesh;
            ASSERT_TRUE(ReadMesh(p, m, mesh));
            const TankNode* r = mesh.Root();
            for (size_t t = 0; t + 2 < r->indices.size(); t += 3) {
                std::array<float, 9> tri;
                for (size_t k = 0; k < 3; ++k)
                    r->Position(r->indices[t + k], tri.data() + 3 * k);
                shapes.push_back(tri);
            }
        }
        std::vector<std::array<float, 6>> boxes; // minimum and maximum of each triangle
        for (const auto& tri : shapes)
            boxes.push_back({std::min({tri[0], tri[3], tri[6]}), std::min({tri[1], tri[4], tri[7]}),
                             std::min({tri[2], tri[5], tri[8]}), std::max({tri[0], tri[3], tri[6]}),
                             std::max({tri[1], tri[4], tri[7]}), std::max({tri[2], tri[5], tri[8]})});
        int checked = 0;
        for (const char* m : {"FS.m8", "BS.m8", "D0.m8", "D1.m8"}) {
            CTankMesh mesh;
            if (!ReadMesh(p, m, mesh))
                continue;
            const TankNode* r = mesh.Root();
            const bool sand = std::string(m) == "FS.m8" || std::string(m) == "BS.m8"; // subset 0 is the sand
            for (size_t j = 0; j < r->subsets.size(); ++j) {
                if (sand && r->textureNames[j] == r->textureNames[0])
                    continue;
                const TankSubset& sub = r->subsets[j];
                for (uint32_t v = sub.firstVertex; v < sub.firstVertex + sub.vertexCount; v += 5) {
                    float q[3];
                    r->Position(v, q);
                    bool reach = true;
                    for (int a = 0; a < 3; ++a)
                        reach = reach && q[a] > s[7 + 2 * a] - kReach && q[a] < s[8 + 2 * a] + kReach;
                    if (!reach)
                        continue;
                    ++checked;
                    int above = 0;
                    float nearest = 1e30f;
                    const float up[3] = {0.0f, 1.0f, 0.0f};
                    for (size_t t = 0; t < shapes.size(); ++t) {
                        const std::array<float, 9>& tri = shapes[t];
                        const float* lo = boxes[t].data();
                        const float* hi = lo + 3;
                        float gap = 0.0f;
                        for (int a = 0; a < 3; ++a) {
                            const float g = q[a] < lo[a] ? lo[a] - q[a] : (q[a] > hi[a] ? q[a] - hi[a] : 0.0f);
                            gap += g * g;
                        }
                        float normal[3], close[3];
                        const bool underIt = q[0] >= lo[0] && q[0] <= hi[0] && q[2] >= lo[2] && q[2] <= hi[2] && q[1] < hi[1];
                        if (underIt && RayTriangle(q, up, tri.data(), tri.data() + 3, tri.data() + 6, normal) > 0.0f)
                            ++above;
                        if (gap >= nearest * nearest)
                            continue;
                        ClosestOnTriangle(q, tri.data(), tri.data() + 3, tri.data() + 6, close);
                        nearest = std::min(nearest, std::hypot(q[0] - close[0], q[1] - close[1], q[2] - close[2]));
                    }
                    ASSERT_TRUE(above % 2 == 1 || nearest <= kSlack)
                        << m << " " << r->textureNames[j] << " at (" << q[0] << ", " << q[1] << ", " << q[2]
                        << ") is " << nearest << " outside every collision shape";
                }
            }
        }
        EXPECT_GT(checked, 100);
    }
}

// Far scenery fades into the background: see-through subsets are drawn after every opaque one of
// their mesh (with depth writes on, one drawn earlier would hide what lies behind it), the
// farthest and most transparent first; the far end of the back sand is see-through, so the floor
// has no hard horizon, and nothing in front of the haze is.
TEST_F(TankPackages, FarSceneryFadesIntoTheBackgroundInDrawOrder)
{
    for (int n = 0; n < content::kTankCount; ++n) {
        SCOPED_TRACE(content::TankPackageName(n));
        CVmfPackage p;
        ASSERT_TRUE(Open(p, n));
        int farSubsets = 0;
        for (const char* m : {"FS.m8", "BS.m8", "D0.m8", "D1.m8"}) {
            CTankMesh mesh;
            if (!ReadMesh(p, m, mesh))
                continue;
            const TankNode* r = mesh.Root();
            float previousAlpha = 1.0f;
            for (size_t j = 0; j < r->subsets.size(); ++j) {
                float d[4];
                r->materials[j].Diffuse(d);
                // The middle depth of the subset's vertices.
                float zMin = 1e9f, zMax = -1e9f;
                for (uint32_t v = 0; v < r->subsets[j].vertexCount; ++v) {
                    const float z = F32(r->vertices.data() + size_t(r->subsets[j].firstVertex + v) * r->stride + 8);
                    zMin = std::min(zMin, z);
                    zMax = std::max(zMax, z);
                }
                const float middle = (zMin + zMax) * 0.5f;
                if (d[3] < 1.0f) {
                    EXPECT_TRUE(r->materials[j].Blended()) << m << " subset " << j;
                    EXPECT_EQ(r->materials[j].SourceBlend(), 5) << m << " subset " << j;
                    EXPECT_EQ(r->materials[j].DestBlend(), 6) << m << " subset " << j;
                    EXPECT_GT(middle, 28.0f) << m << " subset " << j << " is see-through in front of the haze";
                    EXPECT_GE(d[3], 0.4f) << m << " subset " << j << " all but vanishes";
                    ++farSubsets;
                }
                EXPECT_LE(d[3], previousAlpha) << m << " subset " << j << " is drawn after a more transparent one";
                previousAlpha = d[3];
            }
            if (std::string(m) == "BS.m8") {
                // The sand is the first subset (the nearest ground, opaque); every vertex on its
                // far edge is in a see-through subset of the same texture.
                auto sandVertices = [&](const std::function<void(float z, float alpha)>& fn) {
                    for (size_t j = 0; j < r->subsets.size(); ++j) {
                        if (r->textureNames[j] != r->textureNames[0])
                            continue;
                        float d[4];
                        r->materials[j].Diffuse(d);
                        for (uint32_t v = 0; v < r->subsets[j].vertexCount; ++v)
                            fn(F32(r->vertices.data() + size_t(r->subsets[j].firstVertex + v) * r->stride + 8), d[3]);
                    }
                };
                float farEdge = -1e9f;
                sandVertices([&](float z, float) { farEdge = std::max(farEdge, z); });
                int edgeVertices = 0;
                sandVertices([&](float z, float alpha) {
                    if (z < farEdge - 0.01f)
                        return;
                    ++edgeVertices;
                    EXPECT_LT(alpha, 0.8f) << "the back sand ends on a hard horizon";
                });
                EXPECT_GT(edgeVertices, 10);
            }
        }
        EXPECT_GT(farSubsets, 2);
    }
}

TEST_F(TankPackages, AtLeastOneTankHasBothDecorations)
{
    int withBoth = 0;
    for (int n = 0; n < content::kTankCount; ++n) {
        CVmfPackage p;
        ASSERT_TRUE(Open(p, n));
        withBoth += p.Find("D0.m8") > 0 && p.Find("D1.m8") > 0;
    }
    EXPECT_GE(withBoth, 1);
}

TEST_F(TankPackages, TanksAreDistinctScenes)
{
    std::map<std::string, int> names;
    for (int n = 0; n < content::kTankCount; ++n) {
        CVmfPackage p;
        ASSERT_TRUE(Open(p, n));
        const CDataBlock* info = p.Read("Info.txt");
        ASSERT_NE(info, nullptr);
        names[reinterpret_cast<const char*>(info->Data())]++;
    }
    EXPECT_EQ(names.size(), size_t(content::kTankCount));
    EXPECT_EQ(names.count("Coral Reef"), 1u); // the default tank
}

TEST_F(TankPackages, GeneratingAgainGivesTheSameBytes)
{
    for (int n = 0; n < content::kTankCount; ++n) {
        std::vector<uint8_t> again;
        std::string error;
        ASSERT_TRUE(content::BuildTankPackage(n, again, error)) << error;
        EXPECT_TRUE(again == files[size_t(n)]) << n;
    }
}

TEST(TankPackageFile, UnknownTankIsRefused)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(content::BuildTankPackage(content::kTankCount, bytes, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
