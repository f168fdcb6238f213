#include "settings/BatteryRate.h"

#include "settings/RegistryKey.h"

bool BatteryRateInRange(uint32_t rate) { return rate >= POWER_BATTERY_RATE_MIN && rate <= POWER_BATTERY_RATE_MAX; }

uint32_t ClampBatteryRate(int64_t rate)
{
  if (rate < POWER_BATTERY_RATE_MIN)
    return POWER_BATTERY_RATE_MIN;
  if (rate > POWER_BATTERY_RATE_MAX)
    return POWER_BATTERY_RATE_MAX;
  return static_cast<uint32_t>(rate);
}

uint32_t BatteryRateFromValue(uint32_t type, const void* data, uint32_t size)
{
  if (type != REGISTRY_WORD || size != 4 || !data)
    return POWER_BATTERY_RATE_DEFAULT;
  const auto* b = static_cast<const uint8_t*>(data);
  const uint32_t rate = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return BatteryRateInRange(rate) ? rate : POWER_BATTERY_RATE_DEFAULT;
}

uint32_t LoadBatteryRate(const char* keyPath)
{
  CRegistryKey key;
  if (!key.OpenForReading(RegistryRoot::CurrentUser, keyPath) && !key.OpenForReading(RegistryRoot::LocalMachine, keyPath))
    return POWER_BATTERY_RATE_DEFAULT;
  uint8_t data[8] = {};
  uint32_t type = 0, size = sizeof data;
  if (!key.ReadValue(POWER_BATTERY_RATE_VALUE, &type, data, &size))
    return POWER_BATTERY_RATE_DEFAULT;
  return BatteryRateFromValue(type, data, size);
}

bool SaveBatteryRate(uint32_t rate, const char* keyPath)
{
  CRegistryKey key;
  return key.CreateOrOpen(RegistryRoot::CurrentUser, keyPath) &&
         key.WriteWord(POWER_BATTERY_RATE_VALUE, ClampBatteryRate(rate));
}
