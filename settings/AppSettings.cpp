/*
 * Builds the default record in place by clearing it and then writing the named defaults over the
 * zeros, so the clearing has to come first.
 */
#include "settings/AppSettings.h"

#include <cstring>

void ResetSettings(AppSettings& settings)
{
  // Start from all zero bytes: every field not named below (flags, unused bytes, empty fish slots,
  // the tank name's padding) defaults to 0.
  std::memset(&settings, 0, sizeof settings);

  settings.screenWidth = 1024;
  settings.screenHeight = 768;
  settings.bitsPerPixel = 16;
  settings.useDesktopResolution = 1;
  settings.lightHoldSeconds = 20;
  settings.bubbleLocation = 50;
  settings.bubblesRise = 1;
  settings.bubbleAmount = 100;
  settings.bubbleVolume = 100;
  settings.realTimeNormals = 1;

  // Blue is the high byte: 0xFF8000 is blue 255, green 128, red 0.
  static const uint32_t foreground[LIGHT_COLOR_COUNT] = {0xBEBEBE, 0xAAFFAA, 0x80FFFF,
                                                         0xBEBEBE, 0x9696FF, 0xFF8000};
  static const uint32_t background[LIGHT_COLOR_COUNT][2] = {
      {0xFFFF80, 0x804000}, {0x408000, 0x80FF80}, {0x80FFFF, 0x004080},
      {0x800000, 0xFFFF80}, {0x000040, 0x8080FF}, {0x000000, 0xFF8000}};
  std::memcpy(settings.foregroundColors, foreground, sizeof foreground);
  std::memcpy(settings.backgroundColors, background, sizeof background);

  // Seven numbers fill slots 0 to 6, and slots 7 to 14 stay FISH_SLOT_EMPTY. The copy takes its
  // length from this list, which must not exceed FISH_SLOT_COUNT.
  static const int32_t fish[] = {1043, 1043, 1052, 1052, 1151, 1151, 7001};
  std::memcpy(settings.fishSlots, fish, sizeof fish);

  std::memcpy(settings.tankName, "Tank0000", sizeof "Tank0000");
  settings.bubblePower = 25;
  settings.musicVolume = 100;
  settings.lightMorphProgress = 0.0f;
  settings.randomFishInterval = 1;
}
