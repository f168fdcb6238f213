// Fuzz target for the species attribute file reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sim/FishAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CFishAttributes a;
  if (ParseFishAttributes(reinterpret_cast<const char*>(data), size, &a)) {
    // Accepted values are finite numbers.
    const float values[] = {a.cruiseFactor, a.swimFrequency, a.swimAmplitude, a.heightLimit, a.schoolSpacing,
                            a.schoolStrength};
    for (float v : values)
      if (!std::isfinite(v))
        abort();
  }
  return 0;
}
