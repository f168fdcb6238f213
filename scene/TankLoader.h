#pragma once
// LoadTank's device-independent part: which package opens (the requested one, else "Tank0000"), the
// name stored back into the settings, and the layout the scene needs from the package ("TankSet", the
// sand meshes' bounds, the water surfaces with their flow tables). The tank's meshes are read again by
// the mesh layer for drawing and collision.
#include <string>

#include "scene/TankScene.h"
#include "settings/AppSettings.h"

class CVmfPackage;
class CTankMesh;

constexpr const char DEFAULT_TANK_NAME[] = "Tank0000";
constexpr const char DEFAULT_TANK_ERROR[] = "Failed to load default tank";

struct STankOpenResult {
  bool opened = false;
  bool fellBack = false;  // the default tank took the requested one's place: save the settings at clean-up
  std::string name;       // the package opened (base name)
  std::string error;      // DEFAULT_TANK_ERROR when nothing opened
};

// True when the tank's front sand loads (the mesh the camera fits to the screen).
bool TankHasScenery(CVmfPackage& package);

// Steps 1 and 2: opens folder + base name of `requested` (no folder, no extension), else the default
// tank; a package without scenery (TankHasScenery) counts as one that did not open. The opened name
// (cut to 11 characters) goes into settings bytes 156-167.
STankOpenResult OpenTank(const std::string& folder, const std::string& requested, CVmfPackage& package,
                         AppSettings& settings);

// The sand measures from the front and back sand meshes (null when missing): the root node's box.
STankSandMeasures SandMeasuresFrom(const CTankMesh* frontSand, const CTankMesh* backSand);
// A water surface from its mesh (the root node's vertices) and flow table (null when missing, ignored
// when it does not match the vertex count). False when the mesh has no usable vertices.
bool WaterSurfaceFrom(const CTankMesh& mesh, const uint8_t* flow, size_t flowSize, CWaterSurface* surface);

// Steps 3 and 4 for the scene: "TankSet", "FS.m8" and "BS.m8" bounds, "FW.m8"/"FW.set" and
// "BW.m8"/"BW.set". Members that are missing or do not read are left out (a missing "TankSet" gives
// zeros, a bad mesh counts as missing).
STankLayout ReadTankLayout(CVmfPackage& package);
