// The world step with the shipped tank and species (packages from the folder in LR_CONTENT_DIR, as
// the content generator writes them): the default population (the settings' default fish slots, each
// slot adding its species' "Att.txt" count, as the aquarium fills its tank), and the shipped species
// repeated up to 15, 60, 240 and 960 fish, per fish-step (the step and the bend a drawn frame gives it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "package/VmfPackage.h"
#include "platform/Random.h"
#include "sim/FishWorld.h"
#include "sim/content/SimContent.h"
#include "SimBenchSupport.h"

namespace {

struct ShippedWorld {
  double ms = 1000.0;
  CSimClock clock{[this] { return ms; }};
  CFishWorld world{clock};
  bool ok = false;
  int missingSlots = 0;

  // The default fish slots of the settings (the empty ones left out).
  static constexpr int kDefaultSlots[] = {1043, 1043, 1052, 1052, 1151, 1151, 7001};

  // target 0: the default slots; otherwise the species of the folder repeated until `target` fish.
  explicit ShippedWorld(int target)
  {
    const char* dir = std::getenv("LR_CONTENT_DIR");
    if (!dir)
      return;
    SeedRand(3);
    CVmfPackage tank;
    if (!tank.Open(std::string(dir) + "/Tank0000", 2) || !LoadTankEnvironment(tank, world))
      return;
    if (target == 0) {
      for (int slot : kDefaultSlots) {
        char name[16];
        std::snprintf(name, sizeof name, "Fish%04d", slot);
        CVmfPackage package;
        if (!package.Open(std::string(dir) + "/" + name, 2) || AddSpeciesFromPackage(package, name, world) == 0)
          ++missingSlots;
      }
      ok = !world.FishList().empty();
      return;
    }
    std::vector<std::string> species;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().stem().string().rfind("Fish", 0) == 0)
        species.push_back(e.path().stem().string());
    if (species.empty())
      return;
    for (size_t i = 0; static_cast<int>(world.FishList().size()) < target; ++i) {
      CVmfPackage package;
      const std::string& name = species[i % species.size()];
      if (package.Open(std::string(dir) + "/" + name, 2))
        AddSpeciesFromPackage(package, name, world);
    }
    while (target > 0 && static_cast<int>(world.FishList().size()) > target)
      world.RemoveOneFish(world.FishList().back()->species);
    ok = !world.FishList().empty();
  }
  std::vector<uint8_t> drawn;

