#pragma once
// A tank-sized scene for the benchmarks: a rippled floor mesh and a few rocks as obstacles.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "sim/AgentWorld.h"
#include "sim/Creature.h"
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
