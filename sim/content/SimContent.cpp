/*
 * Turns the members of opened packages into world state: tank members become the fish box and
 * obstacles, species members become fish. Both functions copy or parse the bytes they need before
 * releasing the package, then let the world place or add the fish. An unreadable mesh is skipped
 * for a tank but ends a species with 0 fish.
 */
#include "sim/content/SimContent.h"

#include <cstring>
#include <memory>

#include "mesh/MeshModelData.h"
#include "mesh/TankMesh.h"
#include "package/VmfPackage.h"
#include "sim/FishWorld.h"
#include "sim/content/PartMotion.h"

namespace {
constexpr int TANK_SET_FLOATS = 14;
}

bool LoadTankEnvironment(CVmfPackage& tank, CFishWorld& world)
{
  float set[TANK_SET_FLOATS] = {};
  bool any = false;
  if (const CDataBlock* block = tank.Read("TankSet")) {
    // A shorter block leaves the remaining floats at zero, and a longer one is cut at 14 floats.
    std::memcpy(set, block->Data(), std::min(block->Size(), sizeof set));
    any = true;
  }
  world.ClearObstacles();
  world.SetBounds({{set[7], set[9], set[11]}, {set[8], set[10], set[12]}});
  for (const char* member : {"FC.m8", "BC.m8"}) {
    const CDataBlock* block = tank.Read(member);
    if (!block)
      continue;
    CTankMesh mesh;
    if (!ReadTankMesh(block->Data(), block->Size(), mesh))
      continue;
    // The |= doesn't short-circuit, so each node is still offered once any is true.
    for (const auto& node : mesh.Nodes())
      any |= world.AddObstacleTankNode(*node);
  }
  tank.Release();
  world.ReplaceAllFish();
  return any;
}

int AddSpeciesFromPackage(CVmfPackage& package, const std::string& packageName, CFishWorld& world)
{
  std::string att;
  if (const CDataBlock* block = package.Read("Att.txt"))
    att.assign(reinterpret_cast<const char*>(block->Data()), block->Size());
  else
    return 0;
  auto model = std::make_shared<MeshModelData>();
  const CDataBlock* x = package.Read("x");
  if (!x || !LoadMeshModelData(x->Data(), x->Size(), *model))
    return 0;
  package.Release();
  CPartMotion parts(*model);  // reorders the body faces and hides the markers, once per model
  return world.AddSpeciesFromModel(att.data(), att.size(), model, SpeciesFromName(packageName.c_str()), &parts);
}
