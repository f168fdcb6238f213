#pragma once
// Finding the program folder through the registry and registering the ".lr" settings-file type.
#include "settings/RegistryKey.h"

#include <string>

struct ProgramLocation {
  std::string folder; // ends in "\"
  std::string file;   // folder + "Lumareef.scr"
};

// The installed program's folder from the default value of its App Paths key under
// HKEY_LOCAL_MACHINE; `currentFolder` when that value cannot be read or is empty.
std::string ProgramFolderFromRegistry(const std::string& currentFolder);

// Writes the ".lr" file type under HKEY_CLASSES_ROOT, creating keys as needed. False when a key or
// value could not be written (the program goes on without it).
bool RegisterSettingsFileType(const std::string& programFile);

// The whole step: folder from App Paths (else the current directory), a final "\", made the current
// directory, the program file path, and the file type registered.
ProgramLocation LocateAndRegisterProgram();
