/*
 * Paints the fish texture in three stages that share a map of texels. RasterFace projects the mesh
 * faces into texture space and stores the part and interpolated painting parameters for each
 * covered texel; the species' painter then turns those into colours; finally the colours are bled
 * into the uncovered texels around them. Texels that neither stage reaches stay at zero, which is
 * transparent black.
 */
#include "content/fish/FishTexture.h"

#include <algorithm>
#include <cmath>

namespace {

struct Texel {
  int part = -1;  // FishPart, or -1 where no face maps
  float p1 = 0, p2 = 0;
};

// The excluded parts lie in the strip below the side view, where a texel's position says nothing
// about its place along the body; their painters get s and y as 0.
bool IsSideView(FishPart part) {
  return part != FishPart::Eye && part != FishPart::Pectoral && part != FishPart::Pelvic;
}

// Fills the texels whose centres lie inside the face's texture-space triangle.
void RasterFace(std::vector<Texel>& map, const CFishGeometry& geo, const FishFace& f) {
  const int n = kFishTextureSize;
  float x[3], y[3], a[3], b[3];
  for (int c = 0; c < 3; ++c) {
    const FishVertex& v = geo.vertices[f.v[c]];
    x[c] = v.uv.u * n;
    y[c] = v.uv.v * n;
    a[c] = v.p1;
    b[c] = v.p2;
  }
  // The signed double area. Dividing by it makes the weights positive inside the triangle for
  // either winding, so mirrored faces fill too, and the test below keeps flat triangles from
  // dividing by zero.
  const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (std::fabs(area) < 1e-9f) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
  const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
  const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
  for (int py = y0; py <= y1; ++py)
    for (int px = x0; px <= x1; ++px) {
      const float cx = px + 0.5f, cy = py + 0.5f;
      const float w0 = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
      const float w1 = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
      const float w2 = 1.0f - w0 - w1;
      // Accepts centres slightly outside an edge so that rounding leaves no gaps between
      // neighbouring triangles. Where faces overlap, the later one overwrites the texel.
      constexpr float kEps = -0.02f;
      if (w0 < kEps || w1 < kEps || w2 < kEps) continue;
      Texel& t = map[py * n + px];
      t.part = static_cast<int>(f.part);
      t.p1 = w0 * a[0] + w1 * a[1] + w2 * a[2];
      t.p2 = w0 * b[0] + w1 * b[1] + w2 * b[2];
    }
}

}  // namespace

content::CImage PaintFishTexture(const CFishGeometry& geo, FishPainter painter) {
  const int n = kFishTextureSize;
  std::vector<Texel> map(n * n);
  // Fins first and the body last: where a fin root hides inside the body, the body's colour wins.
  for (int pass = 0; pass < 2; ++pass)
    for (const FishFace& f : geo.faces)
      if ((f.part == FishPart::Body) == (pass == 1)) RasterFace(map, geo, f);

  content::CImage img(n, n, 0);
  for (int py = 0; py < n; ++py)
    for (int px = 0; px < n; ++px) {
      const Texel& t = map[py * n + px];
      if (t.part < 0) continue;
      FishPaintInput in;
      in.part = static_cast<FishPart>(t.part);
      in.p1 = t.p1;
      in.p2 = t.p2;
      in.s = in.y = 0;
      if (IsSideView(in.part)) {
        // Undoes the texture mapping, then the model transform: the side view covers 256 * 0.875 =
        // 224 rows with maxY at the top. With scale 10 and shift -0.5, z = 2 gives s = 0.2 + 0.5 =
        // 0.7.
        const float z = geo.minZ + (px + 0.5f) / n * (geo.maxZ - geo.minZ);
        const float y = geo.maxY - (py + 0.5f) / (n * kSideViewV) * (geo.maxY - geo.minY);
        in.s = z / geo.scale - geo.shift;
        in.y = y / geo.scale;
      }
      img.Set(px, py, painter(in));
    }

  // Bleed colours three texels outwards so filtering at the edges never mixes in black: around the
  // body the bled texels stay opaque (the body must not show seams), around fins they are clear.
  for (int round = 0; round < 3; ++round) {
    // Each round reads the old image and map and writes copies; filling in place would let a
    // colour run on in scan order within one round.
    content::CImage next = img;
    std::vector<Texel> nextMap = map;
    for (int py = 0; py < n; ++py)
      for (int px = 0; px < n; ++px) {
        if (map[py * n + px].part >= 0) continue;
        int r = 0, g = 0, b = 0, count = 0;
        bool body = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int qx = px + dx, qy = py + dy;
            if (qx < 0 || qy < 0 || qx >= n || qy >= n) continue;
            const Texel& q = map[qy * n + qx];
            if (q.part < 0) continue;
            const uint32_t c = img.Get(qx, qy);
            r += content::RedOf(c);
            g += content::GreenOf(c);
            b += content::BlueOf(c);
            ++count;
            if (q.part == static_cast<int>(FishPart::Body) || q.part == static_cast<int>(FishPart::Eye)) body = true;
          }
        if (count == 0) continue;
        next.Set(px, py, content::Argb(body ? 255 : 0, r / count, g / count, b / count));
        // Marking the texel as covered lets the next round spread from it, and the part chosen
        // here carries the opaque or clear choice outwards.
        nextMap[py * n + px].part = body ? static_cast<int>(FishPart::Body) : static_cast<int>(FishPart::Fin);
      }
    img = std::move(next);
    map = std::move(nextMap);
  }
  return img;
}
