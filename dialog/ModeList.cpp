/*
 * Turns a device's display modes into list entries and keeps the settings record on one of them.
 * An entry's index equals its mode's index in the device, and SelectModeEntry falls back on entry
 * 0 through ApplyModeEntry, so with a non-empty list the record ends up naming a listed mode.
 */
#include "dialog/ModeList.h"

#include <cstdio>

#include "app/device/DeviceFormats.h"

std::vector<SModeEntry> ModeEntries(const SD3DDeviceInfo& device)
{
  std::vector<SModeEntry> entries;
  entries.reserve(device.modes.size());
  for (const SD3DModeInfo& mode : device.modes)
    entries.push_back({mode.width, mode.height, FormatBits(mode.format)});
  return entries;
}

std::string ModeEntryText(const SModeEntry& mode)
{
  char text[48];
  std::snprintf(text, sizeof text, "(%d bit) %4d x %4d", static_cast<int>(mode.bits), static_cast<int>(mode.width),
                static_cast<int>(mode.height));
  return text;
}

int SelectModeEntry(const std::vector<SModeEntry>& modes, AppSettings& settings)
{
  if (modes.empty())
    return -1;
  for (size_t i = 0; i < modes.size(); ++i) {
    const SModeEntry& m = modes[i];
    // All three values must agree: a stored 800 x 600 at 16 bits does not match an 800 x 600 entry
    // at 32.
    if (m.width == settings.screenWidth && m.height == settings.screenHeight && m.bits == settings.bitsPerPixel)
      return static_cast<int>(i);
  }
  ApplyModeEntry(modes[0], settings);
  return 0;
}

void ApplyModeEntry(const SModeEntry& mode, AppSettings& settings)
{
  settings.screenWidth = static_cast<uint16_t>(mode.width);
  settings.screenHeight = static_cast<uint16_t>(mode.height);
  settings.bitsPerPixel = static_cast<uint16_t>(mode.bits);
}
