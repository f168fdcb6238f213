/*
 * Paints shapes, lines, gradients and glows into a CImage. Most shapes pass a bounding box and a
 * distance function to FillDistance, which turns distance into coverage and blends each pixel
 * once. FillPolygon counts sample points instead, and RadialGlow uses its own falloff.
 * FillLinearGradient overwrites every pixel rather than blending. The loops are clipped to the
 * picture, so shapes may lie partly or wholly outside it.
 */
#include "content/image/Paint.h"

#include <algorithm>
#include <cmath>

namespace content {

float CircleDistance(float px, float py, float cx, float cy, float r)
{
    return std::hypot(px - cx, py - cy) - r;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    // Position of the nearest point along the segment, clamped below to its ends, which gives
    // strokes their round caps. A segment of zero length uses point a. The result is never
    // negative, so callers subtract half the line width.
    float t = len2 > 0.0f ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + vx * t), py - (ay + vy * t));
}

float RoundRectDistance(float px, float py, float x, float y, float w, float h, float radius)
{
    // Measures to an inner box shrunk by the radius, then moves the edge back out by it. For a 10
    // x 10 box with radius 2 the half side is 3, and the centre gives -3 - 2 = -5.
    const float hx = w * 0.5f - radius, hy = h * 0.5f - radius;
    const float qx = std::fabs(px - (x + w * 0.5f)) - hx, qy = std::fabs(py - (y + h * 0.5f)) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float EllipseDistance(float px, float py, float cx, float cy, float rx, float ry, float angle)
{
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float dx = px - cx, dy = py - cy;
    // Turns the point into the ellipse's own axes, so the rest can ignore the angle.
    const float lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
    // First-order distance: (f - 1) / |grad f| with f the normalised radius.
    const float ux = lx / rx, uy = ly / ry;
    const float f = std::sqrt(ux * ux + uy * uy);
    // The gradient below divides by f, so the centre is answered directly with the shorter radius.
    if (f < 1e-6f)
        return -std::min(rx, ry);
    const float gx = ux / (rx * f), gy = uy / (ry * f);
    const float g = std::sqrt(gx * gx + gy * gy);
    // With radii 10 and 5, a point 12 out along the long axis has f = 1.2 and g = 0.1, which gives
    // a distance of 2.
    return (f - 1.0f) / std::max(g, 1e-6f);
}

void FillDistance(CImage& img, float x0, float y0, float x1, float y1,
                  const std::function<float(float, float)>& distance, uint32_t c)
{
    // The extra pixel on each side keeps the soft edge, since pixels with centres up to half a
    // pixel outside the shape still get some coverage.
    const int i0 = std::max(0, int(std::floor(x0)) - 1), j0 = std::max(0, int(std::floor(y0)) - 1);
    const int i1 = std::min(img.Width(), int(std::ceil(x1)) + 1), j1 = std::min(img.Height(), int(std::ceil(y1)) + 1);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const float cover = std::clamp(0.5f - distance(i + 0.5f, j + 0.5f), 0.0f, 1.0f);
            if (cover > 0.0f)
                img.Blend(i, j, c, cover);
        }
}

void FillCircle(CImage& img, float cx, float cy, float r, uint32_t c)
{
    FillDistance(img, cx - r, cy - r, cx + r, cy + r,
                 [=](float x, float y) { return CircleDistance(x, y, cx, cy, r); }, c);
}

void FillEllipse(CImage& img, float cx, float cy, float rx, float ry, uint32_t c, float angle)
{
    // The longer radius in both directions makes the box large enough at any angle.
    const float m = std::max(rx, ry);
    FillDistance(img, cx - m, cy - m, cx + m, cy + m,
                 [=](float x, float y) { return EllipseDistance(x, y, cx, cy, rx, ry, angle); }, c);
}

void FillRoundRect(CImage& img, float x, float y, float w, float h, float radius, uint32_t c)
{
    FillDistance(img, x, y, x + w, y + h,
                 [=](float px, float py) { return RoundRectDistance(px, py, x, y, w, h, radius); }, c);
}

