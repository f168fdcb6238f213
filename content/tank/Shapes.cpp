/*
 * Turns profiles, paths and radii into triangle meshes. Each shape first places its vertices,
 * through MeshPart::Grid or by hand in Tube, with a repeated seam column on closed shapes so that
 * u can run from 0 to 1. Orient then settles the winding against a rule for outside, and
 * ComputeNormals follows because normals come from the winding. Strips and sheets call
 * MakeDoubleSided last: normals are summed by position, so faces already doubled would cancel each
 * other.
 */
#include "content/tank/Shapes.h"

#include "content/image/Noise.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;

// Signed power: keeps the sign, raises the magnitude (superellipse coordinates).
float SignedPow(float v, float e)
{
    // std::pow gives NaN for a negative base with a fractional exponent, so the magnitude is
    // raised and the sign put back: -0.25 with e = 0.5 gives -0.5.
    return v < 0.0f ? -std::pow(-v, e) : std::pow(v, e);
}

// Any unit vector perpendicular to d.
Vec3 Perpendicular(const Vec3& d)
{
    // The cross product vanishes when its inputs are parallel, so a steep d is crossed with x
    // instead of y.
    const Vec3 a = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    return Normalize(Cross(d, a));
}
} // namespace

MeshPart HeightField(float x0, float x1, float z0, float z1, int nx, int nz,
                     const std::function<float(float, float)>& height)
{
    MeshPart part = MeshPart::Grid(nz, nx, [&](int i, int j) {
        MeshVertex v;
        const float fx = float(j) / nx, fz = float(i) / nz;
        const float x = x0 + (x1 - x0) * fx, z = z0 + (z1 - z0) * fz;
        v.p = {x, height(x, z), z};
        v.u = fx;
        v.v = 1.0f - fz;
        return v;
    });
    part.Orient([](const Vec3&) { return Vec3{0, 1, 0}; });
    part.ComputeNormals();
    return part;
}

MeshPart Blob(const BlobParams& p)
{
    MeshPart part = MeshPart::Grid(p.rings, p.segments, [&](int i, int j) {
        const float theta = kPi * float(i) / p.rings;         // 0 at the top
        const float phi = 2.0f * kPi * float(j) / p.segments; // around y
        const float e = p.squareness;
        const float st = std::sin(theta), ct = std::cos(theta);
        const float sp = std::sin(phi), cp = std::cos(phi);
        Vec3 unit{SignedPow(st, e) * SignedPow(cp, e), SignedPow(ct, e), SignedPow(st, e) * SignedPow(sp, e)};
        // Noise is sampled on the undeformed sphere so the seam column gets the same value.
        const Vec3 s{st * cp, ct, st * sp};
        const float n = Fbm3(p.seed, s.x * p.frequency + 10.0f, s.y * p.frequency + 20.0f,
                             s.z * p.frequency + 30.0f, 4, 0.5f);
        // Noise of 0.5 leaves the surface alone; at roughness 0.25, noise of 0.9 gives k = 1.2 and
        // moves the point 20% further from the centre.
        const float k = 1.0f + p.roughness * (n - 0.5f) * 2.0f;
        MeshVertex v;
        v.p = {p.centre.x + unit.x * p.radii.x * k, p.centre.y + unit.y * p.radii.y * k,
               p.centre.z + unit.z * p.radii.z * k};
        // Clamping after the noise keeps the base flat however rough the rock is. flattenBelow
        // must lie under centre.y, or the outward test below would turn the base faces upwards.
        if (v.p.y < p.flattenBelow)
            v.p.y = p.flattenBelow;
        v.u = float(j) / p.segments;
        v.v = float(i) / p.rings;
        return v;
    });
    const Vec3 c = p.centre;
    part.Orient([c](const Vec3& q) { return q - c; });
    part.ComputeNormals();
    return part;
}

