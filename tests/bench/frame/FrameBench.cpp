// The aquarium's own work per frame, apart from the driver: the scene step (lights, water, bubbles), the
// world step (every fish) and the drawing of the default tank through the recording device (which only
// remembers the calls, without copies of their vertices and indices; its log is emptied between frames,
// outside the timing). The fish are bent as they are drawn, so the drawing holds the per-vertex work; the
// "draws" counter shows that the frame drew. Goals on one core: 0.5 ms with the default population, 3 ms
// with 240 fish.
//
// The shipped system, tank and fish packages are generated once into a folder under the build tree.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "content/fish/FishPackages.h"
#include "content/system/SystemPackage.h"
#include "content/tank/TankPackage.h"
#include "package/VmfPackage.h"
#include "platform/Random.h"
#include "scene/FishPackages.h"
#include "scene/aquarium/AquariumScene.h"
#include "sim/content/SimContent.h"
#include "tests/unit/scene/TestSupport.h"
#include "tests/unit/texture/TextureDevice.h"

namespace fs = std::filesystem;

// Every allocation of the program counted, so that the "allocations" counter shows how many a frame
// makes once loaded (the recording device's own included: it copies its state maps for each draw).
// GCC takes the replaced operators' malloc and free for a mismatch where it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<size_t> g_allocations{0};
}  // namespace

void* operator new(size_t size)
{
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// A small back buffer of the 4:3 shape: the camera, the fish box and every draw are those of a 4:3
// screen, while the recording device's Clear (its stand-in for the driver filling the pixels, which a
// graphics card does) stays out of the figure.
constexpr uint32_t kWidth = 128, kHeight = 96;
constexpr double kFrameMs = 20.0;  // above the world's tick gate, so every frame steps the fish

const std::string& Folder()
{
  static const std::string folder = [] {
    const fs::path dir = fs::path(LR_BINARY_DIR) / "bench-output" / "frame";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string error;
    if (!fs::exists(dir / "System.vmf") && !content::WriteSystemPackage(dir.string(), error))
      std::fprintf(stderr, "system package: %s\n", error.c_str());
    if (!fs::exists(dir / "Tank0000.vmf") && !content::WriteTankPackage(0, dir.string(), error))
      std::fprintf(stderr, "tank package: %s\n", error.c_str());
    if (!fs::exists(dir / "Fish1043.vmf") && !GenerateFishPackages(dir.string(), error))
      std::fprintf(stderr, "fish packages: %s\n", error.c_str());
    return dir.string() + "/";
  }();
  return folder;
}

struct SFrameRig {
  double now = 30000.0;
  AppSettings settings;
  std::vector<FishInfo> catalogue;
  CGfxPtr<CRecordingDevice> device;
  CVmfPackage system;
  CAquariumScene scene{settings, [this] { return now; }};
  bool ok = false;

  // fish 0: the default population; otherwise the default species repeated up to that many.
  explicit SFrameRig(size_t fish)
  {
    SeedRand(7);
    ResetSettings(settings);
    SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
    caps.TextureOpCaps |= 0x4;
    device = MakeRecordingDevice(kWidth, kHeight, caps);
    device->KeepDrawData(false);
    scene.Textures().SetupFormats(device.Get(), texture_test::AllFormats(true));
    const std::string& folder = Folder();
    if (!system.Open(folder + "System", 2))
      return;
    scene.SetSources(folder, &system);
    catalogue = EnumerateFish(folder);
    LoadRandomCandidates(folder, catalogue, settings);
    scene.SetCatalogue(&catalogue);
    device->GetDeviceCaps(&caps);
    if (GfxFailed(scene.Load(device.Get(), caps, kWidth, kHeight, Windowed)) ||
        GfxFailed(scene.Restore(kWidth, kHeight)))
      return;
    // More fish of the species already in the tank (their drawn models are loaded).
    std::vector<int32_t> species;
    for (const auto& f : scene.World().FishList())
      if (species.empty() || species.back() != f->species)
        species.push_back(f->species);
    for (size_t i = 0; fish && scene.World().FishList().size() < fish && !species.empty(); ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Fish%04d", int(species[i % species.size()]));
      CVmfPackage package;
      if (!package.Open(folder + name, 2) || AddSpeciesFromPackage(package, name, scene.World()) == 0)
        return;
    }
    // Past the first frames' loading work.
    for (int i = 0; i < 30; ++i)
      Frame();
    ok = true;
  }
  ~SFrameRig()
  {
    scene.Lose();
    scene.Unload();
    system.Close();
  }

  void Frame()
  {
    now += kFrameMs;
    scene.Step(now / 1000.0, float(kFrameMs / 1000.0));
    scene.StepWorld();
    // The scene begins the device's scene itself (a second BeginScene would fail and draw nothing).
    scene.Draw(false);
    device->EndScene();
  }
};

void BM_Frame(benchmark::State& state)
{
  SFrameRig rig(size_t(state.range(0)));
  if (!rig.ok) {
    state.SkipWithError("the generated packages do not load");
    return;
  }
  size_t draws = 0, allocations = 0;
  for (auto _ : state) {
    const size_t before = g_allocations.load(std::memory_order_relaxed);
    rig.Frame();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    draws = rig.device->Draws().size();
    rig.device->ClearLog();
    state.ResumeTiming();
  }
  state.counters["fish"] = double(rig.scene.World().FishList().size());
  state.counters["draws"] = double(draws);
  state.counters["allocations"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(240)->Unit(benchmark::kMillisecond)->ArgName("fish");

}  // namespace
