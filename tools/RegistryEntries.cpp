/*
 * Answers registry checks and writes through a key object local to each call, keeping no state
 * between calls.
 */
#include "tools/RegistryEntries.h"

bool CSystemRegistryEntries::KeyExists(RegistryRoot root, const std::string& key)
{
  CRegistryKey opened;
  return opened.OpenForReading(root, key.c_str()) != 0;
}

bool CSystemRegistryEntries::WriteString(RegistryRoot root, const std::string& key,
                                         const std::string& name, const std::string& value)
{
  CRegistryKey opened;
  // A failed open or create short-circuits, so no write is tried.
  return opened.CreateOrOpen(root, key.c_str()) != 0 &&
         opened.WriteString(name.c_str(), value.c_str()) != 0;
}