  // The world step and the bend of a drawn frame (the fish are bent when they are drawn).
  void Step()
  {
    ms += 1000.0 / 60;
    world.StepOnce();
    BendAsDrawn(world, drawn);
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
  if (state.range(0) == 0)
    state.counters["missing_slots"] = w.missingSlots;
  state.counters["per_fish_step"] =
      benchmark::Counter(state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 0 = the default population.
BENCHMARK(BM_ShippedWorldStep)->Arg(0)->Arg(15)->Arg(60)->Arg(240)->Arg(960)->Unit(benchmark::kMicrosecond);

// The goal "cost per fish-step at 240 within 1.5 x the cost at 15", both sizes timed side by side in
// blocks that alternate every few milliseconds, so that the load of a shared machine falls on both
// alike. Each block's first step (caches still holding the other world) is left out.
void BM_ShippedRatio240Over15(benchmark::State& state)
{
  ShippedWorld small(15), large(240);
  if (!small.ok || !large.ok) {
    state.SkipWithError("set LR_CONTENT_DIR to a folder of generated packages");
    return;
  }
  for (int i = 0; i < 30; ++i)
    small.Step(), large.Step();
  double smallUs = 0, largeUs = 0;
  size_t smallSteps = 0, largeSteps = 0;
  auto block = [](ShippedWorld& w, int steps, double& us, size_t& counted) {
    w.Step();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i < steps; ++i)
      w.Step();
    us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    counted += static_cast<size_t>(steps - 1);
  };
  for (auto _ : state) {
    block(small, 25, smallUs, smallSteps);
    block(large, 3, largeUs, largeSteps);
  }
  const double perSmall = smallUs / (static_cast<double>(smallSteps) * small.world.FishList().size());
  const double perLarge = largeUs / (static_cast<double>(largeSteps) * large.world.FishList().size());
  state.counters["us_per_fish_step_15"] = perSmall;
  state.counters["us_per_fish_step_240"] = perLarge;
  state.counters["ratio_240_over_15"] = perLarge / perSmall;
}
BENCHMARK(BM_ShippedRatio240Over15)->Unit(benchmark::kMillisecond);

// The deformation of the shipped meshes (the whole per-fish loop, with normals) against the plain
// position-and-normal matrix loop over the same data: each fish's own source positions, one normal
// array per species, each fish's own destination arrays. Run back to back in one benchmark so that
// both figures come from the same conditions.
void BM_ShippedDeformVsPlain(benchmark::State& state)
{
  ShippedWorld w(static_cast<int>(state.range(0)));
  if (!w.ok) {
    state.SkipWithError("set LR_CONTENT_DIR to a folder of generated packages");
    return;
  }
  for (int i = 0; i < 10; ++i)
    w.Step();
  const auto& fish = w.world.FishList();
  std::vector<std::vector<Float3>> src, dst, dstN, normals;
  std::vector<size_t> normalOf;
  std::vector<int> species;
  size_t vertices = 0, runs = 0, moved = 0, movedLines = 0;
  for (const auto& f : fish) {
    src.push_back(f->SourcePositions());
    dst.emplace_back(src.back().size());
    dstN.emplace_back(src.back().size());
    size_t k = std::find(species.begin(), species.end(), f->species) - species.begin();
    if (k == species.size()) {
      species.push_back(f->species);
      normals.push_back(f->DeformedNormals());
      normals.back().resize(src.back().size());
    }
    normalOf.push_back(k);
    vertices += src.back().size();
    if (const auto& set = f->DeformSet()) {
      runs += set->runs.size();
      size_t begin = 0;
      long lastLine = -1;
      for (const CDeformRun& r : set->runs) {
        if (r.moved) {
          moved += r.end - begin;
          // 64-byte lines of the source array the moved vertices lie on.
          for (size_t v = begin; v < r.end; ++v)
            for (size_t b : {v * sizeof(Float3), v * sizeof(Float3) + sizeof(Float3) - 1})
              if (static_cast<long>(b / 64) != lastLine) {
                lastLine = static_cast<long>(b / 64);
                ++movedLines;
              }
        }
        begin = r.end;
      }
    }
  }
  Matrix4 m = Matrix4::RotationY(0.3f) * Matrix4::Translation({1, 2, 3});
  double deform = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& f : fish)
      f->DeformMesh(true);
    const auto t1 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < fish.size(); ++i)
      PlainMatrixLoop(src[i].data(), normals[normalOf[i]].data(), src[i].size(), m, dst[i].data(), dstN[i].data());
    const auto t2 = std::chrono::steady_clock::now();
    m.m[3][0] += 1e-6f;
    deform += std::chrono::duration<double, std::micro>(t1 - t0).count();
    plain += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double steps = static_cast<double>(state.iterations()) * fish.size();
  state.counters["fish"] = static_cast<double>(fish.size());
  state.counters["vertices_per_fish"] = static_cast<double>(vertices) / fish.size();
  state.counters["runs_per_fish"] = static_cast<double>(runs) / fish.size();
  // Vertices the part motion moves (read from the fish's own source array; the rest from the shared
  // rest positions).
  state.counters["moved_per_fish"] = static_cast<double>(moved) / fish.size();
  state.counters["moved_lines_per_fish"] = static_cast<double>(movedLines) / fish.size();
  state.counters["deform_us_per_fish"] = deform / steps;
  state.counters["plain_us_per_fish"] = plain / steps;
  state.counters["deform_over_plain"] = deform / plain;
}
BENCHMARK(BM_ShippedDeformVsPlain)->Arg(0)->Arg(15)->Arg(240)->Unit(benchmark::kMicrosecond);

}  // namespace
