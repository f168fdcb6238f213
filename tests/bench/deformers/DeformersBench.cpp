// The part deformers' cost per fish-step over the shipped species, next to a plain matrix-per-vertex
// loop over the same meshes (what the body bend costs at least), timed in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "mesh/deformers/PartDeformerSet.h"
#include "platform/Random.h"
#include "tests/unit/deformers/ShippedModels.h"

namespace {

constexpr int FISH = 16;

// sets[i] and positions[i] belong to the same fish; the model is shared by the whole school.
struct School {
  MeshModelData model;
  std::vector<CPartDeformerSet> sets;
  std::vector<std::vector<Float3>> positions;
  size_t records = 0;
};

School MakeSchool(const ShippedModel& shipped, int fish)
{
  School s;
  // Setup changes the model it is given, so it works on a copy and the shipped one stays as loaded
  // for the next benchmark.
  s.model = shipped.model;
  CPartDeformerSet first;
  first.Setup(s.model);
  for (int i = 0; i < CPartDeformerSet::COUNT; ++i)
    s.records += first.At(i).RecordCount();
  // Setup runs once per school; each fish then gets its own motion state and its own vertices to
  // deform.
  for (int i = 0; i < fish; ++i) {
    s.sets.push_back(first.ForAnotherFish());
    s.positions.push_back(s.model.mesh.positions);
  }
  return s;
}

// One step of FISH fish of one species.
void BM_ApplySpecies(benchmark::State& state)
{
  // The library may call this function several times with growing iteration counts; reseeding
  // starts each call from the same random sequence.
  SeedRand(1);
  School s = MakeSchool(ShippedModels()[static_cast<size_t>(state.range(0))], FISH);
  // A late start time, which needs the double: near 360000 neighbouring floats are 1/32 apart, so
  // adding 1/60 to a float would advance it by 1/32 instead.
  double t = 3.6e5;
  for (auto _ : state) {
    t += 1 / 60.0;
    for (int f = 0; f < FISH; ++f)
      s.sets[f].Apply(s.positions[f], t, 1 / 60.0f);
    // Makes the compiler treat the written vertices as read, so it can't drop the stores being
    // timed.
    benchmark::ClobberMemory();
  }
  // One item is one fish-step, so 1000 iterations count as 16000 items.
  state.SetItemsProcessed(state.iterations() * FISH);
  state.SetLabel(ShippedModels()[static_cast<size_t>(state.range(0))].name);
  // Counted from a single set, so this is the figure per fish and not for all 16.
  state.counters["records"] = static_cast<double>(s.records);
  state.counters["vertices"] = static_cast<double>(s.model.mesh.positions.size());
}

// Passes one index into ShippedModels() per run. Registration happens during static
// initialisation, so the models are already fetched before main starts.
void SpeciesArgs(benchmark::internal::Benchmark* b)
{
  for (size_t i = 0; i < ShippedModels().size(); ++i)
    b->Arg(static_cast<int64_t>(i));
}
BENCHMARK(BM_ApplySpecies)->Apply(SpeciesArgs);

// One fish of every species per step: the mean cost of a fish-step over the shipped catalogue.
void BM_ApplyAllSpecies(benchmark::State& state)
{
  SeedRand(1);
  std::vector<School> schools;
  for (const ShippedModel& m : ShippedModels())
    schools.push_back(MakeSchool(m, 1));
  double t = 3.6e5;
  for (auto _ : state) {
    t += 1 / 60.0;
    for (School& s : schools)
      s.sets[0].Apply(s.positions[0], t, 1 / 60.0f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(schools.size()));
}
BENCHMARK(BM_ApplyAllSpecies);

// One deformer alone, one fish of every species per step: where the time goes.
void ApplyOne(CPartDeformerSet& set, int i, std::vector<Float3>& p, double t, float dt)
{
  // The case numbers must follow the index order of At(), because BM_ApplyOnePart uses the same
  // index here and for the record count and label.
  switch (i) {
  case 0: set.tail.Apply(p.data(), p.size(), t, dt); break;
  case 1: set.dorsal.Apply(p.data(), p.size(), t, dt); break;
  case 2: set.pectoral.Apply(p.data(), p.size(), t, dt); break;
  case 3: set.eyes.Apply(p.data(), p.size(), t, dt); break;
  case 4: set.anal.Apply(p.data(), p.size(), t, dt); break;
  case 5: set.pelvic.Apply(p.data(), p.size(), t, dt); break;
  case 6: set.sides.Apply(p.data(), p.size(), t, dt); break;
  default: set.mouth.Apply(p.data(), p.size(), t, dt); break;
  }
}

void BM_ApplyOnePart(benchmark::State& state)
{
  SeedRand(1);
  const int part = static_cast<int>(state.range(0));
  std::vector<School> schools;
  size_t records = 0;
  for (const ShippedModel& m : ShippedModels()) {
    schools.push_back(MakeSchool(m, 1));
    records += schools.back().sets[0].At(part).RecordCount();
  }
  double t = 3.6e5;
  for (auto _ : state) {
    t += 1 / 60.0;
    for (School& s : schools)
      ApplyOne(s.sets[0], part, s.positions[0], t, 1 / 60.0f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(schools.size()));
  state.SetLabel(schools.front().sets[0].At(part).Fragment());
  state.counters["records_per_fish"] = static_cast<double>(records) / static_cast<double>(schools.size());
}
// Both ends are included, giving eight runs, one for each case of ApplyOne.
BENCHMARK(BM_ApplyOnePart)->DenseRange(0, 7);

// Reference: every vertex of one fish of every species through one 4 x 3 matrix (position only).
void BM_MatrixPerVertexAllSpecies(benchmark::State& state)
{
  // Reading from src and writing to dst keeps the transform from piling up over the iterations.
  std::vector<std::vector<Float3>> src, dst;
  for (const ShippedModel& m : ShippedModels()) {
    src.push_back(m.model.mesh.positions);
    dst.push_back(m.model.mesh.positions);
  }
  // Four rows of three for a row vector, with the translation in elements 9 to 11: the point (1,
  // 0, 0) becomes (0.99 + mat[9], 0.01, 0).
  float mat[12] = {0.99f, 0.01f, 0, 0, -0.01f, 0.99f, 0, 0, 0, 0, 1, 0};
  for (auto _ : state) {
    // Changing the translation gives each iteration a new result, so the work can't be computed
    // once and reused.
    mat[9] += 0.001f;
    for (size_t s = 0; s < src.size(); ++s) {
      const Float3* in = src[s].data();
      Float3* out = dst[s].data();
      for (size_t i = 0, n = src[s].size(); i < n; ++i) {
        const Float3 p = in[i];
        out[i] = {p.x * mat[0] + p.y * mat[3] + p.z * mat[6] + mat[9], p.x * mat[1] + p.y * mat[4] + p.z * mat[7] + mat[10],
                  p.x * mat[2] + p.y * mat[5] + p.z * mat[8] + mat[11]};
      }
    }
    benchmark::ClobberMemory();
  }
  // Counted in fish-steps as in BM_ApplyAllSpecies, so the two item rates compare directly.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MatrixPerVertexAllSpecies);

}  // namespace
