#pragma once
// Which monitors the screen saver covers: every monitor with its own view of the tank, or the primary
// alone with the others black. Kept as a registry value of its own beside the settings record, so that
// older installations read the record as before.
#include <cstdint>

#include "settings/Settings.h"

// "Monitors" (REG_DWORD) under the settings key.
constexpr char MONITORS_VALUE[] = "Monitors";

enum EMonitorChoice : uint32_t {
  MONITORS_ALL = 0,           // each monitor shows its own view of the one tank
  MONITORS_PRIMARY_ONLY = 1,  // the other monitors stay black
};
constexpr EMonitorChoice MONITORS_DEFAULT = MONITORS_ALL;

// The choice from a raw registry value: only a REG_DWORD of 4 bytes holding 0 or 1 counts; anything else
// (missing: size 0) gives the default.
EMonitorChoice MonitorChoiceFromValue(uint32_t type, const void* data, uint32_t size);
// Reads it from the settings key (HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE).
EMonitorChoice LoadMonitorChoice(const char* keyPath = SETTINGS_KEY_PATH);
// Writes it under the settings key of HKEY_CURRENT_USER (created when missing); false on failure.
bool SaveMonitorChoice(EMonitorChoice choice, const char* keyPath = SETTINGS_KEY_PATH);
