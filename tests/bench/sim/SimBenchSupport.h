#pragma once
// A tank-sized scene for the benchmarks: a rippled floor mesh and a few rocks as obstacles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "mesh/MeshModelData.h"
#include "sim/AgentWorld.h"
#include "sim/Creature.h"
#include "sim/FishWorld.h"
#include "sim/MeshShape.h"

struct BenchTank {
  static constexpr float kWidth = 400, kHeight = 200, kDepth = 200;
  std::vector<Vec3> positions;
  std::vector<uint16_t> indices;
  std::shared_ptr<CMeshShape> mesh;

  // A floor grid of cells x cells quads plus pyramids standing on it; about 2 x cells^2 + 4 x rocks
  // triangles.
  explicit BenchTank(int cells = 30, int rocks = 12)
  {
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) {
        const float x = -kWidth / 2 + kWidth * i / cells, z = -kDepth / 2 + kDepth * j / cells;
        positions.push_back({x, 5 + 4 * std::sin(x * 0.05f) * std::cos(z * 0.07f), z});
      }
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        const uint16_t a = static_cast<uint16_t>(j * (cells + 1) + i), b = a + 1,
                       c = static_cast<uint16_t>(a + cells + 1), d = c + 1;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    SeedRand(11);
    for (int r = 0; r < rocks; ++r) {
      const float x = (RandUnit() - 0.5f) * kWidth * 0.8f, z = (RandUnit() - 0.5f) * kDepth * 0.8f;
      const float s = 10 + 20 * RandUnit();
      const uint16_t base = static_cast<uint16_t>(positions.size());
      positions.push_back({x, 5 + s * 2, z});
      positions.push_back({x - s, 5, z - s});
      positions.push_back({x + s, 5, z - s});
      positions.push_back({x + s, 5, z + s});
      positions.push_back({x - s, 5, z + s});
      const uint16_t t = base;
      indices.insert(indices.end(), {t, static_cast<uint16_t>(t + 1), static_cast<uint16_t>(t + 2), t,
                                     static_cast<uint16_t>(t + 2), static_cast<uint16_t>(t + 3), t,
                                     static_cast<uint16_t>(t + 3), static_cast<uint16_t>(t + 4), t,
                                     static_cast<uint16_t>(t + 4), static_cast<uint16_t>(t + 1)});
    }
    mesh = std::make_shared<CMeshShape>(positions.data(), indices.data(), static_cast<int>(indices.size() / 3));
  }

  CBounds Bounds() const { return {{-kWidth / 2, 0, -kDepth / 2}, {kWidth / 2, kHeight, kDepth / 2}}; }
};

struct BenchWorld {
  double ms = 1000.0;
  CSimClock clock{[this] { return ms; }};
  BenchTank tank;
  CAgentWorld world{clock};

  explicit BenchWorld(int agents)
  {
    world.SetBounds(tank.Bounds());
    world.AddObstacle(std::make_shared<CCollider>(tank.mesh, nullptr));
    SeedRand(5);
    const CBounds b = tank.Bounds();
    for (int i = 0; i < agents; ++i) {
      auto c = std::make_shared<CCreature>();
      c->SetBodyBox(CBox3{{0, 0, 0}, {2, 3, 8}});
      world.AddAgent(c);
      const float a = 6.2831853f * RandUnit();
      const Vec3 p{b.min.x + (0.5f + 0.36f * (2 * RandUnit() - 1)) * (b.max.x - b.min.x),
                   b.min.y + (0.3f + 0.7f * RandUnit()) * (b.max.y - b.min.y),
                   b.min.z + (0.1f + 0.8f * RandUnit()) * (b.max.z - b.min.z)};
      c->Place(p, {0, 1, 0}, {std::cos(a), 0, std::sin(a)});
    }
  }

  void Step()
  {
    ms += 1000.0 / 60;
    world.StepOnce();
  }
};

