#pragma once
// The light page's rules: the colour hold time split over a minutes and a seconds slider, and the twelve
// plus six colour buttons mapped onto the record's colours.
//
// The record keeps one hold time in seconds (byte 12); each slider replaces only its own part of it.
#include <cstdint>
#include <string>

#include "settings/AppSettings.h"

int HoldMinutes(uint16_t seconds);  // seconds / 60
int HoldSeconds(uint16_t seconds);  // seconds % 60
// The record's new hold time when a slider moved: the slider's part replaced, the other part kept.
// Positions outside the sliders' range 0-59 are clamped to it.
uint16_t HoldAfterMinutesMoved(uint16_t stored, int minutesPosition);
uint16_t HoldAfterSecondsMoved(uint16_t stored, int secondsPosition);
std::string HoldToolTip(uint16_t seconds);  // " %02d:%02d "

enum class EColourRow { Foreground, BackgroundFirst, BackgroundSecond };
struct SColourButton {
  EColourRow row;
  int column;  // 0..5
};
constexpr int kForegroundButtonFirstId = 1081;  // + column
constexpr int kBackgroundButtonFirstId = 1088;  // + 2 x column, + 1 for the pair's second colour

bool ColourButtonFromId(int id, SColourButton* button);  // 1081+i, 1088+2i, 1089+2i
int ColourButtonId(SColourButton button);
uint32_t& ColourOf(AppSettings& settings, SColourButton button);
// Fills slots 0-5 and 8-13 of the colour dialog's 16 custom colours for a button; the other slots keep
// what they hold (the custom colours live as long as the process). Foreground: slots 0-5 the foreground
// colours, 8-13 black. Background: slots 0-5 the pairs' first colours, 8-13 their second colours.
void FillCustomColours(const AppSettings& settings, SColourButton button, uint32_t customColours[16]);
