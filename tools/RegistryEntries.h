#pragma once
// CRegistryEntries over the program's registry key wrapper (the Windows registry, or the file-backed
// store of a build without one).
#include "tools/DesktopSwitch.h"

class CSystemRegistryEntries : public CRegistryEntries {
public:
  bool KeyExists(RegistryRoot root, const std::string& key) override;
  bool WriteString(RegistryRoot root, const std::string& key, const std::string& name,
                   const std::string& value) override;
};
