#pragma once
// A setting kept as a REG_DWORD of its own under the settings key, beside the settings record, so that
// older installations read the record as before. Only a REG_DWORD of exactly four bytes counts as one;
// what a value means, and its default, is the caller's.
#include <cstdint>

// The word in a raw registry value (type, bytes and size as the registry hands them over; missing:
// size 0); false for anything but a REG_DWORD of four bytes.
bool WordFromValue(uint32_t type, const void* data, uint32_t size, uint32_t* word);
// Reads `name` under keyPath of HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE; false when neither key
// holds such a word.
bool LoadSettingsWord(const char* keyPath, const char* name, uint32_t* word);
// Writes it under keyPath of HKEY_CURRENT_USER (created when missing); false on failure.
bool SaveSettingsWord(const char* keyPath, const char* name, uint32_t word);
