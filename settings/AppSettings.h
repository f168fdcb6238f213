#pragma once
// The one settings record of the program. Its 188 bytes are a stored format: settings files hold the
// record byte for byte, and the registry values pack it four bytes at a time (Settings.h). Every offset
// below is therefore fixed and checked at compile time; do not reorder, resize or pad anything.
// Percentages are bytes 0-100; colours are Windows colour values 0x00BBGGRR; "flag" bytes are 0 or 1.
#include <bit>
#include <cstddef>
#include <cstdint>

constexpr int APP_SETTINGS_SIZE = 188;
constexpr int LIGHT_COLOR_COUNT = 6;   // foreground colours and background pairs
constexpr int FISH_SLOT_COUNT = 15;
constexpr int TANK_NAME_SIZE = 12;     // with the terminating NUL
constexpr int32_t FISH_SLOT_EMPTY = 0;
constexpr int32_t FISH_SLOT_RANDOM = 9999;  // any other non-zero value is a fish number ("Fish%04d.vmf")

struct AppSettings {
  uint8_t adapter;                    //   0 3D adapter number
  uint8_t useMaxBitsDepth;            //   1 flag
  uint8_t frogSound;                  //   2 flag: bubble sound "WaterFrog.wav" instead of "Water.wav"
  uint8_t exitWhenMinimised;          //   3 flag: full screen exits when minimised
  uint16_t screenWidth;               //   4 full-screen mode
  uint16_t screenHeight;              //   6
  uint16_t bitsPerPixel;              //   8 16 or 32
  uint8_t useDesktopResolution;       //  10 flag: full screen keeps the current display mode
  uint8_t topmost;                    //  11 flag: topmost when windowed
  uint16_t lightHoldSeconds;          //  12 light colour hold time
  uint8_t lightLock;                  //  14 flag: colours stop morphing
  uint8_t lockedColorIndex;           //  15 0-5, kept while locked
  uint8_t bubbleLocation;             //  16 0-100, 50 is the middle of the tank
  uint8_t bubblesRise;                //  17 flag: rise (1) or fall (0)
  uint8_t bubbleAmount;               //  18 percent
  uint8_t bubbleCurtain;              //  19 flag
  uint8_t bubbleVolume;               //  20 percent
  uint8_t hideCursor;                 //  21 flag
  uint8_t handCursor;                 //  22 0 human, 1 cat, 2 dog
  uint8_t realTimeNormals;            //  23 flag: real-time fish normals
  uint32_t foregroundColors[LIGHT_COLOR_COUNT];     //  24
  uint32_t backgroundColors[LIGHT_COLOR_COUNT][2];  //  48 first and second colour of each pair
  int32_t fishSlots[FISH_SLOT_COUNT];               //  96 FISH_SLOT_EMPTY, FISH_SLOT_RANDOM or a fish number
  char tankName[TANK_NAME_SIZE];      // 156 package name without extension, NUL-terminated
  uint8_t bubbleSoundMuted;           // 168 flag
  uint8_t exitOnMouseMove;            // 169 flag: the screen saver exits on mouse move
  uint8_t bubblePower;                // 170 percent
  uint8_t alwaysOn;                   // 171 flag: sound keeps playing while the window is inactive
  uint8_t musicPaused;                // 172 flag
  uint8_t repeatSelected;             // 173 0 off, else index of the repeated track + 1
  uint8_t musicVolume;                // 174 percent
  uint8_t randomMusicOrder;           // 175 flag
  float lightMorphProgress;           // 176 0 to 5 seconds, kept while locked (raw float bits)
  uint8_t unused[4];                  // 180 0; not in the registry, carried by settings files
  uint8_t randomFishNoRepeat;         // 184 flag: do not draw the same fish twice
  uint8_t randomFishRefresh;          // 185 0 off, 1 minutes, 2 hours
  uint8_t randomFishInterval;         // 186 1-60
  uint8_t hasRandomFishList;          // 187 flag: the last settings file written or read carried one
};

// The record is read and written as raw bytes in host order; the stored format is little-endian.
static_assert(std::endian::native == std::endian::little, "AppSettings is stored little-endian");
static_assert(sizeof(float) == 4, "lightMorphProgress holds 32-bit float bits");
static_assert(sizeof(AppSettings) == APP_SETTINGS_SIZE);
static_assert(offsetof(AppSettings, adapter) == 0);
static_assert(offsetof(AppSettings, useMaxBitsDepth) == 1);
static_assert(offsetof(AppSettings, frogSound) == 2);
static_assert(offsetof(AppSettings, exitWhenMinimised) == 3);
static_assert(offsetof(AppSettings, screenWidth) == 4);
static_assert(offsetof(AppSettings, screenHeight) == 6);
static_assert(offsetof(AppSettings, bitsPerPixel) == 8);
static_assert(offsetof(AppSettings, useDesktopResolution) == 10);
static_assert(offsetof(AppSettings, topmost) == 11);
static_assert(offsetof(AppSettings, lightHoldSeconds) == 12);
static_assert(offsetof(AppSettings, lightLock) == 14);
static_assert(offsetof(AppSettings, lockedColorIndex) == 15);
static_assert(offsetof(AppSettings, bubbleLocation) == 16);
static_assert(offsetof(AppSettings, bubblesRise) == 17);
static_assert(offsetof(AppSettings, bubbleAmount) == 18);
static_assert(offsetof(AppSettings, bubbleCurtain) == 19);
static_assert(offsetof(AppSettings, bubbleVolume) == 20);
static_assert(offsetof(AppSettings, hideCursor) == 21);
static_assert(offsetof(AppSettings, handCursor) == 22);
static_assert(offsetof(AppSettings, realTimeNormals) == 23);
static_assert(offsetof(AppSettings, foregroundColors) == 24);
static_assert(offsetof(AppSettings, backgroundColors) == 48);
static_assert(offsetof(AppSettings, fishSlots) == 96);
static_assert(offsetof(AppSettings, tankName) == 156);
static_assert(offsetof(AppSettings, bubbleSoundMuted) == 168);
static_assert(offsetof(AppSettings, exitOnMouseMove) == 169);
static_assert(offsetof(AppSettings, bubblePower) == 170);
static_assert(offsetof(AppSettings, alwaysOn) == 171);
static_assert(offsetof(AppSettings, musicPaused) == 172);
static_assert(offsetof(AppSettings, repeatSelected) == 173);
static_assert(offsetof(AppSettings, musicVolume) == 174);
static_assert(offsetof(AppSettings, randomMusicOrder) == 175);
static_assert(offsetof(AppSettings, lightMorphProgress) == 176);
static_assert(offsetof(AppSettings, unused) == 180);
static_assert(offsetof(AppSettings, randomFishNoRepeat) == 184);
static_assert(offsetof(AppSettings, randomFishRefresh) == 185);
static_assert(offsetof(AppSettings, randomFishInterval) == 186);
static_assert(offsetof(AppSettings, hasRandomFishList) == 187);

// Sets every byte of the record to its default (the default record of the stored format).
void ResetSettings(AppSettings& settings);
