/*
 * Reduces the window, session, display and battery state to one decision: any hidden state stops
 * drawing and stepping, otherwise battery power may lengthen the frame interval.
 */
#include "app/framework/PowerRules.h"

#include <algorithm>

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
    const uint32_t rate = BatteryRateInRange(inputs.batteryRate) ? inputs.batteryRate : POWER_BATTERY_RATE_DEFAULT;
    // Rounding up keeps the pace at or below the rate: 30 frames a second give 1029 / 30 = 34 ms,
    // not 33. The longer interval wins, so battery power never speeds up a slower mode.
    d.frameIntervalMs = std::max(normalIntervalMs, (1000 + rate - 1) / rate);
  }
  return d;
}
