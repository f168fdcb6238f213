// The world step with the shipped tank and species (packages from the folder in LR_CONTENT_DIR, as
// the content generator writes them): all shipped species at their "Att.txt" counts, and the same
// species repeated up to 15, 60, 240 and 960 fish, per fish-step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "package/VmfPackage.h"
#include "platform/Random.h"
#include "sim/FishWorld.h"
#include "sim/content/SimContent.h"

namespace {

struct ShippedWorld {
  double ms = 1000.0;
  CSimClock clock{[this] { return ms; }};
  CFishWorld world{clock};
  bool ok = false;

  // target 0: every species once at its own count; otherwise species repeated until `target` fish.
  explicit ShippedWorld(int target)
  {
    const char* dir = std::getenv("LR_CONTENT_DIR");
    if (!dir)
      return;
    SeedRand(3);
    CVmfPackage tank;
    if (!tank.Open(std::string(dir) + "/Tank0000", 2) || !LoadTankEnvironment(tank, world))
      return;
    std::vector<std::string> species;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().stem().string().rfind("Fish", 0) == 0)
        species.push_back(e.path().stem().string());
    if (species.empty())
      return;
    for (size_t i = 0; target == 0 ? i < species.size() : static_cast<int>(world.FishList().size()) < target; ++i) {
      CVmfPackage package;
      const std::string& name = species[i % species.size()];
      if (package.Open(std::string(dir) + "/" + name, 2))
        AddSpeciesFromPackage(package, name, world);
    }
    while (target > 0 && static_cast<int>(world.FishList().size()) > target)
      world.RemoveOneFish(world.FishList().back()->species);
    ok = !world.FishList().empty();
  }
  void Step()
  {
    ms += 1000.0 / 60;
    world.StepOnce();
  }
};

void BM_ShippedWorldStep(benchmark::State& state)
{
  ShippedWorld w(static_cast<int>(state.range(0)));
  if (!w.ok) {
    state.SkipWithError("set LR_CONTENT_DIR to a folder of generated packages");
    return;
  }
  for (int i = 0; i < 30; ++i)
    w.Step();
  for (auto _ : state)
    w.Step();
  const double n = static_cast<double>(w.world.FishList().size());
  state.counters["fish"] = n;
  state.counters["per_fish_step"] =
      benchmark::Counter(state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 0 = the shipped species at their own counts.
BENCHMARK(BM_ShippedWorldStep)->Arg(0)->Arg(15)->Arg(60)->Arg(240)->Arg(960)->Unit(benchmark::kMicrosecond);

}  // namespace
