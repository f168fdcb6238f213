#pragma once
// The display page's list of full-screen modes of the current device and its selection from the record
// (bytes 4, 6 and 8), by the same rule the program uses when it starts full screen.
#include <cstdint>
#include <string>
#include <vector>

#include "app/device/DeviceList.h"
#include "settings/AppSettings.h"

struct SModeEntry {
  uint32_t width, height, bits;
};

std::vector<SModeEntry> ModeEntries(const SD3DDeviceInfo& device);  // in list order, bits by FormatBits
std::string ModeEntryText(const SModeEntry& mode);                   // "(%d bit) %4d x %4d"
// The entry matching bytes 4, 6, 8; when none matches, 0 and its width, height and bits are written into
// the record; -1 (nothing written) for an empty list.
int SelectModeEntry(const std::vector<SModeEntry>& modes, AppSettings& settings);
void ApplyModeEntry(const SModeEntry& mode, AppSettings& settings);
