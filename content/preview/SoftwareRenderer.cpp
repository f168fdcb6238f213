/*
 * Rasterises triangles into an enlarged colour buffer and averages it down to the output picture.
 * Draw projects the vertices with the camera from LookAt, lights them with the values from
 * SetLight, and sends the triangles to DrawTriangle twice, first for opaque and then for
 * translucent pixels. Camera and light therefore have to be set before the Draw they are meant
 * for. The colour and depth buffers persist between Draw calls, so several meshes can share one
 * scene until Clear resets both.
 */
#include "content/preview/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

RenderVec3 Sub(RenderVec3 a, RenderVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(RenderVec3 a, RenderVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RenderVec3 Cross(RenderVec3 a, RenderVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector of almost no length becomes +z instead of dividing by zero, so a vertex with a zero
// normal still gets a defined light value.
RenderVec3 Normalize(RenderVec3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 1e-12f ? RenderVec3{a.x / l, a.y / l, a.z / l} : RenderVec3{0, 0, 1};
}
float Channel(uint32_t c, int shift) { return static_cast<float>((c >> shift) & 255) / 255.0f; }
// Vertices at this view depth or nearer are marked invalid, which keeps z positive and 1/z below
// 20.
constexpr float kNear = 0.05f;

}  // namespace

// A quarter turn takes (1, 0, 0) to (0, 0, -1).
RenderTransform RenderTransform::RotationY(float angle) {
  RenderTransform t;
  const float c = std::cos(angle), s = std::sin(angle);
  // Row-vector rotation about y: x' = x c + z s, z' = -x s + z c.
  t.rows[0][0] = c, t.rows[0][2] = -s;
  t.rows[2][0] = s, t.rows[2][2] = c;
  return t;
}

RenderTransform RenderTransform::Translation(float x, float y, float z) {
  RenderTransform t;
  t.rows[3][0] = x, t.rows[3][1] = y, t.rows[3][2] = z;
  return t;
}

// Multiplies in row-vector order, so the order of the calls matters. Moving by (1, 0, 0) and then
// turning a quarter about y puts the origin at (0, 0, -1); turning first leaves it at (1, 0, 0).
// Row 3 is a position, so it alone also picks up the translation of `next`.
RenderTransform RenderTransform::Then(const RenderTransform& next) const {
  RenderTransform r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      float v = i == 3 ? next.rows[3][j] : 0.0f;
      for (int k = 0; k < 3; ++k) v += rows[i][k] * next.rows[k][j];
      r.rows[i][j] = v;
    }
  return r;
}

RenderVec3 RenderTransform::Point(RenderVec3 p) const {
  RenderVec3 d = Direction(p);
  return {d.x + rows[3][0], d.y + rows[3][1], d.z + rows[3][2]};
}

// Leaves out the translation, as normals need. Normals stay perpendicular to their surface under
// rotation and uniform scale, but not under uneven scale.
RenderVec3 RenderTransform::Direction(RenderVec3 p) const {
  return {p.x * rows[0][0] + p.y * rows[1][0] + p.z * rows[2][0], p.x * rows[0][1] + p.y * rows[1][1] + p.z * rows[2][1],
          p.x * rows[0][2] + p.y * rows[1][2] + p.z * rows[2][2]};
}

CSoftwareRenderer::CSoftwareRenderer(int width, int height, int supersample)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_scale(std::max(1, supersample)) {
  m_w = m_width * m_scale;
  m_h = m_height * m_scale;
  m_colour.assign(static_cast<size_t>(m_w) * m_h, 0xff000000u);
  m_depth.assign(static_cast<size_t>(m_w) * m_h, 0.0f);
}

void CSoftwareRenderer::Clear(uint32_t top, uint32_t bottom) {
  for (int y = 0; y < m_h; ++y) {
    const float t = m_h > 1 ? static_cast<float>(y) / (m_h - 1) : 0.0f;
    const uint32_t c = content::Mix(top, bottom, t) | 0xff000000u;
    std::fill(m_colour.begin() + static_cast<size_t>(y) * m_w, m_colour.begin() + static_cast<size_t>(y + 1) * m_w, c);
  }
  // Depth holds 1/z, so 0 stands for infinitely far and any valid vertex depth is nearer.
  std::fill(m_depth.begin(), m_depth.end(), 0.0f);
}

// `up` must not be parallel to the view direction, or the cross product vanishes and gives no
// usable right axis.
void CSoftwareRenderer::LookAt(RenderVec3 eye, RenderVec3 target, RenderVec3 up, float fovY) {
  m_eye = eye;
  m_forward = Normalize(Sub(target, eye));
  // Screen x to the right of the view with y up (left-handed, as the program's camera).
  m_right = Normalize(Cross(up, m_forward));
  m_up = Cross(m_forward, m_right);
  // Focal length in internal pixels: a point at depth z and height z * tan(fovY / 2) lands m_h / 2
  // from the centre. Both axes use it, so pixels stay square.
  m_focal = 0.5f * m_h / std::tan(fovY * 0.5f);
}

void CSoftwareRenderer::SetLight(RenderVec3 direction, uint32_t diffuse, uint32_t ambient) {
  m_lightDir = Normalize(direction);
  for (int i = 0; i < 3; ++i) {
    // Shifts 16, 8 and 0 store red, green and blue at indices 0 to 2, the order DrawTriangle
    // reads.
    m_diffuse[i] = Channel(diffuse, 16 - 8 * i);
    m_ambient[i] = Channel(ambient, 16 - 8 * i);
  }
}

// Needs a non-empty texture, which DrawTriangle checks before calling.
uint32_t CSoftwareRenderer::SampleTexture(const RenderMesh& mesh, float u, float v) const {
  const content::CImage& tex = *mesh.texture;
  // The half-texel shift puts whole numbers at texel centres: with width 4, u = 0.5 gives x = 1.5,
  // an equal blend of texels 1 and 2.
  float x = u * tex.Width() - 0.5f, y = v * tex.Height() - 0.5f;
  if (!mesh.wrapTexture) {
    x = std::clamp(x, 0.0f, static_cast<float>(tex.Width() - 1));
    y = std::clamp(y, 0.0f, static_cast<float>(tex.Height() - 1));
  }
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) {
    if (mesh.wrapTexture) return tex.GetWrapped(px, py);
    // At the last column x0 + 1 equals the width, so the neighbour has to be clamped as well.
    return tex.Get(std::clamp(px, 0, tex.Width() - 1), std::clamp(py, 0, tex.Height() - 1));
  };
  const uint32_t c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float top = Channel(c00, shift) * (1 - fx) + Channel(c10, shift) * fx;
    const float bottom = Channel(c01, shift) * (1 - fx) + Channel(c11, shift) * fx;
    const float value = top * (1 - fy) + bottom * fy;
    out |= static_cast<uint32_t>(value * 255.0f + 0.5f) << shift;
  }
  return out;
}

