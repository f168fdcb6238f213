/*
 * Treats a rate outside the range in two ways: a stored one is dropped for the default, while one
 * being saved moves to the nearest limit.
 */
#include "settings/BatteryRate.h"

#include "settings/SettingsWord.h"

bool BatteryRateInRange(uint32_t rate) { return rate >= POWER_BATTERY_RATE_MIN && rate <= POWER_BATTERY_RATE_MAX; }

uint32_t ClampBatteryRate(int64_t rate)
{
  // The signed 64-bit parameter keeps a negative rate negative, so -3 gives 5 instead of wrapping
  // round to 60.
  if (rate < POWER_BATTERY_RATE_MIN)
    return POWER_BATTERY_RATE_MIN;
  if (rate > POWER_BATTERY_RATE_MAX)
    return POWER_BATTERY_RATE_MAX;
  return static_cast<uint32_t>(rate);
}

uint32_t BatteryRateFromValue(uint32_t type, const void* data, uint32_t size)
{
  uint32_t rate = 0;
  // A stored 90 gives 20, not 60.
  return WordFromValue(type, data, size, &rate) && BatteryRateInRange(rate) ? rate : POWER_BATTERY_RATE_DEFAULT;
}

uint32_t LoadBatteryRate(const char* keyPath)
{
  uint32_t rate = 0;
  return LoadSettingsWord(keyPath, POWER_BATTERY_RATE_VALUE, &rate) && BatteryRateInRange(rate) ? rate
                                                                                                : POWER_BATTERY_RATE_DEFAULT;
}

bool SaveBatteryRate(uint32_t rate, const char* keyPath)
{
  return SaveSettingsWord(keyPath, POWER_BATTERY_RATE_VALUE, ClampBatteryRate(rate));
}
