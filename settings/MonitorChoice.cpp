#include "settings/MonitorChoice.h"

#include "settings/RegistryKey.h"

EMonitorChoice MonitorChoiceFromValue(uint32_t type, const void* data, uint32_t size)
{
  if (type != REGISTRY_WORD || size != 4 || !data)
    return MONITORS_DEFAULT;
  const auto* b = static_cast<const uint8_t*>(data);
  const uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  if (word == MONITORS_ALL || word == MONITORS_PRIMARY_ONLY)
    return EMonitorChoice(word);
  return MONITORS_DEFAULT;
}

EMonitorChoice LoadMonitorChoice(const char* keyPath)
{
  CRegistryKey key;
  if (!key.OpenForReading(RegistryRoot::CurrentUser, keyPath) && !key.OpenForReading(RegistryRoot::LocalMachine, keyPath))
    return MONITORS_DEFAULT;
  uint8_t data[8] = {};
  uint32_t type = 0, size = sizeof data;
  if (!key.ReadValue(MONITORS_VALUE, &type, data, &size))
    return MONITORS_DEFAULT;
  return MonitorChoiceFromValue(type, data, size);
}

bool SaveMonitorChoice(EMonitorChoice choice, const char* keyPath)
{
  CRegistryKey key;
  return key.CreateOrOpen(RegistryRoot::CurrentUser, keyPath) && key.WriteWord(MONITORS_VALUE, uint32_t(choice));
}
