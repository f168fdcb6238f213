// The light page's hold-time sliders and colour buttons, and the pages' enable rules.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog/EnableRules.h"
#include "dialog/LightPageRules.h"

namespace {

// Tests the light page's rules as plain functions on values and on an AppSettings record, without
// a window. A hold time is one number of seconds that two sliders edit separately, and a colour
// button is an id that maps to a row, a column and a place in the record. The last test covers the
// rules that enable a control from a flag in the same record.
TEST(LightPageTest, HoldTimeSplit)
{
  const struct {
    uint16_t seconds;
    int minutes, rest;
    const char* tip;
  } cases[] = {{0, 0, 0, " 00:00 "}, {125, 2, 5, " 02:05 "}, {59, 0, 59, " 00:59 "}, {3599, 59, 59, " 59:59 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(HoldMinutes(c.seconds), c.minutes) << c.seconds;
    EXPECT_EQ(HoldSeconds(c.seconds), c.rest) << c.seconds;
    EXPECT_EQ(HoldToolTip(c.seconds), c.tip) << c.seconds;
  }
}

TEST(LightPageTest, EachSliderReplacesOnlyItsPart)
{
  // The stored time is split, one part replaced and the sum rebuilt: 125 is 2:05, so seconds at 59
  // give 120 + 59 = 179 and minutes at 10 give 600 + 5 = 605. Positions are held to 0-59 first: 70
  // counts as 59 and -3 as 0.
  const struct {
    bool minutesSlider;
    uint16_t stored;
    int position;
    uint16_t expected;
  } cases[] = {
      {false, 125, 0, 120},   // seconds to 0 keeps the minutes
      {false, 125, 59, 179},
      {true, 125, 0, 5},      // minutes move keeps the seconds
      {true, 125, 10, 605},
      {true, 59, 59, 3599},
      {false, 125, 70, 179},  // out of the sliders' range: clamped
      {true, 125, -3, 5},
  };
  for (const auto& c : cases) {
    const uint16_t got = c.minutesSlider ? HoldAfterMinutesMoved(c.stored, c.position)
                                         : HoldAfterSecondsMoved(c.stored, c.position);
    EXPECT_EQ(got, c.expected) << (c.minutesSlider ? "minutes " : "seconds ") << c.stored << " " << c.position;
  }
}

TEST(LightPageTest, ColourButtonIdsBothWays)
{
  // Foreground ids are 1081 + column; background ids are 1088 + 2 * column, plus 1 for the second
  // row. Offsets follow the same pattern in steps of 4 bytes: 1093 is column 2, second row, at 48
  // + 2 * 8 + 4 = 68.
  const struct {
    int id;
    EColourRow row;
    int column;
    size_t recordOffset;
  } cases[] = {
      {1081, EColourRow::Foreground, 0, 24},       {1086, EColourRow::Foreground, 5, 44},
      {1088, EColourRow::BackgroundFirst, 0, 48},  {1089, EColourRow::BackgroundSecond, 0, 52},
      {1093, EColourRow::BackgroundSecond, 2, 68},  // second row, third column
      {1098, EColourRow::BackgroundFirst, 5, 88},  {1099, EColourRow::BackgroundSecond, 5, 92},
  };
  AppSettings settings{};
  for (const auto& c : cases) {
    SColourButton b{};
    ASSERT_TRUE(ColourButtonFromId(c.id, &b)) << c.id;
    EXPECT_EQ(b.row, c.row) << c.id;
    EXPECT_EQ(b.column, c.column) << c.id;
    EXPECT_EQ(ColourButtonId(b), c.id);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(&settings);
    // Pins the byte position inside the record, so moving or resizing a field ahead of the colours
    // fails here.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&ColourOf(settings, b)) - base, static_cast<ptrdiff_t>(c.recordOffset))
        << c.id;
  }
  // Refused ids must leave the output alone; column 3 is a value that would reveal a write.
  SColourButton untouched{EColourRow::Foreground, 3};
  for (int id : {1080, 1087, 1100, 1103, 1101})
    EXPECT_FALSE(ColourButtonFromId(id, &untouched)) << id;
  EXPECT_EQ(untouched.column, 3);
}

TEST(LightPageTest, CustomColoursForForegroundAndBackground)
{
  AppSettings s{};
  for (int i = 0; i < LIGHT_COLOR_COUNT; ++i) {
    // Each array gets its own base, so a value found later tells which array and index it came
    // from.
    s.foregroundColors[i] = 0x100 + i;
    s.backgroundColors[i][0] = 0x200 + i;
    s.backgroundColors[i][1] = 0x300 + i;
  }
  constexpr uint32_t kKept = 0xABCDEF;
  const struct {
    SColourButton button;
    uint32_t firstRow, secondRow;  // base of slots 0-5 and 8-13 (0: black)
  } cases[] = {
      {{EColourRow::Foreground, 4}, 0x100, 0},
      {{EColourRow::BackgroundFirst, 1}, 0x200, 0x300},
      {{EColourRow::BackgroundSecond, 5}, 0x200, 0x300},
  };
  for (const auto& c : cases) {
    // Two rows of eight slots, of which six each are filled. Presetting all 16 to a marker shows
    // that slots 6, 7, 14 and 15 are not written.
    uint32_t custom[16];
    for (uint32_t& slot : custom)
      slot = kKept;
    FillCustomColours(s, c.button, custom);
    for (int i = 0; i < LIGHT_COLOR_COUNT; ++i) {
      EXPECT_EQ(custom[i], c.firstRow + i) << i;
      // A secondRow of 0 stands for six black slots, not for a base to count up from.
      EXPECT_EQ(custom[8 + i], c.secondRow ? c.secondRow + i : 0u) << i;
    }
    for (int slot : {6, 7, 14, 15})
      EXPECT_EQ(custom[slot], kKept) << slot;
  }
}

TEST(EnableRulesTest, EachControlFollowsItsFlag)
{
  const struct {
    const char* name;
    // A pointer to member lets one loop set a different field for each row. All four flags work in
    // reverse: 1 disables the control and 0 enables it.
    uint8_t AppSettings::*flag;
    bool (*enabled)(const AppSettings&);
    bool byDefault;  // after "Default"
  } cases[] = {
      {"duration", &AppSettings::lightLock, DurationSlidersEnabled, true},
      {"location", &AppSettings::bubbleCurtain, LocationSliderEnabled, true},
      {"volume", &AppSettings::bubbleSoundMuted, VolumeSliderEnabled, true},
      {"modes", &AppSettings::useDesktopResolution, ModeListEnabled, false},  // desktop resolution is on
  };
  for (const auto& c : cases) {
    AppSettings s;
    ResetSettings(s);
    EXPECT_EQ(c.enabled(s), c.byDefault) << c.name << " with the defaults";
    // Both values are set explicitly, so the rule is tested whatever the default was.
    s.*c.flag = 1;
    EXPECT_FALSE(c.enabled(s)) << c.name;
    s.*c.flag = 0;
    EXPECT_TRUE(c.enabled(s)) << c.name;
  }
}

}  // namespace
