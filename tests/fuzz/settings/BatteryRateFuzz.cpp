// The "Battery frame rate" value as the registry hands it over, any type and bytes: the rate read is
// always one the program can pace by (5 to 60), and the default unless a 4-byte word in range.
#include "settings/BatteryRate.h"
#include "settings/RegistryKey.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  // The first byte picks the value's type (string, binary, word, or another), the rest are its bytes.
  const uint32_t types[] = {REGISTRY_STRING, REGISTRY_BINARY, REGISTRY_WORD, 7};
  const uint32_t type = types[data[0] % 4];
  const uint8_t* bytes = size > 1 ? data + 1 : nullptr;
  const uint32_t length = static_cast<uint32_t>(size - 1);
  const uint32_t rate = BatteryRateFromValue(type, bytes, length);
  if (!BatteryRateInRange(rate))
    std::abort();
  if ((type != REGISTRY_WORD || length != 4) && rate != POWER_BATTERY_RATE_DEFAULT)
    std::abort();
  if (ClampBatteryRate(rate) != rate)
    std::abort();
  return 0;
}
