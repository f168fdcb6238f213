/*
 * Converts single four-byte registry values to and from a uint32_t; loading tries the user's key
 * before the machine's, while saving writes to the user's key only.
 */
#include "settings/SettingsWord.h"

#include "settings/RegistryKey.h"

bool WordFromValue(uint32_t type, const void* data, uint32_t size, uint32_t* word)
{
  if (type != REGISTRY_WORD || size != 4 || !data)
    return false;
  // Built byte by byte, lowest first, so neither alignment nor host byte order matters: 02 01 00
  // 00 gives 0x102 (258).
  const auto* b = static_cast<const uint8_t*>(data);
  *word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

bool LoadSettingsWord(const char* keyPath, const char* name, uint32_t* word)
{
  CRegistryKey key;
  if (!key.OpenForReading(RegistryRoot::CurrentUser, keyPath) && !key.OpenForReading(RegistryRoot::LocalMachine, keyPath))
    return false;
  uint8_t data[8] = {};
  uint32_t type = 0, size = sizeof data;
  return key.ReadValue(name, &type, data, &size) && WordFromValue(type, data, size, word);
}

bool SaveSettingsWord(const char* keyPath, const char* name, uint32_t word)
{
  CRegistryKey key;
  return key.CreateOrOpen(RegistryRoot::CurrentUser, keyPath) && key.WriteWord(name, word);
}
