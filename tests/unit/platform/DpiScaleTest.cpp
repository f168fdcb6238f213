// Pixel sizes written for 96 DPI, scaled for the screen's resolution.
#include "platform/DpiScale.h"

#include <gtest/gtest.h>

TEST(DpiScale, ScalesToTheNearestPixel)
{
  const struct {
    int value, dpi, expected;
  } cases[] = {
      {0, 144, 0},      {10, 96, 10},     {632, 96, 632},   {-6, 96, -6},     // 96 DPI: as written
      {10, 120, 13},    {2, 120, 3},      {7, 120, 9},      {-2, 120, -3},    // 12.5, 2.5, 8.75, -2.5
      {-5, 120, -6},    {616, 144, 924},  {78, 144, 117},   {-6, 144, -9},    // -6.25
      {45, 192, 90},    {1, 144, 2},      {3, 144, 5},      {584, 192, 1168}, // 1.5, 4.5
      {24, 0, 24},      {24, -1, 24},                                         // DPI unknown: 96
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

TEST(DpiScale, LengthsFollowTheScaledEdges)
{
  // Neighbours that touch at 96 DPI touch after scaling too. At 120 DPI the span 2..4 scaled by its
  // length alone would run from 3 to 3 + 3 = 6, one pixel into its neighbour from 4, which starts at 5.
  const struct {
    int start, length, dpi, expected;
  } cases[] = {
      {2, 2, 120, 2},   {10, 44, 96, 44}, {10, 44, 120, 55}, {54, 44, 120, 55}, {58, 44, 120, 55}, {10, 44, 144, 66},
      {0, 1, 144, 2},   {1, 1, 144, 1},    {-6, 6, 144, 9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleLengthAt(c.start, c.length, c.dpi), c.expected) << c.start << "+" << c.length << " at " << c.dpi;
  for (int dpi : {96, 120, 144, 192}) {
    for (int start = -20; start < 100; ++start)
      EXPECT_EQ(ScaleForDpi(start, dpi) + ScaleLengthAt(start, 44, dpi), ScaleForDpi(start + 44, dpi));
  }
}

TEST(DpiScale, UnscalingTakesScaledPointsBack)
{
  for (int dpi : {96, 120, 144, 192}) {
    for (int value = -700; value <= 700; ++value)
      EXPECT_EQ(UnscaleForDpi(ScaleForDpi(value, dpi), dpi), value) << value << " at " << dpi;
  }
  EXPECT_EQ(UnscaleForDpi(924, 144), 616);
  EXPECT_EQ(UnscaleForDpi(100, 144), 67);  // 66.7
  EXPECT_EQ(UnscaleForDpi(100, 0), 100);
}