// The plain reference loop for the deformation: positions and normals through one matrix.
inline void PlainMatrixLoop(const Float3* __restrict p, const Float3* __restrict q, size_t count, const Matrix4& m,
                            Float3* __restrict out, Float3* __restrict outN)
{
  const float(*a)[4] = m.m;
  for (size_t i = 0; i < count; ++i) {
    out[i] = {p[i].x * a[0][0] + p[i].y * a[1][0] + p[i].z * a[2][0] + a[3][0],
              p[i].x * a[0][1] + p[i].y * a[1][1] + p[i].z * a[2][1] + a[3][1],
              p[i].x * a[0][2] + p[i].y * a[1][2] + p[i].z * a[2][2] + a[3][2]};
    outN[i] = {q[i].x * a[0][0] + q[i].y * a[1][0] + q[i].z * a[2][0],
               q[i].x * a[0][1] + q[i].y * a[1][1] + q[i].z * a[2][1],
               q[i].x * a[0][2] + q[i].y * a[1][2] + q[i].z * a[2][2]};
  }
  benchmark::DoNotOptimize(out);
  benchmark::DoNotOptimize(outN);
  benchmark::ClobberMemory();
}

// A fish-shaped model: rings of vertices along z (about 24 x rings vertices) with outward normals.
inline std::shared_ptr<MeshModelData> BenchFishModel(int rings = 40)
{
  auto model = std::make_shared<MeshModelData>();
  const int around = 24;
  for (int r = 0; r < rings; ++r) {
    const float z = -10.0f + 20.0f * r / (rings - 1);
    const float radius = 3.0f * std::sin(3.1415926f * (r + 0.5f) / rings);
    for (int a = 0; a < around; ++a) {
      const float t = 6.2831853f * a / around;
      model->mesh.positions.push_back({radius * 0.5f * std::cos(t), radius * std::sin(t), z});
      model->mesh.normals.push_back({std::cos(t), std::sin(t), 0});
    }
  }
  for (int r = 0; r + 1 < rings; ++r)
    for (int a = 0; a < around; ++a) {
      const uint32_t p = r * around + a, q = r * around + (a + 1) % around;
      model->mesh.indices.insert(model->mesh.indices.end(), {p, p + around, q, q, p + around, q + around});
      model->mesh.attributes.insert(model->mesh.attributes.end(), {0, 0});
    }
  return model;
}

// What a drawn frame adds to the step: every fish bent into a vertex buffer of its species' size (here
// one scratch buffer with the drawn layout: position, normal, three texture pairs), its normals too
// when the lighting flag is on (the work the step itself did before the bend moved to the drawing).
inline void BendAsDrawn(const CFishWorld& world, std::vector<uint8_t>& scratch)
{
  constexpr size_t kStride = 48, kNormalAt = 12;
  for (const auto& fish : world.FishList()) {
    const size_t n = fish->Model() ? fish->Model()->mesh.positions.size() : 0;
    if (scratch.size() < n * kStride)
      scratch.resize(n * kStride);
    fish->WriteBentVertices(scratch.data(), kStride, kNormalAt, world.lighting);
  }
}

// A fish world over the bench tank with `count` fish of the bench model.
struct BenchFishWorld {
  double ms = 1000.0;
  CSimClock clock{[this] { return ms; }};
  BenchTank tank;
  CFishWorld world{clock};
  std::shared_ptr<MeshModelData> model = BenchFishModel();

  explicit BenchFishWorld(int count)
  {
    world.SetBounds(tank.Bounds());
    world.AddObstacleMesh(tank.positions.data(), static_cast<int>(tank.positions.size()), tank.indices.data(),
                          static_cast<int>(tank.indices.size()));
    SeedRand(9);
    const char att[] = "1\n0.4\n0.4\n0.6\n1.0\n0.0\n0.0\n";
    // One model per species as in the program (five species).
    std::shared_ptr<MeshModelData> models[5];
    for (auto& m : models)
      m = std::make_shared<MeshModelData>(*model);
    for (int i = 0; i < count; ++i)
      world.AddSpeciesFromModel(att, sizeof att - 1, models[i % 5], 1000 + i % 5);
  }

  std::vector<uint8_t> drawn;

  // The world step and the bend of a drawn frame.
  void Step()
  {
    ms += 1000.0 / 60;
    world.StepOnce();
    BendAsDrawn(world, drawn);
  }
};
