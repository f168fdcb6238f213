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
  state.counters["runs"] = static_cast<double>(w.world.FishList().front()->DeformSet()->runs.size());
}
BENCHMARK(BM_FishDeformation)->Arg(15)->Arg(240)->Unit(benchmark::kMicrosecond);

// The reference: every vertex's position and normal through one matrix, over the same data as the
// deformation reads and writes: each fish's own source positions, the model's shared normals, each
// fish's own destination arrays.
void BM_PlainMatrixPerVertex(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  auto model = BenchFishModel();
  const size_t count = model->mesh.positions.size();
  std::vector<std::vector<Float3>> src(n, model->mesh.positions), dst(n, std::vector<Float3>(count)),
      dstN(n, std::vector<Float3>(count));
  Matrix4 m = Matrix4::RotationY(0.3f) * Matrix4::Translation({1, 2, 3});
  for (auto _ : state)
    for (int f = 0; f < n; ++f) {
      PlainMatrixLoop(src[f].data(), model->mesh.normals.data(), count, m, dst[f].data(), dstN[f].data());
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
