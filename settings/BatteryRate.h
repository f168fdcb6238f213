#pragma once
// The battery frame rate: frames a second while the machine runs on its battery, the REG_DWORD
// "Battery frame rate" under the settings key. Kept apart from the settings record so that older
// installations read the record as before; settings files do not carry it. The aquarium reads it when
// it starts (PowerRules.h), the settings dialog's Control page edits it.
#include <cstdint>

#include "settings/Settings.h"

constexpr char POWER_BATTERY_RATE_VALUE[] = "Battery frame rate";
constexpr uint32_t POWER_BATTERY_RATE_DEFAULT = 20;
constexpr uint32_t POWER_BATTERY_RATE_MIN = 5;
constexpr uint32_t POWER_BATTERY_RATE_MAX = 60;

// Whether a rate is one the program uses as it is.
bool BatteryRateInRange(uint32_t rate);
// A rate brought into 5..60 (a slider's or a caller's value; below the range 5, above it 60).
uint32_t ClampBatteryRate(int64_t rate);
// The battery rate from a raw registry value: only a REG_DWORD of 4 bytes within the range counts;
// anything else (missing: size 0) gives the default.
uint32_t BatteryRateFromValue(uint32_t type, const void* data, uint32_t size);
// Reads it from the settings key (HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE).
uint32_t LoadBatteryRate(const char* keyPath = SETTINGS_KEY_PATH);
// Writes it, clamped to the range, as a REG_DWORD under the settings key of HKEY_CURRENT_USER
// (created when missing); whether that worked.
bool SaveBatteryRate(uint32_t rate, const char* keyPath = SETTINGS_KEY_PATH);
