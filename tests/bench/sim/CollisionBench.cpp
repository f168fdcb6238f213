// Collision query costs on a tank-sized obstacle mesh.
#include <benchmark/benchmark.h>

#include "SimBenchSupport.h"
#include "sim/Gjk.h"

namespace {

// The 256 probe poses are built before the timed loop, which covers only making the collider and
// its Contact query.
void BM_ProbeContactAgainstTank(benchmark::State& state)
{
  BenchTank tank;
  CCollider obstacle(tank.mesh, nullptr);
  // Has to follow the tank, whose constructor seeds the same generator with 11.
  SeedRand(1);
  std::vector<Matrix4> frames;
  for (int i = 0; i < 256; ++i) {
    const float a = 6.2831853f * RandUnit();
    // Keeps the probes over the 400 x 200 floor, at heights 2 to 42 against ripples between 1 and
    // 9.
    const Vec3 p{(RandUnit() - 0.5f) * 380, 2 + 40 * RandUnit(), (RandUnit() - 0.5f) * 180};
    const Vec3 f{std::cos(a), -0.2f, std::sin(a)};
    // Removing the part along fw from the y axis leaves up at right angles to fw; f is never
    // vertical, so the remainder is not zero.
    const Vec3 fw = NormalisedAbove(f, 0), up = NormalisedAbove(Vec3{0, 1, 0} - fw * fw.y, 0);
    frames.push_back(Matrix4::FromRows(Cross(up, fw), up, fw, p));
  }
  auto box = std::make_shared<CForwardBox>(Vec3{2, 2, 6});
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    CCollider probe(box, &frames[i++ & 255]);
    Vec3 n, p;
    hits += Contact(probe, obstacle, &n, &p);
  }
  state.counters["hit_rate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProbeContactAgainstTank);

void BM_SensorSegmentAgainstTank(benchmark::State& state)
{
  BenchTank tank;
  CCollider obstacle(tank.mesh, nullptr);
  Vec3 ends[2];
  const uint16_t idx[2] = {0, 1};
  const Matrix4 identity;
  CCollider segment(std::make_shared<CPolytope>(ends, static_cast<int>(sizeof(Vec3)), idx, 2), &identity);
  SeedRand(2);
  std::vector<Vec3> starts;
  for (int i = 0; i < 256; ++i)
    starts.push_back({(RandUnit() - 0.5f) * 380, 10 + 150 * RandUnit(), (RandUnit() - 0.5f) * 180});
  size_t i = 0;
  for (auto _ : state) {
    ends[0] = starts[i++ & 255];
    // Starts are 10 to 160 high, so the ends, at -990 to -840, lie below the floor.
    ends[1] = ends[0] - Vec3{0, 1000, 0};
    Vec3 a, b;
    benchmark::DoNotOptimize(CommonPoint(segment, obstacle, &a, &b));
  }
}
BENCHMARK(BM_SensorSegmentAgainstTank);

void BM_GjkBoxTriangle(benchmark::State& state)
{
  const Vec3 tri[3] = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
  const uint16_t idx[3] = {0, 1, 2};
  const CPolytope triangle(tri, static_cast<int>(sizeof(Vec3)), idx, 3);
  const CCentredBox box({1, 1, 1});
  Matrix4 near = Matrix4::Translation({0.5f, 0.8f, 0.2f});
  for (auto _ : state) {
    // Set anew in each pass so that every query begins from the same vector, whatever the call
    // leaves in it.
    Vec3 v(1, 0, 0);
    benchmark::DoNotOptimize(GjkIntersect(triangle, nullptr, box, &near, v));
  }
}
BENCHMARK(BM_GjkBoxTriangle);

}  // namespace
