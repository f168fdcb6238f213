/*
 * Opens a tank package and turns its members into the layout the scene works from. OpenTank tries
 * the requested package and then the default one, leaving the opened one in the caller's object;
 * ReadTankLayout expects such an open package and reads it member by member. Each mesh is parsed
 * into a local CTankMesh first, and the measures and water surfaces are taken from its root node.
 * A mesh that does not load does not stop the rest from being read.
 */
#include "scene/TankLoader.h"

#include <algorithm>
#include <cstring>

#include "mesh/TankMesh.h"
#include "package/DataStream.h"
#include "package/Path.h"
#include "package/VmfPackage.h"
#include "scene/TankInfo.h"

namespace {
bool ReadMesh(CVmfPackage& package, const char* member, CTankMesh* mesh)
{
  // The block is parsed before Release, and nothing here touches it afterwards.
  const CDataBlock* block = package.Read(member);
  const bool ok = block && ReadTankMesh(block->Data(), block->Size(), *mesh);
  package.Release();
  return ok;
}

// A package that opens but whose front sand does not load (a damaged copy) is no tank: the camera fits
// that mesh to the screen, and without it nothing, the fish included, would be seen.
bool OpenUsableTank(CVmfPackage& package, const std::string& path)
{
  if (!package.Open(path, kSourceFile))
    return false;
  if (TankHasScenery(package))
    return true;
  package.Close();
  return false;
}
}  // namespace

bool TankHasScenery(CVmfPackage& package)
{
  CTankMesh front;
  // A mesh that parses but has no root node also fails, since SandMeasuresFrom takes the front's
  // measures from the root's box.
  return ReadMesh(package, "FS.m8", &front) && front.Root();
}

STankOpenResult OpenTank(const std::string& folder, const std::string& requested, CVmfPackage& package,
                         AppSettings& settings)
{
  STankOpenResult r;
  const std::string base = BaseName(requested);
  // An empty base name goes straight to the default tank.
  if (!base.empty() && OpenUsableTank(package, JoinPath(folder, base))) {
    r.name = base;
  } else if (OpenUsableTank(package, JoinPath(folder, DEFAULT_TANK_NAME))) {
    r.name = DEFAULT_TANK_NAME;
    r.fellBack = true;
  } else {
    // On this path the settings keep the tank name they had.
    r.error = DEFAULT_TANK_ERROR;
    return r;
  }
  r.opened = true;
  // Clearing the field and copying at most its size less one keeps it zero-terminated. A
  // 15-character name is stored as its first 11 characters, while r.name stays whole.
  std::memset(settings.tankName, 0, sizeof settings.tankName);
  std::memcpy(settings.tankName, r.name.data(), std::min(r.name.size(), sizeof settings.tankName - 1));
  return r;
}

STankSandMeasures SandMeasuresFrom(const CTankMesh* frontSand, const CTankMesh* backSand)
{
  STankSandMeasures s;
  if (frontSand && frontSand->Root()) {
    const TankBox& b = frontSand->Root()->box;
    s.frontPresent = true;
    s.frontMinX = b.min[0];
    s.frontMaxX = b.max[0];
    s.frontMaxY = b.max[1];
  }
  if (backSand && backSand->Root()) {
    s.backPresent = true;
    s.backMaxY = backSand->Root()->box.max[1];
  }
  return s;
}

bool WaterSurfaceFrom(const CTankMesh& mesh, const uint8_t* flow, size_t flowSize, CWaterSurface* surface)
{
  const TankNode* root = mesh.Root();
  // Load copies by count and stride without knowing the buffer's size, so the storage is measured
  // here first.
  if (!root || root->vertexCount == 0 || root->vertices.size() < size_t(root->vertexCount) * root->stride)
    return false;
  CFlowTable table;
  if (flow)
    table.Parse(flow, flowSize);
  return surface->Load(root->vertices.data(), root->vertexCount, root->stride, std::move(table));
}

namespace {
bool ReadWater(CVmfPackage& package, const char* meshMember, const char* flowMember, CWaterSurface* surface)
{
  CTankMesh mesh;
  if (!ReadMesh(package, meshMember, &mesh))
    return false;
  const CDataBlock* flow = package.Read(flowMember);
  // A missing flow member passes null, which leaves the table empty; the water still loads but
  // stands still.
  const bool ok = WaterSurfaceFrom(mesh, flow ? flow->Data() : nullptr, flow ? flow->Size() : 0, surface);
  package.Release();
  return ok;
}
}  // namespace

STankLayout ReadTankLayout(CVmfPackage& package)
{
  STankLayout layout;
  ReadTankSet(package, &layout.set);
  CTankMesh front, back;
  const bool hasFront = ReadMesh(package, "FS.m8", &front);
  const bool hasBack = ReadMesh(package, "BS.m8", &back);
  layout.sand = SandMeasuresFrom(hasFront ? &front : nullptr, hasBack ? &back : nullptr);
  const bool fw = ReadWater(package, "FW.m8", "FW.set", &layout.frontWater);
  const bool bw = ReadWater(package, "BW.m8", "BW.set", &layout.backWater);
  // Both results are stored before this test; calling ReadWater inside it would skip the back
  // water whenever the front loads.
  layout.hasWater = fw || bw;
  return layout;
}
