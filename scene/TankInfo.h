#pragma once
// Reading a tank package's small members: the display name for the settings dialog's tank list and the
// "TankSet" record.
#include <string>

#include "scene/TankSet.h"

class CVmfPackage;

// Opens the package `fileName` (a path; ".vmf" is added when missing) and gives the text of its
// "Info.txt", or the package's base name when that member is missing. False when the package does not
// open.
bool TankDisplayName(const std::string& fileName, std::string* name);

// "TankSet" of an open package (14 zeros when it is missing or bad).
ETankSetResult ReadTankSet(CVmfPackage& package, STankSet* out);