void StrokeLine(CImage& img, float ax, float ay, float bx, float by, float width, uint32_t c)
{
    const float r = width * 0.5f;
    FillDistance(img, std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r,
                 [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - r; }, c);
}

namespace {
struct SBounds {
    float x0, y0, x1, y1;
};

// The smallest rectangle around the points (at least one point).
SBounds Bounds(const std::vector<Vec2>& points)
{
    // Reads the first point unchecked, so callers return early when there are too few points.
    SBounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec2& p : points) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}
} // namespace

void StrokePolyline(CImage& img, const std::vector<Vec2>& points, float width, uint32_t c, bool closed)
{
    if (points.size() < 2)
        return;
    const auto [x0, y0, x1, y1] = Bounds(points);
    const float r = width * 0.5f;
    // A closed line has one more segment, from the last point back to the first through the % n
    // below.
    const size_t n = points.size(), segments = closed ? n : n - 1;
    // One distance field for the whole line, so joints are not painted twice.
    FillDistance(img, x0 - r, y0 - r, x1 + r, y1 + r,
                 [&](float x, float y) {
                     float d = 1e9f;
                     for (size_t k = 0; k < segments; ++k) {
                         const Vec2& a = points[k];
                         const Vec2& b = points[(k + 1) % n];
                         d = std::min(d, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
                     }
                     return d - r;
                 },
                 c);
}

namespace {
// Counts the edges that cross the point's row to its right, adding those with rising y and
// subtracting those with falling y. A result other than 0 means inside, whichever way the points
// run. Each edge includes its lower y and excludes its upper one, so a shared corner is not
// counted twice and level edges do not count.
int Winding(const std::vector<Vec2>& pts, float x, float y)
{
    int w = 0;
    const size_t n = pts.size();
    for (size_t k = 0; k < n; ++k) {
        const Vec2& a = pts[k];
        const Vec2& b = pts[(k + 1) % n];
        const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (a.y <= y) {
            if (b.y > y && cross > 0)
                ++w;
        } else if (b.y <= y && cross < 0) {
            --w;
        }
    }
    return w;
}
} // namespace

void FillPolygon(CImage& img, const std::vector<Vec2>& points, uint32_t c)
{
    if (points.size() < 3)
        return;
    const auto [x0, y0, x1, y1] = Bounds(points);
    const int i0 = std::max(0, int(std::floor(x0))), j0 = std::max(0, int(std::floor(y0)));
    const int i1 = std::min(img.Width(), int(std::ceil(x1)) + 1), j1 = std::min(img.Height(), int(std::ceil(y1)) + 1);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    inside += Winding(points, i + (sx + 0.5f) / 4.0f, j + (sy + 0.5f) / 4.0f) != 0;
            if (inside)
                img.Blend(i, j, c, inside / 16.0f);
        }
}

void FillLinearGradient(CImage& img, float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1)
{
    const float vx = x1 - x0, vy = y1 - y0;
    // The floor avoids a division by zero when both points coincide.
    const float len2 = std::max(vx * vx + vy * vy, 1e-6f);
    for (int j = 0; j < img.Height(); ++j)
        for (int i = 0; i < img.Width(); ++i) {
            // Position along the line from the first point to the second. It runs below 0 and
            // above 1 outside them, where Mix clamps it to the end colours.
            const float t = ((i + 0.5f - x0) * vx + (j + 0.5f - y0) * vy) / len2;
            img.Set(i, j, Mix(c0, c1, t));
        }
}

void RadialGlow(CImage& img, float cx, float cy, float r, uint32_t c)
{
    const int i0 = std::max(0, int(cx - r)), j0 = std::max(0, int(cy - r));
    const int i1 = std::min(img.Width(), int(cx + r) + 1), j1 = std::min(img.Height(), int(cy + r) + 1);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy) / r;
            if (d < 1.0f) {
                const float t = 1.0f - d;
                // Smooth falloff with zero slope at centre and rim: halfway out t is 0.5 and the
                // coverage is 0.25 * 2 = 0.5.
                img.Blend(i, j, c, t * t * (3.0f - 2.0f * t));
            }
        }
}

} // namespace content