void CSoftwareRenderer::Draw(const RenderMesh& mesh, const RenderTransform& world) {
  std::vector<Projected> projected(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const RenderVertex& v = mesh.vertices[i];
    const RenderVec3 p = Sub(world.Point(v.position), m_eye);
    const RenderVec3 n = Normalize(world.Direction(v.normal));
    const float z = Dot(p, m_forward);
    Projected& out = projected[i];
    out.valid = z > kNear;
    if (!out.valid) continue;
    // 1/z, u/z and v/z vary linearly across the screen while z, u and v do not, so these are what
    // DrawTriangle interpolates.
    out.invZ = 1.0f / z;
    out.sx = m_w * 0.5f + Dot(p, m_right) * m_focal * out.invZ;
    // Subtracted because picture rows count downwards while m_up points up.
    out.sy = m_h * 0.5f - Dot(p, m_up) * m_focal * out.invZ;
    out.uOverZ = v.u * out.invZ;
    out.vOverZ = v.v * out.invZ;
    // The light direction points away from the light, hence the minus sign; surfaces turned away
    // get 0 and keep just the ambient part.
    out.light = std::max(0.0f, -Dot(n, m_lightDir));
  }
  // The opaque pass covers the whole mesh first, so translucent pixels are tested against its
  // complete depth and blend over its final colours, whatever the triangle order.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
      if (a >= projected.size() || b >= projected.size() || c >= projected.size()) continue;
      // Triangles are not clipped at the near plane: one invalid corner drops the whole triangle.
      if (!projected[a].valid || !projected[b].valid || !projected[c].valid) continue;
      DrawTriangle(projected[a], projected[b], projected[c], mesh, pass == 0);
    }
}

