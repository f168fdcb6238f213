#include "controls/SeparatorRules.h"

#include <gtest/gtest.h>

namespace {

// The ink of each pixel of a w x h control, '.' where the line leaves it alone.
std::vector<std::string> Paint(const SSeparatorLine& line, int w, int h)
{
  std::vector<std::string> rows(h, std::string(w, '.'));
  for (const SSeparatorEdge& e : line.edges)
    for (int y = e.top; y < e.bottom; ++y)
      for (int x = e.left; x < e.right; ++x)
        if (x >= 0 && x < w && y >= 0 && y < h)
          rows[y][x] = e.ink == ESeparatorInk::Dark ? 'D' : 'L';
  return rows;
}

}  // namespace

TEST(SeparatorRules, LinePlacement)
{
  struct Case {
    int w, h, offsetX, offsetY;
    bool horizontal;
    int left, top, right, bottom;
  } cases[] = {
    {290, 19, 0, 0, true, 0, 9, 290, 11},   // the totals line of the fish page
    {100, 20, 0, 0, true, 0, 10, 100, 12},
    {100, 20, 8, -3, true, 8, 7, 100, 9},   // offsets move the start and the row
    {20, 20, 0, 0, true, 0, 10, 20, 12},    // square counts as wide
    {20, 101, 0, 0, false, 10, 0, 12, 101}, // taller than wide: vertical
    {21, 60, 3, 5, false, 13, 5, 15, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " offset " << c.offsetX << "," << c.offsetY);
    SSeparatorLine line = SeparatorLineFor(c.w, c.h, c.offsetX, c.offsetY, false);
    EXPECT_EQ(line.horizontal, c.horizontal);
    EXPECT_EQ(line.left, c.left);
    EXPECT_EQ(line.top, c.top);
    EXPECT_EQ(line.right, c.right);
    EXPECT_EQ(line.bottom, c.bottom);
  }
}

TEST(SeparatorRules, EtchedEdgesDarkAboveLightBelowSwappedWhileHovering)
{
  // 6 x 4 control: the band is rows 2 and 3.
  EXPECT_EQ(Paint(SeparatorLineFor(6, 4, 0, 0, false), 6, 4),
            (std::vector<std::string>{"......", "......", "DDDDDL", "LLLLLL"}));
  EXPECT_EQ(Paint(SeparatorLineFor(6, 4, 0, 0, true), 6, 4),
            (std::vector<std::string>{"......", "......", "LLLLLD", "DDDDDD"}));
  // 4 x 6 control: the band is columns 2 and 3.
  EXPECT_EQ(Paint(SeparatorLineFor(4, 6, 0, 0, false), 4, 6),
            (std::vector<std::string>{"..DL", "..DL", "..DL", "..DL", "..DL", "..LL"}));
}

TEST(SeparatorRules, NothingToDrawOutsideTheControl)
{
  EXPECT_TRUE(SeparatorLineFor(10, 4, 10, 0, false).edges.empty());
  EXPECT_TRUE(SeparatorLineFor(0, 0, 0, 0, false).edges.empty());
}

TEST(SeparatorRules, TextColourByPressedAndHover)
{
  SSeparatorTextColours colours{0x00000001, 0x00000002, 0x00000003};
  EXPECT_EQ(SeparatorTextColour(colours, false, false), 0x00000001u);
  EXPECT_EQ(SeparatorTextColour(colours, false, true), 0x00000002u);
  EXPECT_EQ(SeparatorTextColour(colours, true, false), 0x00000002u);
  EXPECT_EQ(SeparatorTextColour(colours, true, true), 0x00000003u);
  SSeparatorTextColours defaults;
  EXPECT_EQ(defaults.normal, 0x00000000u);
  EXPECT_EQ(defaults.hover, 0x00FF0000u);
  EXPECT_EQ(defaults.pressedHover, 0x00000080u);
}
