#pragma once
// When the aquarium draws, and how often: a saver that nobody can see should cost nothing, and one on a
// laptop's battery should not run the fan. The window layer gathers the inputs (window state, session,
// display and power source) and asks DecidePower; the rule itself needs no window.
#include <cstdint>

#include "settings/Settings.h"

// "Battery frame rate" (REG_DWORD) under the settings key: frames a second on battery. Kept apart from the
// settings record so that older installations read the record as before.
constexpr char POWER_BATTERY_RATE_VALUE[] = "Battery frame rate";
constexpr uint32_t POWER_BATTERY_RATE_DEFAULT = 20;
constexpr uint32_t POWER_BATTERY_RATE_MIN = 5;
constexpr uint32_t POWER_BATTERY_RATE_MAX = 60;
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

// The battery rate from a raw registry value: only a REG_DWORD of 4 bytes within the range counts;
// anything else (missing: size 0) gives the default.
uint32_t BatteryRateFromValue(uint32_t type, const void* data, uint32_t size);
// Reads it from the settings key (HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE).
uint32_t LoadBatteryRate(const char* keyPath = SETTINGS_KEY_PATH);
