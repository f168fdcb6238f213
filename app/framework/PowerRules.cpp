#include "app/framework/PowerRules.h"

#include <algorithm>
#include <cstring>

#include "settings/RegistryKey.h"

namespace {
bool RateInRange(uint32_t rate) { return rate >= POWER_BATTERY_RATE_MIN && rate <= POWER_BATTERY_RATE_MAX; }
}  // namespace

SPowerDecision DecidePower(const SPowerInputs& inputs, uint32_t normalIntervalMs)
{
  SPowerDecision d;
  if (inputs.minimised || inputs.covered || inputs.displayOff || inputs.locked) {
    d.draw = false;
    d.step = false;
    // A covered window gets no message when it shows again; the others do.
    const bool onlyCovered = inputs.covered && !inputs.minimised && !inputs.displayOff && !inputs.locked;
    d.recheckMs = onlyCovered ? POWER_COVERED_RECHECK_MS : POWER_IDLE_RECHECK_MS;
    return d;
  }
  d.frameIntervalMs = normalIntervalMs;
  if (inputs.onBattery) {
    const uint32_t rate = RateInRange(inputs.batteryRate) ? inputs.batteryRate : POWER_BATTERY_RATE_DEFAULT;
    d.frameIntervalMs = std::max(normalIntervalMs, (1000 + rate - 1) / rate);
  }
  return d;
}

uint32_t BatteryRateFromValue(uint32_t type, const void* data, uint32_t size)
{
  if (type != REGISTRY_WORD || size != 4 || !data)
    return POWER_BATTERY_RATE_DEFAULT;
  const auto* b = static_cast<const uint8_t*>(data);
  const uint32_t rate = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return RateInRange(rate) ? rate : POWER_BATTERY_RATE_DEFAULT;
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
