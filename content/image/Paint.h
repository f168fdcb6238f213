#pragma once
// Anti-aliased painting on a CImage. Coordinates are in pixels with pixel centres at +0.5, so a
// circle at (8, 8) with radius 8 exactly fills a 16 x 16 picture. Coverage comes from a signed
// distance (negative inside): a pixel whose centre lies d pixels outside the edge gets 0.5 - d.
#include "content/image/Image.h"

#include <functional>
#include <vector>

namespace content {

struct Vec2 {
    float x = 0, y = 0;
};

// Distance functions, negative inside.
float CircleDistance(float px, float py, float cx, float cy, float r);
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by);
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float radius);
// Approximate distance to an ellipse (exact on the axes; good enough for edge coverage).
float EllipseDistance(float px, float py, float cx, float cy, float rx, float ry, float angle);

// Paints colour c over every pixel of the box [x0, x1) x [y0, y1) with coverage from the distance.
void FillDistance(CImage& img, float x0, float y0, float x1, float y1,
                  const std::function<float(float, float)>& distance, uint32_t c);

void FillCircle(CImage& img, float cx, float cy, float r, uint32_t c);
void FillEllipse(CImage& img, float cx, float cy, float rx, float ry, uint32_t c, float angle = 0.0f);
void FillRoundRect(CImage& img, float x, float y, float w, float h, float radius, uint32_t c);
// A line of the given width with round ends.
void StrokeLine(CImage& img, float ax, float ay, float bx, float by, float width, uint32_t c);
void StrokePolyline(CImage& img, const std::vector<Vec2>& points, float width, uint32_t c, bool closed = false);
// Any simple or self-overlapping polygon (non-zero winding), 4 x 4 samples per pixel.
void FillPolygon(CImage& img, const std::vector<Vec2>& points, uint32_t c);

// Linear gradient from c0 at point (x0, y0) to c1 at (x1, y1), replacing the pixels.
void FillLinearGradient(CImage& img, float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1);
// Blends c over a disc whose alpha falls from the centre to 0 at radius r (smooth, no ring).
void RadialGlow(CImage& img, float cx, float cy, float r, uint32_t c);

} // namespace content
