// The fish world step at the population sizes of the goals, per fish-step: the whole step, the mesh
// deformation alone against a plain matrix-per-vertex loop over the same vertices, and the obstacle
// probes alone.
#include <benchmark/benchmark.h>

#include "SimBenchSupport.h"
#include "sim/MeshDeform.h"
#include "sim/SteerLibrary.h"

namespace {

void PerFish(benchmark::State& state, int n)
{
  state.counters["per_fish_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FishWorldStep(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  BenchFishWorld w(n);
  for (int i = 0; i < 30; ++i)
    w.Step();
  for (auto _ : state)
    w.Step();
  PerFish(state, n);
}
BENCHMARK(BM_FishWorldStep)->Arg(15)->Arg(60)->Arg(240)->Arg(960)->Unit(benchmark::kMicrosecond);

void BM_FishDeformation(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  BenchFishWorld w(n);
  for (int i = 0; i < 10; ++i)
    w.Step();
  for (auto _ : state)
    for (const auto& fish : w.world.FishList())
      fish->DeformMesh(true);
  PerFish(state, n);
  state.counters["vertices"] = static_cast<double>(w.model->mesh.positions.size());
}
BENCHMARK(BM_FishDeformation)->Arg(15)->Arg(240)->Unit(benchmark::kMicrosecond);

// The reference: every vertex's position and normal through one matrix, the same vertices and fish
// count, each fish writing its own arrays as the deformation does.
void BM_PlainMatrixPerVertex(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  auto model = BenchFishModel();
  const size_t count = model->mesh.positions.size();
  std::vector<std::vector<Float3>> dst(n, std::vector<Float3>(count)), dstN(n, std::vector<Float3>(count));
  Matrix4 m = Matrix4::RotationY(0.3f) * Matrix4::Translation({1, 2, 3});
  for (auto _ : state)
    for (int f = 0; f < n; ++f) {
      const Float3* p = model->mesh.positions.data();
      const Float3* q = model->mesh.normals.data();
      Float3* out = dst[f].data();
      Float3* outN = dstN[f].data();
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
      m.m[3][0] += 1e-6f;
    }
  PerFish(state, n);
}
BENCHMARK(BM_PlainMatrixPerVertex)->Arg(15)->Arg(240)->Unit(benchmark::kMicrosecond);

void BM_FishObstacleProbes(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  BenchFishWorld w(n);
  for (int i = 0; i < 10; ++i)
    w.Step();
  for (auto _ : state)
    for (const auto& fish : w.world.FishList()) {
      fish->ProbePhaseStep();
      benchmark::DoNotOptimize(SteerAvoidObstacles(*fish, w.world.Obstacles(), 1.0f / 60));
    }
  PerFish(state, n);
}
BENCHMARK(BM_FishObstacleProbes)->Arg(15)->Arg(240)->Unit(benchmark::kMicrosecond);

}  // namespace