MeshPart Tube(const std::vector<Vec3>& path, const std::vector<float>& radii, int segments, float squareness,
              bool capEnd, bool capStart)
{
    MeshPart part;
    const size_t n = path.size();
    if (n < 2 || radii.size() != n)
        return part;
    // Parallel-transport frames along the path, so the tube does not twist.
    std::vector<Vec3> tangent(n), normal(n), binormal(n);
    float length = 0.0f;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 d = i + 1 < n ? path[i + 1] - path[i] : path[i] - path[i - 1];
        const Vec3 d0 = i > 0 ? path[i] - path[i - 1] : d;
        // Averages the directions before and after the point, so a ring at a corner sits on the
        // mitre: a turn from x to y gives a tangent at 45 degrees.
        tangent[i] = Normalize(Normalize(d) + Normalize(d0));
        if (i > 0) {
            length += Length(path[i] - path[i - 1]);
            along[i] = length;
        }
    }
    normal[0] = Perpendicular(tangent[0]);
    for (size_t i = 1; i < n; ++i) {
        // The two cross products remove from the previous normal its part along the new tangent. A
        // bend of less than 90 degrees between tangents keeps the result from vanishing.
        const Vec3 b = Cross(tangent[i], normal[i - 1]);
        normal[i] = Normalize(Cross(b, tangent[i]));
    }
    for (size_t i = 0; i < n; ++i)
        binormal[i] = Cross(tangent[i], normal[i]);
    const float total = std::max(length, 1e-6f);
    for (size_t i = 0; i < n; ++i)
        for (int j = 0; j <= segments; ++j) {
            const float a = 2.0f * kPi * float(j) / segments;
            const float cx = SignedPow(std::cos(a), squareness), cy = SignedPow(std::sin(a), squareness);
            MeshVertex v;
            v.p = path[i] + (normal[i] * cx + binormal[i] * cy) * radii[i];
            v.u = float(j) / segments;
            v.v = along[i] / total;
            part.Add(v);
        }
    const uint32_t stride = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            const uint32_t a = i * stride + j, b = a + 1, c = a + stride, d = c + 1;
            part.Triangle(a, b, c);
            part.Triangle(b, d, c);
        }
    // Closes an end with a fan to a tip 0.6 radii beyond it. The fan reuses the ring's vertices,
    // so smoothed normals make it look rounded, and its corner order is free because Orient runs
    // afterwards.
    auto cap = [&](size_t ring, float dir) {
        MeshVertex tip;
        tip.p = path[ring] + tangent[ring] * (radii[ring] * 0.6f * dir);
        tip.u = 0.5f;
        tip.v = ring == 0 ? 0.0f : 1.0f;
        const uint32_t t = part.Add(tip);
        for (uint32_t j = 0; j < uint32_t(segments); ++j)
            part.Triangle(uint32_t(ring) * stride + j, uint32_t(ring) * stride + j + 1, t);
    };
    if (capEnd)
        cap(n - 1, 1.0f);
    if (capStart)
        cap(0, -1.0f);
    // Outward: away from the nearest path point.
    part.Orient([&](const Vec3& q) {
        // For a side face the offset along the path hardly counts, so the radial part decides.
        // Each call scans the whole path.
        size_t best = 0;
        float bd = 1e30f;
        for (size_t i = 0; i < n; ++i) {
            const float d = Length(q - path[i]);
            if (d < bd) {
                bd = d;
                best = i;
            }
        }
        return q - path[best];
    });
    part.ComputeNormals();
    return part;
}

MeshPart Lathe(const std::vector<std::pair<float, float>>& profile, int segments,
               const std::function<float(float, float)>& radiusNoise)
{
    const int rows = int(profile.size()) - 1;
    if (rows < 1)
        return {};
    float total = 0.0f;
    std::vector<float> along(profile.size(), 0.0f);
    for (size_t i = 1; i < profile.size(); ++i) {
        total += std::hypot(profile[i].first - profile[i - 1].first, profile[i].second - profile[i - 1].second);
        along[i] = total;
    }
    MeshPart part = MeshPart::Grid(rows, segments, [&](int i, int j) {
        const float a = 2.0f * kPi * float(j) / segments;
        const float y = profile[size_t(i)].second;
        float r = profile[size_t(i)].first;
        // The last column repeats the first, so it asks for the noise at angle 0 rather than 2 pi;
        // two different radii would open a crack along the seam.
        if (radiusNoise)
            r *= radiusNoise(j == segments ? 0.0f : a, y);
        MeshVertex v;
        v.p = {r * std::cos(a), y, r * std::sin(a)};
        v.u = float(j) / segments;
        v.v = 1.0f - along[size_t(i)] / std::max(total, 1e-6f);
        return v;
    });
    part.Orient([](const Vec3& q) { return Vec3{q.x, 0.0f, q.z}; });
    part.ComputeNormals();
    return part;
}

MeshPart Ribbon(const std::vector<Vec3>& path, const std::vector<float>& widths, const Vec3& across)
{
    const int rows = int(path.size()) - 1;
    if (rows < 1 || widths.size() != path.size())
        return {};
    MeshPart part = MeshPart::Grid(rows, 1, [&](int i, int j) {
        MeshVertex v;
        // across must have unit length for the widths to hold: a width of 2 puts the edges 1 to
        // either side of the path.
        v.p = path[size_t(i)] + across * (widths[size_t(i)] * (j ? 0.5f : -0.5f));
        v.u = float(j);
        v.v = 1.0f - float(i) / rows;
        return v;
    });
    part.Orient([](const Vec3&) { return Vec3{0, 0, -1}; });
    part.ComputeNormals();
    part.MakeDoubleSided();
    return part;
}

MeshPart Sheet(float width, float height, int nx, int ny, float bow)
{
    MeshPart part = MeshPart::Grid(ny, nx, [&](int i, int j) {
        const float fx = float(j) / nx, fy = float(i) / ny;
        const float x = (fx - 0.5f) * width;
        MeshVertex v;
        // The bow is a parabola: zero at both side edges, the full amount in the middle and 0.75
        // of it a quarter of the way in.
        v.p = {x, fy * height, bow * (1.0f - (2.0f * fx - 1.0f) * (2.0f * fx - 1.0f))};
        v.u = fx;
        v.v = 1.0f - fy;
        return v;
    });
    part.Orient([](const Vec3&) { return Vec3{0, 0, -1}; });
    part.ComputeNormals();
    part.MakeDoubleSided();
    return part;
}

} // namespace content
