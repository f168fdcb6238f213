/*
 * Builds and reshapes indexed triangle meshes held as a vertex list and three indices per
 * triangle. Shapes start from Grid or Append and are then moved, oriented or sliced. Orient
 * changes only the winding, while Transform and Scale change only positions, so ComputeNormals has
 * to run after them when the normals matter.
 */
#include "content/tank/MeshPart.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace content {

void MeshPart::Append(const MeshPart& other)
{
    // Taken before the insert, since the other part's indices must be shifted by the old vertex
    // count.
    const uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t i : other.triangles)
        triangles.push_back(base + i);
}

MeshPart MeshPart::Grid(int rows, int cols, const std::function<MeshVertex(int, int)>& fn)
{
    MeshPart part;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j)
            part.Add(fn(i, j));
    // A row holds one more vertex than it has cells. With 3 columns the stride is 4, so the cell
    // at row 1, column 0 uses vertices 4, 5, 8 and 9.
    const uint32_t stride = uint32_t(cols + 1);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const uint32_t a = uint32_t(i) * stride + uint32_t(j), b = a + 1, c = a + stride, d = c + 1;
            part.Triangle(a, b, c);
            part.Triangle(b, d, c);
        }
    return part;
}

void MeshPart::Orient(const std::function<Vec3(const Vec3&)>& outward)
{
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec3& a = vertices[triangles[t]].p;
        const Vec3& b = vertices[triangles[t + 1]].p;
        const Vec3& c = vertices[triangles[t + 2]].p;
        const Vec3 centroid = (a + b + c) * (1.0f / 3.0f);
        // A negative product means that the face points against the wanted direction, and swapping
        // two corners turns it round. A product of zero leaves the triangle as it is.
        if (Dot(Cross(b - a, c - a), outward(centroid)) < 0.0f)
            std::swap(triangles[t + 1], triangles[t + 2]);
    }
}

void MeshPart::MakeDoubleSided()
{
    // Both sizes are fixed before the loops, which append to the same lists they read.
    const size_t n = vertices.size(), tcount = triangles.size();
    for (size_t i = 0; i < n; ++i) {
        MeshVertex v = vertices[i];
        v.n = v.n * -1.0f;
        vertices.push_back(v);
    }
    for (size_t t = 0; t < tcount; t += 3) {
        triangles.push_back(uint32_t(triangles[t] + n));
        // The second and third corners trade places so that the copy faces the other way, in line
        // with its negated normals.
        triangles.push_back(uint32_t(triangles[t + 2] + n));
        triangles.push_back(uint32_t(triangles[t + 1] + n));
    }
}

void MeshPart::ComputeNormals()
{
    // Positions are matched after rounding to 1/1000 unit, in a sorted map (deterministic order).
    auto key = [](const Vec3& p) {
        return std::make_tuple(std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f));
    };
    std::map<std::tuple<long, long, long>, Vec3> sum;
    std::vector<Vec3> faceSum(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec3& a = vertices[triangles[t]].p;
        const Vec3& b = vertices[triangles[t + 1]].p;
        const Vec3& c = vertices[triangles[t + 2]].p;
        // Left unnormalized: its length is twice the triangle's area, so larger faces weigh more
        // in the sum.
        const Vec3 n = Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k)
            faceSum[triangles[t + k]] += n;
    }
    // Double-sided copies sit at the same positions with opposite faces: only vertices whose own
    // normals agree are merged.
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3& s = sum[key(vertices[i].p)];
        // A new entry is zero, so the first vertex at a position always passes and sets the
        // direction for the rest.
        if (Dot(s, faceSum[i]) >= 0.0f)
            s += faceSum[i];
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 merged = sum[key(vertices[i].p)];
        // A vertex that faces away from the merged sum keeps the normal of its own faces.
        vertices[i].n = Normalize(Dot(merged, faceSum[i]) > 0.0f ? merged : faceSum[i]);
    }
}

void MeshPart::Transform(const std::function<Vec3(const Vec3&)>& fn)
{
    for (MeshVertex& v : vertices)
        v.p = fn(v.p);
}

void MeshPart::Translate(const Vec3& d)
{
    for (MeshVertex& v : vertices)
        v.p += d;
}

void MeshPart::RotateY(float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    for (MeshVertex& v : vertices) {
        // A quarter turn takes +x to -z. Normals turn by the same formula and keep their length.
        v.p = {v.p.x * c + v.p.z * s, v.p.y, -v.p.x * s + v.p.z * c};
        v.n = {v.n.x * c + v.n.z * s, v.n.y, -v.n.x * s + v.n.z * c};
    }
}

void MeshPart::Scale(const Vec3& s)
{
    for (MeshVertex& v : vertices)
        v.p = {v.p.x * s.x, v.p.y * s.y, v.p.z * s.z};
}

void MeshPart::Bounds(Vec3& lo, Vec3& hi) const
{
    if (vertices.empty()) {
        lo = hi = Vec3{};
        return;
    }
    lo = hi = vertices[0].p;
    for (const MeshVertex& v : vertices) {
        lo = {std::min(lo.x, v.p.x), std::min(lo.y, v.p.y), std::min(lo.z, v.p.z)};
        hi = {std::max(hi.x, v.p.x), std::max(hi.y, v.p.y), std::max(hi.z, v.p.z)};
    }
}

MeshPart MeshPart::SliceZ(float z0, float z1) const
{
    MeshPart out;
    std::vector<uint32_t> remap(vertices.size(), UINT32_MAX);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const float z = (vertices[triangles[t]].p.z + vertices[triangles[t + 1]].p.z + vertices[triangles[t + 2]].p.z) / 3.0f;
        // The range is half open, so a triangle centred exactly on a border between adjoining
        // slices goes to one of them only. Triangles are kept whole and may reach past the range.
        if (z < z0 || z >= z1)
            continue;
        uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            uint32_t& r = remap[triangles[t + size_t(k)]];
            // Copies a vertex on its first use, so triangles that shared it still do in the slice.
            if (r == UINT32_MAX)
                r = out.Add(vertices[triangles[t + size_t(k)]]);
            corner[k] = r;
        }
        out.Triangle(corner[0], corner[1], corner[2]);
    }
    return out;
}

} // namespace content
