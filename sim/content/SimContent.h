#pragma once
// Filling a fish world from the program's packages: a tank's fish box and collision meshes, and a
// species' fish from its attribute file and mesh.
#include <string>

class CFishWorld;
class CVmfPackage;

// "TankSet" gives the fish box (floats 7 to 12; 14 zeros when missing), "FC.m8" and "BC.m8" the
// obstacles (every node with geometry). Clears the old obstacles first and re-places the fish. False
// when the package holds none of the three.
bool LoadTankEnvironment(CVmfPackage& tank, CFishWorld& world);

// The species of a package named "Fish%04d": "Att.txt" and the mesh "x". Returns the number of fish
// added (0 when either member is missing or rejected).
int AddSpeciesFromPackage(CVmfPackage& package, const std::string& packageName, CFishWorld& world);
