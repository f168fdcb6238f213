#pragma once
// When the aquarium draws, and how often: a saver that nobody can see should cost nothing, and one on a
// laptop's battery should not run the fan. The window layer gathers the inputs (window state, session,
// display and power source) and asks DecidePower; the rule itself needs no window.
#include <cstdint>

#include "settings/BatteryRate.h"

// While hidden by other windows: how often to look whether the window shows again (there is no message
// for that).
constexpr uint32_t POWER_COVERED_RECHECK_MS = 250;
// While minimised, locked or with the display off a message brings the change; this slow look is only a
// safety net for a system that does not send it.
constexpr uint32_t POWER_IDLE_RECHECK_MS = 1000;

struct SPowerInputs {
  bool minimised = false;
  bool covered = false;     // no pixel of the window can be seen
  bool displayOff = false;
  bool locked = false;      // the session is locked
  bool onBattery = false;
  uint32_t batteryRate = POWER_BATTERY_RATE_DEFAULT;  // frames a second on battery
};

struct SPowerDecision {
  bool draw = true;
  bool step = true;             // advance the simulation
  uint32_t frameIntervalMs = 0; // least time between two frames; 0 leaves the pace to the loop
  uint32_t recheckMs = 0;       // while not drawing: when to gather the inputs again
};

// normalIntervalMs is the mode's own pace (the 30 ms render timer, 0 in full screen); on battery the
// interval becomes at least 1000 / batteryRate (a rate out of range counts as the default).
SPowerDecision DecidePower(const SPowerInputs& inputs, uint32_t normalIntervalMs);
