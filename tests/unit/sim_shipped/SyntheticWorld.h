#pragma once
// A fish world that does not depend on the shipped art: a generated box tank with a block of rock and
// a generated fish (an elliptic body along z, head at +z) carrying marker triangles for the tail,
// dorsal and pectoral fins, the eyes and the mouth, so that the part deformers, the bend, the steering,
// the obstacle probes and the food all take part in a run.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mesh/MeshModelData.h"
#include "platform/Random.h"
#include "sim/FishWorld.h"
#include "sim/NamePool.h"
#include "sim/content/PartMotion.h"
#include "tests/unit/deformers/TestModel.h"

namespace synthetic {

constexpr int kRings = 13, kSides = 12;

// Ring k (0 = tail) and side s of the body.
inline uint32_t BodyVertex(int k, int s) { return static_cast<uint32_t>(k * kSides + (s % kSides)); }

inline MeshModelData FishModel()
{
  TestModel t;
  const int body = t.Material("0042-b.tga");
  const float pi = 3.14159265f;
  for (int k = 0; k < kRings; ++k) {
    const float z = -3.0f + 6.0f * static_cast<float>(k) / (kRings - 1);
    const float p = 0.15f + 0.85f * std::sin(pi * static_cast<float>(k) / (kRings - 1));
    for (int s = 0; s < kSides; ++s) {
      const float a = 2.0f * pi * static_cast<float>(s) / kSides;
      t.Vertex({0.5f * p * std::cos(a), 1.2f * p * std::sin(a), z});
    }
  }
  struct Quad {
    int k, s;
  };
  std::vector<Quad> quads;
  for (int k = 0; k + 1 < kRings; ++k)
    for (int s = 0; s < kSides; ++s) {
      quads.push_back({k, s});
      t.Triangle(body, BodyVertex(k, s), BodyVertex(k + 1, s), BodyVertex(k + 1, s + 1));
      t.Triangle(body, BodyVertex(k, s), BodyVertex(k + 1, s + 1), BodyVertex(k, s + 1));
    }
  // Markers lie on body quads (their corners coincide with body vertices), the open mouth below the
  // closed one.
  auto markQuad = [&](int material, int k, int s, Float3 offset = {0, 0, 0}) {
    t.MarkerOn(material, BodyVertex(k, s), BodyVertex(k + 1, s), BodyVertex(k + 1, s + 1), offset);
    t.MarkerOn(material, BodyVertex(k, s), BodyVertex(k + 1, s + 1), BodyVertex(k, s + 1), offset);
  };
  const int tail = t.Material("0042-ta.bmp"), dorsal = t.Material("0042-do.bmp"),
            pectoral = t.Material("0042-pe.bmp"), eye = t.Material("0042-ey.bmp"),
            closed = t.Material("0042-mo2.bmp"), open = t.Material("0042-mo1.bmp");
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < kSides; ++s)
      markQuad(tail, k, s);
  for (int k = 4; k < 8; ++k)
    markQuad(dorsal, k, 3);
  markQuad(pectoral, 7, 0);
  markQuad(pectoral, 7, 6);
  markQuad(eye, 10, 1);
  markQuad(eye, 10, 5);
  markQuad(closed, kRings - 2, 8);
  markQuad(open, kRings - 2, 8, {0, -0.15f, 0.05f});
  MeshModelData m = t.Build();
  // Normals of the ellipse, for the lit deformation.
  m.mesh.normals.resize(m.mesh.positions.size());
  for (size_t v = 0; v < m.mesh.positions.size(); ++v) {
    const Float3 q = m.mesh.positions[v];
    const float nx = q.x / 0.25f, ny = q.y / 1.44f, len = std::sqrt(nx * nx + ny * ny);
    m.mesh.normals[v] = len > 0 ? Float3{nx / len, ny / len, 0} : Float3{0, 0, 1};
  }
  return m;
}

// A box of rock: 8 corners, 12 triangles.
inline void AddBlock(CFishWorld& world, Vec3 lo, Vec3 hi)
{
  Vec3 v[8];
  for (int i = 0; i < 8; ++i)
    v[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  const uint16_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  world.AddObstacleMesh(v, 8, faces, 36);
}

struct World {
  double ms = 1000.0;
  CSimClock clock{[this] { return ms; }};
  CFishWorld world{clock};
  std::vector<std::shared_ptr<MeshModelData>> models;
  size_t partRecords = 0;

  explicit World(unsigned seed)
  {
    CNamePool::Instance().Reset();
    SeedRand(seed);
    world.SetBounds({{-40, -20, -25}, {40, 20, 25}});
    AddBlock(world, {-8, -20, -6}, {8, -6, 6});
    AddBlock(world, {-40, -20, -25}, {40, -18, 25});  // the floor
    // Two species of the same shape at two scales, one schooling.
    const char* atts[2] = {"7\n0.4\n0.6\n0.5\n1.0\n0.0\n0.0\n", "5\n0.5\n0.8\n0.4\n0.8\n2.0\n0.5\n"};
    const float scales[2] = {1.0f, 1.6f};
    for (int i = 0; i < 2; ++i) {
      auto model = std::make_shared<MeshModelData>(FishModel());
      for (Float3& p : model->mesh.positions)
        p = {p.x * scales[i], p.y * scales[i], p.z * scales[i]};
      CPartMotion parts(*model);
      for (int d = 0; d < CPartDeformerSet::COUNT; ++d)
        partRecords += parts.Set().At(d).Records().size();
      partRecords += parts.Set().mouth.MouthRecords().size();
      world.AddSpeciesFromModel(atts[i], std::strlen(atts[i]), model, 4201 + i, &parts);
      models.push_back(std::move(model));
    }
  }
  void Step()
  {
    ms += 1000.0 / 60;
    world.StepOnce();
  }
};

}  // namespace synthetic
