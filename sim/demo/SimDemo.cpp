// lr_sim_demo: steps a seeded fish world with a tank and species from the program's packages for a
// stretch of simulated time and prints where the fish are, so the swimming can be checked without
// Windows.
//   lr_sim_demo FOLDER [--tank Tank0000] [--seconds 60] [--seed 1] [--species Fish1011,...]
// FOLDER holds the packages (as the content generator writes them). Without --species every
// Fish*.vmf in the folder is used with its "Att.txt" count.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "package/VmfPackage.h"
#include "platform/Random.h"
#include "sim/FishWorld.h"
#include "sim/content/SimContent.h"

namespace {

int Usage()
{
  std::fprintf(stderr, "usage: lr_sim_demo FOLDER [--tank NAME] [--seconds S] [--seed N] [--species A,B,...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
    return Usage();
  const std::string folder = argv[1];
  std::string tankName = "Tank0000", speciesList;
  double seconds = 60;
  unsigned seed = 1;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--tank") && i + 1 < argc)
      tankName = argv[++i];
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
      seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--species") && i + 1 < argc)
      speciesList = argv[++i];
    else
      return Usage();
  }

  // Simulated time: the clock reads a counter that the loop moves by 1/60 s per step.
  double ms = 0;
  CSimClock clock([&] { return ms; });
  CFishWorld world(clock);
  SeedRand(seed);

  CVmfPackage tank;
  if (!tank.Open(folder + "/" + tankName, 2) || !LoadTankEnvironment(tank, world)) {
    std::fprintf(stderr, "lr_sim_demo: cannot load the tank %s from %s\n", tankName.c_str(), folder.c_str());
    return 1;
  }
  std::vector<std::string> species;
  if (!speciesList.empty()) {
    for (size_t start = 0; start <= speciesList.size();) {
      const size_t comma = std::min(speciesList.find(',', start), speciesList.size());
      species.push_back(speciesList.substr(start, comma - start));
      start = comma + 1;
    }
  } else {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().stem().string();
      if (name.rfind("Fish", 0) == 0 && entry.path().extension() == ".vmf")
        species.push_back(name);
    }
    std::sort(species.begin(), species.end());
  }
  for (const std::string& name : species) {
    CVmfPackage package;
    const int added = package.Open(folder + "/" + name, 2) ? AddSpeciesFromPackage(package, name, world) : 0;
    std::printf("%s: %d fish\n", name.c_str(), added);
  }
  const CBounds b = *world.Bounds();
  std::printf("tank %s: box (%.1f %.1f %.1f) to (%.1f %.1f %.1f), %zu obstacle meshes, %zu fish\n",
              tankName.c_str(), b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z, world.Obstacles().size(),
              world.FishList().size());

  const int steps = static_cast<int>(seconds * 60);
  int outside = 0;
  for (int step = 1; step <= steps; ++step) {
    ms += 1000.0 / 60;
    world.StepOnce();
    for (const auto& fish : world.FishList()) {
      const Vec3 p = fish->Position();
      for (int a = 0; a < 3; ++a)
        if (p[a] < b.min[a] - fish->size || p[a] > b.max[a] + fish->size)
          ++outside;
    }
    if (step % 600 == 0 || step == steps) {
      std::printf("t = %5.1f s\n", step / 60.0);
      for (const auto& fish : world.FishList()) {
        const Vec3 p = fish->Position(), f = fish->Forward();
        std::printf("  %-4d %-9s pos (%7.2f %7.2f %7.2f) heading (%5.2f %5.2f %5.2f) speed %5.2f satiety %.2f %s\n",
                    fish->species, fish->personality->name.c_str(), p.x, p.y, p.z, f.x, f.y, f.z, fish->speed,
                    fish->personality->satiety,
                    fish->brain->Current()->Type() == IntentionType::Eating ? "eating" : "wandering");
      }
    }
  }
  std::printf("fish-steps outside the tank box by more than a body length: %d\n", outside);
  return 0;
}
