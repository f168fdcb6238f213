/*
 * Turns a FishShape, a side profile plus fin, tail and eye measurements, into a textured fish
 * mesh. BuildFishGeometry runs a one-use CBuilder that lays down the body first, then the fins,
 * tail and eyes, all placed against the cross-sections CProfile interpolates. Until the last step
 * the coordinates are unscaled: z is the profile position s, 0 at the tail root and 1 at the nose,
 * y is up and x is sideways. Finish then computes the body normals, the open-mouth positions, the
 * final scale and the texture coordinates, in an order that matters. BuildFishMesh flattens that
 * result into one body material plus nine marker materials whose faces are copies of chosen body
 * faces.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/fish/FishGeometry.h"

// The order is tied to the material numbers in BuildFishMesh: fragment m names the texture of
// material m + 1, so "-ta" belongs to material 1 and "-mo2" to material 9. Moving an entry means
// moving the matching addMarker call too.
const char* const kMarkerFragments[10] = {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo1", "-mo2", "-b"};

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kRings = 44;     // body cross-sections (plus the nose and tail tips)
constexpr int kAround = 32;    // points per cross-section; 0 is the top, kAround / 2 the bottom
constexpr float kFinInset = 0.012f;  // fin roots sink this far into the body so no gap shows

XVector3 Add(XVector3 a, XVector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
XVector3 Sub(XVector3 a, XVector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
XVector3 Mul(XVector3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
XVector3 Cross(XVector3 a, XVector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(XVector3 a, XVector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector of almost no length gives straight up instead of a division by zero.
XVector3 Normalize(XVector3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 1e-12f ? Mul(a, 1.0f / l) : XVector3{0, 1, 0};
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// A cross-section: centre height, half height and half width.
struct Section {
  float centre, halfHeight, halfWidth;
};

// Catmull-Rom through the profile points (ends clamped), then a round cap from the last point to
// the nose at s = 1.
class CProfile {
 public:
  // The points are copied. They must be in ascending s, there must be at least one, and the last
  // must lie before s = 1, because At divides by 1 - last.s for the nose cap.
  CProfile(const FishShape& shape) : m_points(shape.profile), m_exponent(shape.exponent) {}

  // Positions at or before the first point all take its section, so the body keeps that size down
  // to the tail root.
  Section At(float s) const {
    const ProfilePoint& last = m_points.back();
    if (s <= m_points.front().s) return ToSection(m_points.front());
    if (s >= last.s) {
      // Elliptical nose cap towards the mouth line.
      const float k = Clamp01((s - last.s) / (1.0f - last.s));
      // Height and width shrink together along a quarter ellipse, reaching zero at the nose. With
      // the last point at s = 0.9, s = 0.95 gives k = 0.5 and f = sqrt(0.75), about 0.87 of the
      // last section.
      const float f = std::sqrt(std::max(0.0f, 1.0f - k * k));
      Section sec = ToSection(last);
      sec.halfHeight *= f;
      sec.halfWidth *= f;
      return sec;
    }
    // The two early returns leave s strictly between the first and last points, so the search
    // stops with p1.s < s <= p2.s. That keeps i + 1 in range and the divisor of t above zero.
    size_t i = 0;
    while (i + 1 < m_points.size() && m_points[i + 1].s < s) ++i;
    const ProfilePoint& p1 = m_points[i];
    const ProfilePoint& p2 = m_points[i + 1];
    // At either end the missing neighbour is replaced by the end point itself.
    const ProfilePoint& p0 = m_points[i > 0 ? i - 1 : i];
    const ProfilePoint& p3 = m_points[i + 2 < m_points.size() ? i + 2 : i + 1];
    const float t = (s - p1.s) / (p2.s - p1.s);
    // The curve passes through the profile points exactly: t = 0 gives b and t = 1 gives c, while
    // a and d only shape the slopes.
    auto cr = [t](float a, float b, float c, float d) {
      const float t2 = t * t, t3 = t2 * t;
      return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    ProfilePoint p{s, cr(p0.top, p1.top, p2.top, p3.top), cr(p0.bottom, p1.bottom, p2.bottom, p3.bottom),
                   cr(p0.halfWidth, p1.halfWidth, p2.halfWidth, p3.halfWidth)};
    return ToSection(p);
  }

  float Top(float s) const {
    const Section sec = At(s);
    return sec.centre + sec.halfHeight;
  }
  float Bottom(float s) const {
    const Section sec = At(s);
    return sec.centre - sec.halfHeight;
  }

  // The superellipse point at angle a (0 top, increasing towards +x).
  XVector3 Point(float s, float a) const {
    const Section sec = At(s);
    const float sa = std::sin(a), ca = std::cos(a);
    // An exponent of 2 gives a plain ellipse; larger ones give a boxier section. The power is
    // taken of the absolute value and the sign put back, since a negative base with a fractional
    // power is not a number.
    const float e = 2.0f / m_exponent;
    const float x = sec.halfWidth * (sa < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(sa), e);
    const float y = sec.centre + sec.halfHeight * (ca < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(ca), e);
    return {x, y, s};
  }

  // Half width of the body surface at height y in section s (0 outside the section).
  float SurfaceX(float s, float y) const {
    const Section sec = At(s);
    const float q = std::fabs(y - sec.centre) / std::max(sec.halfHeight, 1e-6f);
    if (q >= 1) return 0;
    return sec.halfWidth * std::pow(1.0f - std::pow(q, m_exponent), 1.0f / m_exponent);
  }

 private:
  static Section ToSection(const ProfilePoint& p) {
    return {(p.top + p.bottom) * 0.5f, (p.top - p.bottom) * 0.5f, p.halfWidth};
  }
  std::vector<ProfilePoint> m_points;
  float m_exponent;
};

class CBuilder {
 public:
  // The shape is held by reference and must outlive the builder.
  explicit CBuilder(const FishShape& shape) : m_shape(shape), m_profile(shape) {}

  // Finish has to come last, because it reads the vertices and faces of every part. The geometry
  // is moved out at the end, so a builder serves for one call.
  CFishGeometry Build() {
    BuildBody();
    for (const MedianFin& fin : m_shape.fins) BuildMedianFin(fin);
    BuildTail();
    BuildPectoral(1.0f);
    BuildPectoral(-1.0f);
    BuildPelvic(1.0f);
    BuildPelvic(-1.0f);
    BuildEye(1.0f);
    BuildEye(-1.0f);
    Finish();
    return std::move(m_geo);
  }

 private:
  // p1 and p2 mean different things per part: s and relative height on the body, position along
  // and away from the root on fins, disc coordinates on the eye. Finish relies on them for the
  // mouth and the strip texture coordinates. Body vertices leave the normal at zero until Finish
  // fills it in.
  uint32_t AddVertex(XVector3 p, FishPart part, float p1, float p2, XVector3 normal = {0, 0, 0}) {
    FishVertex v;
    v.position = p;
    v.normal = normal;
    v.part = part;
    v.p1 = p1;
    v.p2 = p2;
    m_geo.vertices.push_back(v);
    return static_cast<uint32_t>(m_geo.vertices.size() - 1);
  }
  void AddFace(uint32_t a, uint32_t b, uint32_t c, FishPart part, uint8_t flags = 0) {
    m_geo.faces.push_back({{a, b, c}, part, flags});
  }
  // A grid of rows x cols vertices (row-major from `first`) as triangles.
  void AddGrid(uint32_t first, int rows, int cols, FishPart part) {
    for (int r = 0; r + 1 < rows; ++r)
      for (int c = 0; c + 1 < cols; ++c) {
        // Each cell is split along the diagonal a-e. A 5 x 14 fin grid has 4 x 13 cells and so 104
        // triangles.
        const uint32_t a = first + r * cols + c, b = a + 1, d = a + cols, e = d + 1;
        AddFace(a, b, e, part);
        AddFace(a, e, d, part);
      }
  }

  void BuildBody() {
    const FishShape& sh = m_shape;
    m_ringStart = static_cast<uint32_t>(m_geo.vertices.size());
    for (int i = 0; i < kRings; ++i) {
      // Dividing by kRings rather than kRings - 1 keeps the last ring short of the nose, at s of
      // about 0.994; a ring at s = 1 would collapse to a point. The separate tip vertex closes
      // that gap.
      const float t = static_cast<float>(i) / kRings;
      const float s = 1.0f - std::pow(1.0f - t, 1.35f);  // denser towards the nose
      const Section sec = m_profile.At(s);
      for (int j = 0; j < kAround; ++j) {
        const float a = 2.0f * kPi * j / kAround;
        const XVector3 p = m_profile.Point(s, a);
        // Relative height in the section, 1 at the top and -1 at the bottom; the floor on the
        // divisor guards a flat section.
        const float h = (p.y - sec.centre) / std::max(sec.halfHeight, 1e-6f);
        AddVertex(p, FishPart::Body, s, h);
      }
    }
    const Section nose = m_profile.At(1.0f);
    // The tip is pulled 70 % of the way from the section centre to the mouth line.
    m_noseTip = AddVertex({0, Lerp(nose.centre, sh.mouthY, 0.7f), 1.0f}, FishPart::Body, 1.0f, 0.0f);
    const Section tail = m_profile.At(0.0f);
    m_tailTip = AddVertex({0, tail.centre, -0.015f}, FishPart::Body, 0.0f, 0.0f);

    // The wrap on j makes point 32 the same vertex as point 0, so the rings close without a seam.
    auto ring = [&](int i, int j) { return m_ringStart + i * kAround + (j % kAround); };
    // The gill patch: two points high on each side, between the two sections nearest the gill.
    int gillRing = 0;
    // Stops one ring early because the gill quad also needs the ring after it.
    for (int i = 0; i + 1 < kRings; ++i)
      if (std::fabs(m_geo.vertices[ring(i, 0)].p1 - sh.gillS) < std::fabs(m_geo.vertices[ring(gillRing, 0)].p1 - sh.gillS))
        gillRing = i;
    int gillPoint = 1;
    // Only the +x half is searched; the other side is derived by mirroring in isGill.
    for (int j = 1; j < kAround / 2; ++j)
      if (std::fabs(m_geo.vertices[ring(gillRing, j)].position.y - sh.gillY) <
          std::fabs(m_geo.vertices[ring(gillRing, gillPoint)].position.y - sh.gillY))
        gillPoint = j;
    // Keeps the patch off the back and the belly line, between points 2 and 14.
    gillPoint = std::min(std::max(gillPoint, 2), kAround / 2 - 2);
    auto isGill = [&](int i, int j) {
      if (i != gillRing) return false;
      // Quad j spans points j and j + 1, so its mirror image starts at kAround - j - 1. Quad 8
      // (points 8 and 9) pairs with quad 23 (points 23 and 24).
      return j == gillPoint || j == kAround - gillPoint - 1;
    };
    for (int i = 0; i + 1 < kRings; ++i) {
      // The test uses the strip's rear ring, so a flagged face has no vertex behind kMouthStart.
      // With 44 rings the first flagged strip starts at ring 40, s about 0.961.
      const bool mouth = m_geo.vertices[ring(i, 0)].p1 >= kMouthStart;
      for (int j = 0; j < kAround; ++j) {
        const uint32_t a = ring(i, j), b = ring(i, j + 1), c = ring(i + 1, j), d = ring(i + 1, j + 1);
        const uint8_t flags = (mouth ? kFaceMouth : 0) | (isGill(i, j) ? kFaceGill : 0);
        AddFace(a, c, d, FishPart::Body, flags);
        AddFace(a, d, b, FishPart::Body, flags);
      }
    }
    // Two triangle fans close the ends. The nose fan counts as mouth, so the tip vertex moves with
    // the lips.
    for (int j = 0; j < kAround; ++j) {
      const uint32_t a = ring(kRings - 1, j), b = ring(kRings - 1, j + 1);
      AddFace(a, m_noseTip, b, FishPart::Body, kFaceMouth);
      AddFace(ring(0, j + 1), m_tailTip, ring(0, j), FishPart::Body);
    }
  }

  void BuildMedianFin(const MedianFin& fin) {
    constexpr int kCols = 14, kRows = 5;
    const uint32_t first = static_cast<uint32_t>(m_geo.vertices.size());
    const float dir = fin.onTop ? 1.0f : -1.0f;
    // One fixed normal serves the whole sheet, tilted up for a top fin and down for a bottom one.
    const XVector3 normal = Normalize({0.35f, 0.9f * dir, 0.15f});
    for (int r = 0; r < kRows; ++r) {
      const float v = static_cast<float>(r) / (kRows - 1);
      for (int c = 0; c < kCols; ++c) {
        const float t = static_cast<float>(c) / (kCols - 1);
        const float s = Lerp(fin.start, fin.end, t);
        const float h = FinHeight(fin.heights, t);
        const float rootY = (fin.onTop ? m_profile.Top(s) : m_profile.Bottom(s)) - dir * kFinInset;
        // The edge leans back; its outer part curves a little further back (a soft, swept fin).
        const float z = s - fin.rake * h * v * (0.7f + 0.3f * v);
        // Adding the inset to the height cancels the sunken root at the outer edge: with h = 0.1
        // the root is 0.012 inside the body and the edge ends exactly 0.1 outside it.
        AddVertex({0, rootY + dir * (h + kFinInset) * v, z}, fin.part, t, v, normal);
      }
    }
    AddGrid(first, kRows, kCols, fin.part);
  }

  // Reads five heights, at t = 0, 0.25, 0.5, 0.75 and 1, and eases between neighbours so the slope
  // is zero at each one. At t = 1 the index is held at 3 and f becomes 1, which yields heights[4]
  // without reading past it.
  static float FinHeight(const float* heights, float t) {
    const float x = t * 4.0f;
    const int i = std::min(3, static_cast<int>(x));
    const float f = x - i;
    const float smooth = f * f * (3 - 2 * f);
    return Lerp(heights[i], heights[i + 1], smooth);
  }

  void BuildTail() {
    const FishShape& sh = m_shape;
    constexpr int kRows = 13, kCols = 7;
    const Section root = m_profile.At(0.0f);
    const float rootHalf = root.halfHeight * 0.85f;
    const float len = sh.tailLength, half = sh.tailHeight * 0.5f;
    const XVector3 normal = Normalize({0.45f, 0.85f, 0.1f});
    // A veil tail is two sheets that share the root line and spread to opposite sides; the others
    // are one flat sheet at x = 0.
    const int sheets = sh.tail == TailKind::Veil ? 2 : 1;
    for (int sheet = 0; sheet < sheets; ++sheet) {
      const float side = sheets == 2 ? (sheet == 0 ? 1.0f : -1.0f) : 0.0f;
      const uint32_t first = static_cast<uint32_t>(m_geo.vertices.size());
      for (int r = 0; r < kRows; ++r) {
        const float v = -1.0f + 2.0f * r / (kRows - 1);  // bottom to top
        const float av = std::fabs(v);
        // reach scales the tail length for this row and tipY is the row's height at the outer
        // edge. A forked tail, for example, reaches 0.42 of its length in the middle and all of it
        // at the tips, while a rounded one goes from 1 down to 0.5.
        float reach = 1.0f, tipY = v * half;
        switch (sh.tail) {
          case TailKind::Forked: reach = 0.42f + 0.58f * std::pow(av, 1.3f); break;
          case TailKind::Lunate: reach = 0.62f + 0.38f * av * av; break;
          case TailKind::Truncate: reach = 0.9f + 0.1f * av; break;
          case TailKind::Rounded: reach = std::sqrt(std::max(0.0f, 1.0f - 0.75f * v * v)); break;
          case TailKind::Streamers: reach = 0.75f + 0.25f * av + 0.9f * std::pow(av, 6.0f); break;
          case TailKind::Veil:
            reach = 0.8f + 0.2f * std::cos(v * 1.4f);
            tipY = v * half - 0.25f * half;
            break;
          case TailKind::Shark:
            // Long upper lobe, short lower lobe, notched between.
            if (v >= 0) {
              reach = 0.35f + 0.65f * std::pow(v, 0.8f);
              tipY = v * half * 1.25f;
            } else {
              reach = 0.3f + 0.25f * std::pow(av, 0.7f);
              tipY = v * half * 0.7f;
            }
            break;
        }
        for (int c = 0; c < kCols; ++c) {
          const float a = static_cast<float>(c) / (kCols - 1);
          const float y0 = root.centre + v * rootHalf;
          const float y = Lerp(y0, root.centre + tipY, std::pow(a, 0.8f));
          // The root starts 0.03 inside the body and the outer edge lands at -len * reach, since
          // the 0.03 terms cancel at a = 1.
          float z = 0.03f - a * (len * reach + 0.03f);
          float x = 0;
          if (sh.tail == TailKind::Veil) {
            x = side * a * len * 0.22f;
            z += a * a * len * 0.08f;  // the veil hangs in soft folds
          }
          AddVertex({x, y, z}, FishPart::Tail, v, a, normal);
        }
      }
      AddGrid(first, kRows, kCols, FishPart::Tail);
    }
  }

  // Pectoral fin on one side: a paddle rooted on the body surface, pointing out and a little
  // forward; the deformer swings it back about its root (a rowing stroke).
  void BuildPectoral(float side) {
    const FishShape& sh = m_shape;
    constexpr int kRows = 5, kCols = 5;
    const float s = sh.pectoralS, yc = sh.pectoralY;
    // The root sits just under the skin at the fin's height, so no gap opens between them.
    const float rootX = side * (m_profile.SurfaceX(s, yc) - 0.004f);
    const float phi = 1.75f;  // about 100 degrees from the tail direction
    const XVector3 d = {side * std::sin(phi), sh.pectoralFlat ? -0.45f : -0.15f, -std::cos(phi)};
    XVector3 n = Normalize(Cross({0, 1, 0}, d));
    // The cross product gives the same x sign on both sides; flipping it makes the left and right
    // normals mirror images.
    if (n.x * side < 0) n = Mul(n, -1);
    n = sh.pectoralFlat ? Normalize({side * 0.3f, 1.0f, 0}) : Normalize(Add(n, {0, 0.8f, 0}));
    const uint32_t first = static_cast<uint32_t>(m_geo.vertices.size());
    for (int r = 0; r < kRows; ++r) {
      const float v = -1.0f + 2.0f * r / (kRows - 1);
      for (int c = 0; c < kCols; ++c) {
        const float a = static_cast<float>(c) / (kCols - 1);
        // The paddle swells slightly and then narrows: relative width 1 at the root, about 1.04
        // halfway and 0.63 at the tip.
        const float width = sh.pectoralHeight * 0.5f * (1.0f - 0.55f * a * a) * (1.0f + 0.4f * a);
        // A flat fin spreads its width along the body (z) and 1.6 times as wide; the other kind
        // spreads it in height.
        XVector3 p = sh.pectoralFlat ? XVector3{rootX, yc, s - 0.01f + v * width * 1.6f}
                                     : XVector3{rootX, yc + v * width, s - 0.01f};
        p = Add(p, Mul(d, a * sh.pectoralLength));
        if (sh.pectoralFlat) p.z -= a * a * sh.pectoralLength * 0.35f;  // the trailing tip
        // v runs from -1 to 1 here and is remapped to 0..1, the range Finish expects for the
        // strip.
        AddVertex(p, FishPart::Pectoral, 0.5f + 0.5f * v, a, n);
      }
    }
    AddGrid(first, kRows, kCols, FishPart::Pectoral);
  }

  void BuildPelvic(float side) {
    const FishShape& sh = m_shape;
    constexpr int kRows = 3, kCols = 6;
    const float s = sh.pelvicS;
    const float rootY = m_profile.Bottom(s) + kFinInset * 1.5f;
    const float rootX = side * 0.25f * m_profile.At(s).halfWidth;
    const XVector3 d = Normalize({side * 0.25f, -0.8f, -0.55f});
    const XVector3 n = Normalize({side * 0.6f, 0.7f, 0.2f});
    const uint32_t first = static_cast<uint32_t>(m_geo.vertices.size());
    for (int r = 0; r < kRows; ++r) {
      const float v = static_cast<float>(r) / (kRows - 1);
      for (int c = 0; c < kCols; ++c) {
        const float a = static_cast<float>(c) / (kCols - 1);
        // The fin narrows to 15 % of its width at the tip.
        const float taper = 1.0f - a * 0.85f;
        XVector3 p = {rootX, rootY, s + (v - 0.5f) * sh.pelvicWidth * taper};
        p = Add(p, Mul(d, a * sh.pelvicLength));
        AddVertex(p, FishPart::Pelvic, v, a, n);
      }
    }
    AddGrid(first, kRows, kCols, FishPart::Pelvic);
  }

  // A spherical cap set into the head; its rim lies just under the body surface.
  void BuildEye(float side) {
    const FishShape& sh = m_shape;
    constexpr int kRingsEye = 4, kSeg = 14;
    const float r = sh.eyeRadius;
    const float surface = m_profile.SurfaceX(sh.eyeS, sh.eyeY);
    // Sinking the centre by 0.45 r leaves the apex 0.55 r outside the skin, while the rim, at
    // cos(1.25) = 0.32 r from the centre, ends about 0.13 r inside it.
    const XVector3 centre = {side * (surface - 0.45f * r), sh.eyeY, sh.eyeS};
    const uint32_t apex = AddVertex(Add(centre, {side * r, 0, 0}), FishPart::Eye, 0, 0, {side, 0, 0});
    const float maxAngle = 1.25f;
    for (int i = 1; i <= kRingsEye; ++i) {
      const float polar = maxAngle * i / kRingsEye;
      for (int k = 0; k < kSeg; ++k) {
        const float az = 2.0f * kPi * k / kSeg;
        const XVector3 n = {side * std::cos(polar), std::sin(polar) * std::sin(az), std::sin(polar) * std::cos(az)};
        // Distance from the middle of the eye, 0 at the apex and 1 at the rim, so p1 and p2 cover
        // a unit disc that maps straight onto a round eye picture.
        const float q = std::sin(polar) / std::sin(maxAngle);
        AddVertex(Add(centre, Mul(n, r)), FishPart::Eye, q * std::cos(az), q * std::sin(az), n);
      }
    }
    // Ring vertices follow the apex directly, 14 to a ring, which is what the index arithmetic
    // here and below depends on.
    for (int k = 0; k < kSeg; ++k) AddFace(apex, apex + 1 + k, apex + 1 + (k + 1) % kSeg, FishPart::Eye);
    for (int i = 0; i + 1 < kRingsEye; ++i)
      for (int k = 0; k < kSeg; ++k) {
        const uint32_t a = apex + 1 + i * kSeg + k, b = apex + 1 + i * kSeg + (k + 1) % kSeg;
        AddFace(a, a + kSeg, b + kSeg, FishPart::Eye);
        AddFace(a, b + kSeg, b, FishPart::Eye);
      }
  }

  void Finish() {
    const FishShape& sh = m_shape;
    // Smooth outward normals for the body.
    std::vector<XVector3> acc(m_geo.vertices.size(), XVector3{});
    for (const FishFace& f : m_geo.faces) {
      if (f.part != FishPart::Body) continue;
      const XVector3 a = m_geo.vertices[f.v[0]].position, b = m_geo.vertices[f.v[1]].position,
                     c = m_geo.vertices[f.v[2]].position;
      // Left unnormalised, so larger faces weigh more in the shared vertex normals.
      XVector3 n = Cross(Sub(b, a), Sub(c, a));
      const XVector3 mid = Mul(Add(Add(a, b), c), 1.0f / 3.0f);
      // z still equals s at this point, so this must run before the scaling below. The clamp
      // covers faces at the tail tip, which lies at z = -0.015.
      const Section sec = m_profile.At(std::min(1.0f, std::max(0.0f, mid.z)));
      // The direction is decided by the section centre and not by the winding, which stays as it
      // was built.
      if (Dot(n, {mid.x, mid.y - sec.centre, 0}) < 0) n = Mul(n, -1);
      for (uint32_t i : f.v) acc[i] = Add(acc[i], n);
    }
    // If the surrounding faces cancel out, this small push still makes the tip normals point along
    // the body instead of falling back to straight up.
    acc[m_noseTip] = Add(acc[m_noseTip], {0, 0, 1e-3f});
    acc[m_tailTip] = Add(acc[m_tailTip], {0, 0, -1e-3f});
    for (size_t i = 0; i < m_geo.vertices.size(); ++i)
      if (m_geo.vertices[i].part == FishPart::Body) m_geo.vertices[i].normal = Normalize(acc[i]);

    // Open-mouth shape: the lower jaw drops and pulls back a little, the upper lip rises slightly.
    for (const FishFace& f : m_geo.faces) {
      if (!(f.flags & kFaceMouth)) continue;
      for (uint32_t i : f.v) {
        const FishVertex& v = m_geo.vertices[i];
        // Faces share vertices, so each index is entered once.
        if (std::any_of(m_geo.openMouth.begin(), m_geo.openMouth.end(),
                        [i](const auto& e) { return e.first == i; }))
          continue;
        // 0 at the back of the mouth and 1 at the nose, so the opening fades in without a step; s
        // = 0.9775 gives half the movement.
        const float k = Clamp01((v.p1 - kMouthStart) / (1.0f - kMouthStart));
        XVector3 p = v.position;
        if (i == m_noseTip) {
          p.y -= 0.5f * sh.mouthGape;
        } else if (p.y < sh.mouthY) {
          p.y -= sh.mouthGape * k;
          p.z -= sh.mouthGape * 0.5f * k;
        } else {
          p.y += sh.mouthGape * 0.25f * k;
        }
        m_geo.openMouth.push_back({i, p});
      }
    }
    // BuildFishMesh looks these entries up by binary search and needs them in index order.
    std::sort(m_geo.openMouth.begin(), m_geo.openMouth.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // Scale to the species length (nose to tail tip) and centre the box on z = 0.
    float minZ = 1e9f, maxZ = -1e9f;
    for (const FishVertex& v : m_geo.vertices) {
      minZ = std::min(minZ, v.position.z);
      maxZ = std::max(maxZ, v.position.z);
    }
    // With z running from -0.25 to 1, the scale is length / 1.25 and the shift -0.375, which puts
    // the nose at +length / 2 and the tail at -length / 2. Only z is shifted, and the scale is
    // uniform, so the normals stay valid.
    const float scale = sh.length / (maxZ - minZ);
    const float shift = -(maxZ + minZ) * 0.5f;
    m_geo.scale = scale;
    m_geo.shift = shift;
    auto place = [&](XVector3 p) { return XVector3{p.x * scale, p.y * scale, (p.z + shift) * scale}; };
    for (FishVertex& v : m_geo.vertices) v.position = place(v.position);
    // The open-mouth entries are full positions, not offsets, so they need the same transform as
    // the vertices.
    for (auto& e : m_geo.openMouth) e.second = place(e.second);

    // Texture coordinates: the side view for the body and the median fins, the strip for the rest.
    m_geo.minZ = m_geo.minY = 1e9f;
    m_geo.maxZ = m_geo.maxY = -1e9f;
    for (const FishVertex& v : m_geo.vertices) {
      // Paired fins and eyes have their own places in the strip and must not stretch the side
      // view's box.
      if (v.part == FishPart::Pectoral || v.part == FishPart::Pelvic || v.part == FishPart::Eye) continue;
      m_geo.minZ = std::min(m_geo.minZ, v.position.z);
      m_geo.maxZ = std::max(m_geo.maxZ, v.position.z);
      m_geo.minY = std::min(m_geo.minY, v.position.y);
      m_geo.maxY = std::max(m_geo.maxY, v.position.y);
    }
    // The 1 % margin keeps the outline away from the edge of the side view.
    const float padZ = (m_geo.maxZ - m_geo.minZ) * 0.01f, padY = (m_geo.maxY - m_geo.minY) * 0.01f;
    m_geo.minZ -= padZ;
    m_geo.maxZ += padZ;
    m_geo.minY -= padY;
    m_geo.maxY += padY;
    for (FishVertex& v : m_geo.vertices) {
      switch (v.part) {
        case FishPart::Eye:
          // In 256ths, the eye disc is centred at 16 with radius 14, the pectoral fin takes u 34
          // to 94 and the pelvic 98 to 158, so the three never overlap. Left and right fins share
          // the same patch.
          v.uv = {(16.0f + 14.0f * v.p1) / 256.0f, kSideViewV + (16.0f - 14.0f * v.p2) / 256.0f};
          break;
        case FishPart::Pectoral:
          v.uv = {(34.0f + 60.0f * v.p2) / 256.0f, kSideViewV + (3.0f + 26.0f * v.p1) / 256.0f};
          break;
        case FishPart::Pelvic:
          v.uv = {(98.0f + 60.0f * v.p2) / 256.0f, kSideViewV + (3.0f + 26.0f * v.p1) / 256.0f};
          break;
        default:
          // u runs from tail to nose and v from top to bottom, ending above kSideViewV where the
          // strip starts. Both sides of the body get the same coordinates.
          v.uv = {(v.position.z - m_geo.minZ) / (m_geo.maxZ - m_geo.minZ),
                  kSideViewV * (m_geo.maxY - v.position.y) / (m_geo.maxY - m_geo.minY)};
          break;
      }
    }
  }

  // Used both to flag mouth faces and to grade their movement; the two must agree, and the value
  // must stay below 1.
  static constexpr float kMouthStart = 0.955f;
  const FishShape& m_shape;
  CProfile m_profile;
  CFishGeometry m_geo;
  // Body vertex indices that BuildBody sets; Finish needs the two tips for their special normals
  // and for the mouth.
  uint32_t m_ringStart = 0, m_noseTip = 0, m_tailTip = 0;
};

}  // namespace

CFishGeometry BuildFishGeometry(const FishShape& shape) { return CBuilder(shape).Build(); }

XMeshData BuildFishMesh(const CFishGeometry& geo, int fishNumber) {
  XMeshData mesh;
  char name[32];
  XMaterial body;
  body.diffuse[0] = body.diffuse[1] = body.diffuse[2] = body.diffuse[3] = 1.0f;
  body.power = 12.0f;
  body.specular[0] = body.specular[1] = body.specular[2] = 0.25f;
  // The number is padded to four digits: fish 7 gives "0007-b.tga".
  std::snprintf(name, sizeof(name), "%04d-b.tga", fishNumber);
  body.textureFile = name;
  mesh.materials.push_back(body);
  for (int m = 0; m < 9; ++m) {
    XMaterial marker;
    std::snprintf(name, sizeof(name), "%04d%s.bmp", fishNumber, kMarkerFragments[m]);
    marker.textureFile = name;
    mesh.materials.push_back(marker);
  }

  // Copied one for one and before the markers, so the geometry's indices are valid in the mesh
  // unchanged.
  for (const FishVertex& v : geo.vertices) {
    mesh.positions.push_back(v.position);
    mesh.normals.push_back(v.normal);
    mesh.uvs.push_back(v.uv);
  }
  for (const FishFace& f : geo.faces) {
    mesh.faces.push_back({f.v[0], f.v[1], f.v[2]});
    mesh.faceMaterials.push_back(0);
  }

  // A marker is a copy of its faces on vertices of its own at the same positions; the deformers
  // find the body vertices under it by position. `moved` overrides positions (the open mouth).
  auto addMarker = [&](uint32_t material, auto selects, const std::vector<std::pair<uint32_t, XVector3>>* moved) {
    // Maps each source vertex to its copy, with UINT32_MAX for none yet. Copies are appended on
    // first use, so the same selection over the same faces gives the same vertex order.
    std::vector<uint32_t> copyOf(geo.vertices.size(), UINT32_MAX);
    for (const FishFace& f : geo.faces) {
      if (!selects(f)) continue;
      std::array<uint32_t, 3> face{};
      for (int c = 0; c < 3; ++c) {
        const uint32_t src = f.v[c];
        if (copyOf[src] == UINT32_MAX) {
          copyOf[src] = static_cast<uint32_t>(mesh.positions.size());
          XVector3 p = geo.vertices[src].position;
          if (moved) {
            auto it = std::lower_bound(moved->begin(), moved->end(), src,
                                       [](const auto& e, uint32_t key) { return e.first < key; });
            // Vertices without an entry keep their closed position.
            if (it != moved->end() && it->first == src) p = it->second;
          }
          mesh.positions.push_back(p);
          mesh.normals.push_back(geo.vertices[src].normal);
          mesh.uvs.push_back({0.5f, 0.5f});
        }
        face[c] = copyOf[src];
      }
      mesh.faces.push_back(face);
      mesh.faceMaterials.push_back(material);
    }
  };
  // Entry m belongs to material m + 1, in step with kMarkerFragments.
  const FishPart parts[] = {FishPart::Tail, FishPart::Dorsal, FishPart::Pectoral, FishPart::Eye,
                            FishPart::Anal, FishPart::Pelvic};
  for (uint32_t m = 0; m < 6; ++m)
    addMarker(m + 1, [&](const FishFace& f) { return f.part == parts[m]; }, nullptr);
  addMarker(7, [](const FishFace& f) { return (f.flags & kFaceGill) != 0; }, nullptr);
  // "-mo1" (open) and "-mo2" (closed) share one topology and vertex order, so the deformer's
  // pairing of their vertices by rank pairs each closed position with its own open position.
  addMarker(8, [](const FishFace& f) { return (f.flags & kFaceMouth) != 0; }, &geo.openMouth);
  addMarker(9, [](const FishFace& f) { return (f.flags & kFaceMouth) != 0; }, nullptr);
  return mesh;
}
