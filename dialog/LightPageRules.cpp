/*
 * Converts between the light page's controls and the settings: hold times to and from minute and
 * second sliders, button numbers to and from a colour's row and column. The functions keep no
 * state. ColourButtonFromId() gives the button that ColourButtonId(), ColourOf() and
 * FillCustomColours() take, and the first two of these expect a valid column.
 */
#include "dialog/LightPageRules.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace {

constexpr int kSliderMax = 59;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondCustomRow = 8;  // the colour dialog's custom colours come in two rows of 8

bool ValidColumn(int column)
{
  return column >= 0 && column < LIGHT_COLOR_COUNT;
}

}  // namespace

int HoldMinutes(uint16_t seconds)
{
  return seconds / kSecondsPerMinute;
}

int HoldSeconds(uint16_t seconds)
{
  return seconds % kSecondsPerMinute;
}

// Keeps the seconds: a stored 125 (2:05) with the minutes moved to 10 becomes 605. The most it can
// give is 59:59, or 3599.
uint16_t HoldAfterMinutesMoved(uint16_t stored, int minutesPosition)
{
  const int minutes = std::clamp(minutesPosition, 0, kSliderMax);
  return static_cast<uint16_t>(minutes * kSecondsPerMinute + HoldSeconds(stored));
}

// Keeps the minutes: 125 with the seconds moved to 30 becomes 150.
uint16_t HoldAfterSecondsMoved(uint16_t stored, int secondsPosition)
{
  const int seconds = std::clamp(secondsPosition, 0, kSliderMax);
  return static_cast<uint16_t>(HoldMinutes(stored) * kSecondsPerMinute + seconds);
}

std::string HoldToolTip(uint16_t seconds)
{
  char text[24];
  std::snprintf(text, sizeof text, " %02d:%02d ", HoldMinutes(seconds), HoldSeconds(seconds));
  return text;
}

bool ColourButtonFromId(int id, SColourButton* button)
{
  const int foreground = id - kForegroundButtonFirstId;
  if (ValidColumn(foreground)) {
    *button = {EColourRow::Foreground, foreground};
    return true;
  }
  const int background = id - kBackgroundButtonFirstId;
  // Background buttons are numbered in pairs per column: offset 2 is the first colour of column 1
  // and offset 3 its second.
  if (background >= 0 && background < 2 * LIGHT_COLOR_COUNT) {
    *button = {background % 2 ? EColourRow::BackgroundSecond : EColourRow::BackgroundFirst, background / 2};
    return true;
  }
  return false;
}

int ColourButtonId(SColourButton button)
{
  assert(ValidColumn(button.column));
  switch (button.row) {
    case EColourRow::Foreground: return kForegroundButtonFirstId + button.column;
    case EColourRow::BackgroundFirst: return kBackgroundButtonFirstId + 2 * button.column;
    case EColourRow::BackgroundSecond: break;
  }
  return kBackgroundButtonFirstId + 2 * button.column + 1;
}

// Returns a reference into settings, so assigning to it changes the stored colour.
uint32_t& ColourOf(AppSettings& settings, SColourButton button)
{
  assert(ValidColumn(button.column));
  switch (button.row) {
    case EColourRow::Foreground: return settings.foregroundColors[button.column];
    case EColourRow::BackgroundFirst: return settings.backgroundColors[button.column][0];
    case EColourRow::BackgroundSecond: break;
  }
  return settings.backgroundColors[button.column][1];
}

void FillCustomColours(const AppSettings& settings, SColourButton button, uint32_t customColours[16])
{
  const bool foreground = button.row == EColourRow::Foreground;
  for (int i = 0; i < LIGHT_COLOR_COUNT; ++i) {
    customColours[i] = foreground ? settings.foregroundColors[i] : settings.backgroundColors[i][0];
    // The second row holds the second background colours from slot 8 on; the foreground has none,
    // so its slots become 0.
    customColours[kSecondCustomRow + i] = foreground ? 0u : settings.backgroundColors[i][1];
  }
}
