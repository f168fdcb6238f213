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
  // As the world steps: the agents' places gathered into the dense arrays, then every row.
  CAgentPlaces places;
  const auto& agents = w.world.Agents();
  places.Resize(agents.size());
  for (auto _ : state) {
    for (size_t k = 0; k < agents.size(); ++k)
      places.Set(k, *agents[k]);
    for (const auto& agent : agents)
      Perceive(*agent, agents, w.world.Perception(), &places);
  }
  state.counters["per_agent_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PerceptionOnly)->Arg(15)->Arg(60)->Arg(240)->Arg(960)->Unit(benchmark::kMicrosecond);

}  // namespace
