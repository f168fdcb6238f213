#pragma once
// Geometry for the tank scenery: a piece of triangle mesh (positions, normals, one texture pair)
// that shape functions produce, that can be moved and bent, and that a CMeshBuilder collects into
// subsets. Winding follows the program's culling: seen from outside, a triangle's corners run
// clockwise, so (b - a) x (c - a) points out of the surface (Direct3D, left-handed, y up).
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace content {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
};
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(const Vec3& a)
{
    const float l = Length(a);
    return l > 1e-12f ? a * (1.0f / l) : Vec3{0, 1, 0};
}

struct MeshVertex {
    Vec3 p, n;
    float u = 0, v = 0;
};

struct MeshPart {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> triangles; // three indices per triangle

    uint32_t Add(const MeshVertex& v)
    {
        vertices.push_back(v);
        return uint32_t(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        triangles.insert(triangles.end(), {a, b, c});
    }
    void Append(const MeshPart& other);

    // A grid of (rows + 1) x (cols + 1) vertices from fn(i, j), two triangles per cell.
    static MeshPart Grid(int rows, int cols, const std::function<MeshVertex(int, int)>& fn);

    // Flips every triangle whose geometric normal disagrees with outward(centroid).
    void Orient(const std::function<Vec3(const Vec3&)>& outward);
    // Also draws the back side (for thin leaves and fans seen from both sides).
    void MakeDoubleSided();
    // Smooth normals: face normals (area-weighted) summed over vertices at the same position, so
    // seams of duplicated vertices do not show.
    void ComputeNormals();

    void Transform(const std::function<Vec3(const Vec3&)>& fn); // positions only; recompute normals after
    void Translate(const Vec3& d);
    void RotateY(float radians);
    void Scale(const Vec3& s);

    void Bounds(Vec3& lo, Vec3& hi) const;
    // The triangles whose middle lies at z0 <= z < z1, with their vertices (normals and texture
    // coordinates kept, so slices of one surface still join smoothly).
    MeshPart SliceZ(float z0, float z1) const;
};

} // namespace content
