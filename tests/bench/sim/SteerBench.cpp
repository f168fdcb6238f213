// The simulation step of a tank of creatures, per agent-step, at the population sizes of the goals.
#include <benchmark/benchmark.h>

#include "SimBenchSupport.h"

namespace {

void BM_SteeringStep(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  BenchWorld w(n);
  for (int i = 0; i < 30; ++i)  // settle past the first steps
    w.Step();
  for (auto _ : state)
    w.Step();
  // Seconds per agent-step (shown in the time unit of the counter).
  state.counters["per_agent_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SteeringStep)->Arg(15)->Arg(60)->Arg(240)->Arg(960)->Unit(benchmark::kMicrosecond);

void BM_PerceptionOnly(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  BenchWorld w(n);
  for (auto _ : state)
    for (const auto& agent : w.world.Agents())
      Perceive(*agent, w.world.Agents(), w.world.Perception());
  state.counters["per_agent_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PerceptionOnly)->Arg(15)->Arg(60)->Arg(240)->Arg(960)->Unit(benchmark::kMicrosecond);

}  // namespace