void CSoftwareRenderer::DrawTriangle(const Projected& a, const Projected& b, const Projected& c, const RenderMesh& mesh,
                                     bool opaquePass) {
  // Twice the signed area. Dividing by it makes the weights positive inside for either winding, so
  // both sides of a face are drawn.
  const float area = (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy);
  if (std::fabs(area) < 1e-8f) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.sx, b.sx, c.sx}))));
  const int x1 = std::min(m_w - 1, static_cast<int>(std::ceil(std::max({a.sx, b.sx, c.sx}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.sy, b.sy, c.sy}))));
  const int y1 = std::min(m_h - 1, static_cast<int>(std::ceil(std::max({a.sy, b.sy, c.sy}))));
  const float tint[4] = {Channel(mesh.colour, 16), Channel(mesh.colour, 8), Channel(mesh.colour, 0), Channel(mesh.colour, 24)};
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Weights at the pixel centre. For a (0, 0), b (4, 0), c (0, 4), area is 16 and pixel (1, 1)
      // has its centre at (1.5, 1.5): wa = (6.25 - 2.25) / 16 = 0.25, wb = 0.375, wc = 0.375.
      const float wa = ((b.sx - px) * (c.sy - py) - (c.sx - px) * (b.sy - py)) / area;
      const float wb = ((c.sx - px) * (a.sy - py) - (a.sx - px) * (c.sy - py)) / area;
      const float wc = 1.0f - wa - wb;
      if (wa < 0 || wb < 0 || wc < 0) continue;
      const float invZ = wa * a.invZ + wb * b.invZ + wc * c.invZ;
      const size_t index = static_cast<size_t>(y) * m_w + x;
      // Larger 1/z is nearer; at equal depth the opaque pixel already there stays.
      if (invZ <= m_depth[index]) continue;
      float r = tint[0], g = tint[1], bl = tint[2], alpha = tint[3];
      if (mesh.texture && !mesh.texture->Empty()) {
        // Dividing by the interpolated 1/z restores perspective. Halfway between z = 1, u = 0 and
        // z = 3, u = 1 this gives (1/6) / (2/3) = 0.25, not 0.5.
        const float u = (wa * a.uOverZ + wb * b.uOverZ + wc * c.uOverZ) / invZ;
        const float v = (wa * a.vOverZ + wb * b.vOverZ + wc * c.vOverZ) / invZ;
        const uint32_t texel = SampleTexture(mesh, u, v);
        r *= Channel(texel, 16), g *= Channel(texel, 8), bl *= Channel(texel, 0), alpha *= Channel(texel, 24);
      }
      if (alpha < 8.0f / 255.0f) continue;  // the program's alpha test
      const bool opaque = alpha >= 250.0f / 255.0f;
      // The choice is made per pixel, so one triangle can have solid parts drawn in the first pass
      // and soft edges in the second.
      if (opaque != opaquePass) continue;
      const float light = wa * a.light + wb * b.light + wc * c.light;
      const float lr = std::min(1.0f, m_ambient[0] + m_diffuse[0] * light);
      const float lg = std::min(1.0f, m_ambient[1] + m_diffuse[1] * light);
      const float lb = std::min(1.0f, m_ambient[2] + m_diffuse[2] * light);
      r *= lr, g *= lg, bl *= lb;
      uint32_t& dst = m_colour[index];
      if (opaque) {
        // Translucent pixels leave the depth alone, so they do not hide translucent surfaces drawn
        // after them.
        m_depth[index] = invZ;
      } else {
        r = r * alpha + Channel(dst, 16) * (1 - alpha);
        g = g * alpha + Channel(dst, 8) * (1 - alpha);
        bl = bl * alpha + Channel(dst, 0) * (1 - alpha);
      }
      dst = content::Rgb(static_cast<int>(std::min(1.0f, r) * 255.0f + 0.5f), static_cast<int>(std::min(1.0f, g) * 255.0f + 0.5f),
                         static_cast<int>(std::min(1.0f, bl) * 255.0f + 0.5f));
    }
}

content::CImage CSoftwareRenderer::Resolve() const {
  content::CImage out(m_width, m_height, 0xff000000u);
  const int n = m_scale * m_scale;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      int r = 0, g = 0, b = 0;
      for (int sy = 0; sy < m_scale; ++sy)
        for (int sx = 0; sx < m_scale; ++sx) {
          const uint32_t c = m_colour[static_cast<size_t>(y * m_scale + sy) * m_w + x * m_scale + sx];
          r += content::RedOf(c), g += content::GreenOf(c), b += content::BlueOf(c);
        }
      // Adding n / 2 rounds to nearest: at scale 3 a sum of 1004 gives 1008 / 9 = 112, where plain
      // division gives 111.
      out.Set(x, y, content::Rgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
    }
  return out;
}
