/*
 * Animates the fins, tail, sides, eyes and mouth of a fish by moving body vertices. Marker subsets
 * in the model show where each part lies; Setup finds the body vertices that coincide with the
 * markers and records their rest positions. Apply then computes new positions from those rest
 * values, so motion does not build up from step to step. CPartDeformerSet runs Setup once on a
 * model, and its clones carry the records along with their own animation state.
 */
#include "sim/PartDeformers.h"

#include <algorithm>
#include <cmath>

#include "mesh/MeshModelData.h"
#include "platform/Random.h"

namespace {

// Largest difference allowed on each axis, in model units, for a body vertex to count as lying on
// a marker.
constexpr float MATCH_TOLERANCE = 0.0001f;
// Fraction of the body's width that separates the two face groups in BuildBodyList.
constexpr float BODY_SORT_BAND = 0.2f;

bool Near(const Float3& a, const Float3& b)
{
  return std::fabs(a.x - b.x) < MATCH_TOLERANCE && std::fabs(a.y - b.y) < MATCH_TOLERANCE &&
         std::fabs(a.z - b.z) < MATCH_TOLERANCE;
}

// Sorting comes first because std::unique only drops neighbouring duplicates.
void SortUnique(std::vector<uint32_t>& v)
{
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

Vec3 ToVec(const Float3& f)
{
  return {f.x, f.y, f.z};
}

Float3 ToFloat3(const Vec3& v)
{
  return {v.x, v.y, v.z};
}

// The rest-plus-motion deformers that differ only in their motion.
class CWaveDeformer : public CPartDeformer {
public:
  enum Kind { Tail, Dorsal, Anal, Pelvic, Sides };
  CWaveDeformer(const char* fragment, Kind kind) : CPartDeformer(fragment), m_kind(kind) {}
  std::unique_ptr<CPartDeformer> Clone() const override { return std::make_unique<CWaveDeformer>(*this); }

  void Apply(std::vector<Float3>& positions, double time, float) override
  {
    const float t = static_cast<float>(time);
    const float h = Height(), l = Length();
    for (const CPartRecord& r : m_records) {
      // The caller's array may be shorter than the mesh the records were built from.
      if (r.index >= positions.size())
        continue;
      Float3 p = r.rest;
      float u, w;
      PartCoordinates(p, &u, &w);
      switch (m_kind) {
      case Tail: {
        // The u term delays the wave with height, so the tail ripples instead of moving as a
        // plate. With h = 2 the sideways shift g peaks at 0.2, which also pulls z back by 0.06 and
        // scales y by 0.98.
        const float g = 0.1f * h * std::sin(14.0f * t + 5.6548667f * u);
        p.x += g;
        p.z -= std::fabs(0.3f * g);
        p.y *= 1.0f - 0.1f * g;
        break;
      }
      case Dorsal:
        // The amplitude grows with the square root of w, so the front edge (w = 0) stays attached
        // while the rear swings by up to 0.04 l. The max keeps a negative w out of the square
        // root.
        p.x += l * std::sin(6.2831855f * (0.5f * u + w) + 10.0f * t) * std::sqrt(std::max(w, 0.0f)) * 0.04f;
        break;
      case Anal:
        // Here the amplitude grows linearly with w, again leaving the front edge still.
        p.x += std::sin(3.7699115f * (u + w) + 5.0f * t) * l * w * 0.04f;
        break;
      case Pelvic: {
        // Unlike the other waves, this amplitude of 0.2 w is in model units and does not scale
        // with the size of the part.
        const float s = std::sin(8.0f * t + 4.712389f * u) * 0.2f * w;
        p.x += s;
        p.y -= 0.4f * std::fabs(s);
        break;
      }
      case Sides: {
        // The offset of 0.8 favours outward movement: f runs from -0.03 h to 0.27 h, so the sides
        // bulge far more than they draw in.
        const float f = 0.15f * h * (std::sin(6.0f * t) + 0.8f);
        p.x += p.x > 0.0f ? f : -f;  // x exactly 0 counts as the left side
        p.z -= 0.2f * f;
        break;
      }
      }
      positions[r.index] = p;
    }
  }

private:
  Kind m_kind;
};

class CPectoralDeformer : public CPartDeformer {
public:
  CPectoralDeformer() : CPartDeformer("-pe") {}
  std::unique_ptr<CPartDeformer> Clone() const override { return std::make_unique<CPectoralDeformer>(*this); }

  void Setup(MeshModelData& model, const std::vector<uint32_t>& body) override
  {
    // The base Setup must run first, since it fills m_partIndices, which the root search reads.
    CPartDeformer::Setup(model, body);
    // The roots: the innermost marker vertex on each side.
    bool haveRight = false, haveLeft = false;
    for (uint32_t i : m_partIndices) {
      if (i >= model.mesh.positions.size())
        continue;
      const Float3 p = model.mesh.positions[i];
      if (p.x >= 0.0f && (!haveRight || p.x < m_right.x)) {
        m_right = p;
        haveRight = true;
      } else if (p.x < 0.0f && (!haveLeft || p.x > m_left.x)) {
        m_left = p;
        haveLeft = true;
      }
    }
  }

  void Apply(std::vector<Float3>& positions, double, float dt) override
  {
    // The phase is summed from dt rather than taken from the time, so Apply should run once per
    // step; a second call would advance the stroke again.
    m_phase += dt;
    for (const CPartRecord& r : m_records) {
      if (r.index >= positions.size())
        continue;
      float u, w;
      PartCoordinates(r.rest, &u, &w);
      const float s = 0.3f * u;
      const float q = s + m_phase;
      // f runs from -0.5 to 0.5 over each unit of phase. The cubic makes e zero at both ends and
      // 0.5 in the middle, so the wrap causes no jump. At u = 0 and phase 0.5, f is 0, e is 0.5
      // and the angle is 0.35 pi, or 63 degrees; at u = 1 the peak is 90 degrees.
      const float f = q - std::floor(q) - 0.5f;
      const float e = 0.5f - std::fabs(4.0f * f * f * f);
      float angle = e * (s + 0.7f) * 3.1415927f;
      const bool right = r.rest.x > 0.0f;
      if (!right)
        angle = -angle;
      const Float3 root = right ? m_right : m_left;
      const float x = r.rest.x - root.x, z = r.rest.z - root.z;
      const float c = std::cos(angle), sn = std::sin(angle);
      // A rotation about the vertical axis through the root, so y keeps its rest value.
      positions[r.index] = {x * c + z * sn + root.x, r.rest.y, z * c - x * sn + root.z};
    }
  }

private:
  float m_phase = 0.0f;
  Float3 m_right{0, 0, 0}, m_left{0, 0, 0};
};

class CEyeDeformer : public CPartDeformer {
public:
  CEyeDeformer() : CPartDeformer("-ey") {}
  std::unique_ptr<CPartDeformer> Clone() const override { return std::make_unique<CEyeDeformer>(*this); }

  void Setup(MeshModelData& model, const std::vector<uint32_t>& body) override
  {
    // Fills m_partIndices, whose vertices are averaged below into one pivot per eye.
    CPartDeformer::Setup(model, body);
    Vec3 right, left;
    int nr = 0, nl = 0;
    for (uint32_t i : m_partIndices) {
      if (i >= model.mesh.positions.size())
        continue;
      const Vec3 p = ToVec(model.mesh.positions[i]);
      if (p.x >= 0.0f) {
        right += p;
        ++nr;
      } else {
        left += p;
        ++nl;
      }
    }
    if (nr > 0)
      m_centre[1] = right / static_cast<float>(nr);
    if (nl > 0)
      m_centre[0] = left / static_cast<float>(nl);
  }

  void Apply(std::vector<Float3>& positions, double, float dt) override
  {
    // The chance of a new look scales with dt, so looks come at about the same rate whatever the
    // step length. Because nothing is written otherwise, the caller must keep the same positions
    // array between steps.
    if (RandUnit() >= dt)
      return;  // no new look: the eyes keep their last positions
    const float z = (2.0f * RandUnit() - 1.0f) * 100.0f;
    const float x = (2.0f * RandUnit() - 1.0f) * 100.0f;
    const float y = (2.0f * RandUnit() - 1.0f) * 100.0f;
    const Vec3 look{x, y, z};
    // The global scope is needed because the member Length(), the extent of the part, hides the
    // vector function.
    if (::Length(look) <= 0.001f)
      return;
    const Vec3 dir = look / ::Length(look);
    const Vec3 bases[2] = {{-1, 0, 0}, {1, 0, 0}};  // left, then right
    for (int eye = 0; eye < 2; ++eye) {
      const Vec3 axis = Cross(bases[eye], dir);
      // The clamp keeps rounding from pushing the dot product outside the domain of acos, which
      // would give NaN. Each eye turns from its outward direction toward the look by at most pi /
      // 8: for a look straight ahead the angle is 90 degrees and is cut to 22.5.
      const float angle = std::min(std::acos(std::clamp(Dot(dir, bases[eye]), -1.0f, 1.0f)), 0.3926991f);
      // A look along or directly against the outward direction has no usable axis, and dividing by
      // its length would fail, so the eye takes its rest pose.
      m_rotation[eye] = ::Length(axis) > 0.000001f ? Matrix4::RotationAxis(axis / ::Length(axis), angle)
                                                   : Matrix4::Identity();
    }
    for (const CPartRecord& r : m_records) {
      if (r.index >= positions.size())
        continue;
      const int eye = r.rest.x > 0.0f ? 1 : 0;
      positions[r.index] = ToFloat3(m_centre[eye] + TransformVector(ToVec(r.rest) - m_centre[eye], m_rotation[eye]));
    }
  }

private:
  Vec3 m_centre[2];      // left, right
  Matrix4 m_rotation[2];
};

class CMouthDeformer : public CPartDeformer {
public:
  CMouthDeformer() : CPartDeformer("-mo") {}
  std::unique_ptr<CPartDeformer> Clone() const override { return std::make_unique<CMouthDeformer>(*this); }

  // Replaces the base Setup because each record needs two shapes: the "-mo2" markers give the rest
  // position and the "-mo1" markers the open one.
  void Setup(MeshModelData& model, const std::vector<uint32_t>& body) override
  {
    m_records.clear();
    m_partIndices.clear();
    std::vector<uint32_t> open;
    CollectMarkers(model, "-mo2", m_partIndices);
    CollectMarkers(model, "-mo1", open);
    const auto& pos = model.mesh.positions;
    bool first = true;
    for (uint32_t i : m_partIndices) {
      if (i >= pos.size())
        continue;
      const Float3 p = pos[i];
      m_min = first ? p : Float3{std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
      m_max = first ? p : Float3{std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
      first = false;
    }
    // Paired by rank; a longer list's extra vertices have no partner and are left out.
    const size_t pairs = std::min(m_partIndices.size(), open.size());
    // Both lists are in ascending index order, so the mesh must store the two shapes' vertices in
    // matching order. Lists {10, 12, 15} and {40, 41} pair 10 with 40 and 12 with 41.
    for (size_t k = 0; k < pairs; ++k) {
      if (m_partIndices[k] >= pos.size() || open[k] >= pos.size())
        continue;
      const Float3 a = pos[m_partIndices[k]], b = pos[open[k]];
      for (uint32_t v : body)
        if (v < pos.size() && Near(pos[v], a))
          m_records.push_back({v, a, b});
    }
    // The mouth holds this random gape until its first cycle starts; each finished cycle then
    // leaves it closed.
    m_openness = RandUnit();
  }

  void Apply(std::vector<Float3>& positions, double t, float dt) override
  {
    if (m_idle) {
      // While idle, a new cycle starts with a chance proportional to dt. It falls through to the
      // block below, so the first frame is written in the same call.
      if (0.8f * dt > RandUnit()) {
        m_duration = RandUnit() + 0.8;
        m_start = t;
        m_progress = 0.0;
        m_idle = false;
      }
    }
    if (!m_idle) {
      m_progress = t - m_start;
      if (m_progress > m_duration) {
        // Clamping makes the last openness exactly 1, which Gape maps to fully closed even when
        // the step overshoots the end.
        m_progress = m_duration;
        m_idle = true;
      }
      // A quarter of the way through, openness 0.25 gives a gape of 0.5; halfway it gives 1, and
      // then the mouth closes again.
      m_openness = static_cast<float>(m_progress / m_duration);
    }
    const float k = Gape();
    for (const CPartRecord& r : m_records)
      if (r.index < positions.size())
        positions[r.index] = {r.rest.x + k * (r.open.x - r.rest.x), r.rest.y + k * (r.open.y - r.rest.y),
                              r.rest.z + k * (r.open.z - r.rest.z)};
  }

  // 0 closed, 1 at mid-gape.
  float Gape() const { return 1.0f - std::fabs(2.0f * m_openness - 1.0f); }

private:
  // Fraction of the open-and-close cycle completed, not the gape: 0 and 1 both mean closed.
  float m_openness = 0.0f;
  bool m_idle = true;
  double m_start = 0.0, m_progress = 0.0, m_duration = 1.0;
};

}  // namespace

// Returns the distinct vertex indices of the body subsets and, as a side effect, reorders the
// faces inside each subset in the model's index buffer. Without a bounding box the list is empty,
// so no deformer gets any records.
std::vector<uint32_t> BuildBodyList(MeshModelData& model)
{
  std::vector<uint32_t> list;
  MeshBox box;
  if (!model.BoundingBox(box))
    return list;
  const float maxX = box.max.x, band = BODY_SORT_BAND * (box.max.x - box.min.x);
  const auto& pos = model.mesh.positions;
  auto& idx = model.mesh.indices;
  for (size_t s : model.FindSubsets("-b", false)) {
    const AttributeRange& range = model.subsets[s].range;
    const size_t first = range.faceStart, count = range.faceCount;
    if ((first + count) * 3 > idx.size())
      continue;
    struct Face {
      uint32_t v[3];
      int group;
      float key;
    };
    std::vector<Face> faces(count);
    for (size_t f = 0; f < count; ++f) {
      Face& face = faces[f];
      float m = 0.0f;
      for (int k = 0; k < 3; ++k) {
        face.v[k] = idx[(first + f) * 3 + k];
        if (face.v[k] < pos.size())
          m = std::max(m, std::fabs(pos[face.v[k]].x));
      }
      // Faces near the mid-plane (max x - m >= band) come first, furthest out first; then the rest,
      // nearest first. As a key this is a consistent order, unlike the pairwise rule it reproduces.
      face.group = maxX - m >= band ? 0 : 1;
      face.key = face.group == 0 ? -m : m;
    }
    // A stable sort keeps faces with equal keys in their existing order.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
      return a.group != b.group ? a.group < b.group : a.key < b.key;
    });
    for (size_t f = 0; f < count; ++f)
      for (int k = 0; k < 3; ++k) {
        idx[(first + f) * 3 + k] = faces[f].v[k];
        list.push_back(faces[f].v[k]);
      }
  }
  SortUnique(list);
  return list;
}

// Appends to `out` and leaves it sorted without duplicates, an order the mouth's pairing relies
// on.
void CPartDeformer::CollectMarkers(MeshModelData& model, const char* fragment, std::vector<uint32_t>& out)
{
  const auto& idx = model.mesh.indices;
  for (size_t s : model.FindSubsets(fragment, false)) {
    CMeshSubset& subset = model.subsets[s];
    const size_t first = subset.range.faceStart * 3, end = first + subset.range.faceCount * 3;
    for (size_t i = first; i < end && i < idx.size(); ++i)
      out.push_back(idx[i]);
    subset.enabled = false;  // markers are never drawn
  }
  SortUnique(out);
}

void CPartDeformer::Setup(MeshModelData& model, const std::vector<uint32_t>& body)
{
  m_records.clear();
  m_partIndices.clear();
  CollectMarkers(model, m_fragment.c_str(), m_partIndices);
  const auto& pos = model.mesh.positions;
  bool first = true;
  for (uint32_t i : m_partIndices) {
    if (i >= pos.size())
      continue;
    const Float3 p = pos[i];
    m_min = first ? p : Float3{std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
    m_max = first ? p : Float3{std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
    first = false;
  }
  // Several body vertices can share a marker's place, as along a texture seam, and each gets a
  // record so that the surface does not tear. The rest position is the marker's own, which keeps
  // it within the part's bounds.
  for (uint32_t i : m_partIndices) {
    if (i >= pos.size())
      continue;
    for (uint32_t v : body)
      if (v < pos.size() && Near(pos[v], pos[i]))
        m_records.push_back({v, pos[i], pos[i]});
  }
}

// u rises from 0 at the lowest marker and w from 0 at the largest z toward the rear. With Height()
// and Length() both 2, a point 1 above the bottom and 1.5 behind the front gives u = 0.5 and w =
// 0.75. A flat part gives 0 instead of a division by zero.
void CPartDeformer::PartCoordinates(const Float3& p, float* u, float* w) const
{
  const float h = Height(), l = Length();
  *u = h > 0.0f ? (p.y - m_min.y) / h : 0.0f;
  *w = l > 0.0f ? (m_max.z - p.z) / l : 0.0f;
}

// The order matters: each deformer writes whole positions computed from rest, so where two parts
// share a vertex the later write replaces the earlier one.
std::vector<std::unique_ptr<CPartDeformer>> MakePartDeformers()
{
  std::vector<std::unique_ptr<CPartDeformer>> d;
  d.push_back(std::make_unique<CWaveDeformer>("-ta", CWaveDeformer::Tail));
  d.push_back(std::make_unique<CWaveDeformer>("-do", CWaveDeformer::Dorsal));
  d.push_back(std::make_unique<CPectoralDeformer>());
  d.push_back(std::make_unique<CEyeDeformer>());
  d.push_back(std::make_unique<CWaveDeformer>("-py", CWaveDeformer::Anal));
  d.push_back(std::make_unique<CWaveDeformer>("-ab", CWaveDeformer::Pelvic));
  d.push_back(std::make_unique<CWaveDeformer>("-si", CWaveDeformer::Sides));
  d.push_back(std::make_unique<CMouthDeformer>());
  return d;
}

void CPartDeformerSet::Setup(MeshModelData& model)
{
  // Built once and shared, so that every part is matched against the same body vertices.
  const std::vector<uint32_t> body = BuildBodyList(model);
  m_deformers = MakePartDeformers();
  for (auto& d : m_deformers)
    d->Setup(model, body);
}

// Copies the records without searching the mesh again. Each clone owns its fin phase, eye
// rotations and mouth cycle, starting from the values held at the time of copying.
CPartDeformerSet CPartDeformerSet::Clone() const
{
  CPartDeformerSet copy;
  for (const auto& d : m_deformers)
    copy.m_deformers.push_back(d->Clone());
  return copy;
}

// Vertices without a record are left as they are, so the array must already hold the rest
// positions.
void CPartDeformerSet::Apply(std::vector<Float3>& positions, double t, float dt)
{
  for (auto& d : m_deformers)
    d->Apply(positions, t, dt);
}
