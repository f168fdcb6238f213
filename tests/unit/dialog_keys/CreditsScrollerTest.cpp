#include "dialog/CreditsScroller.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(CreditsScroller, ThresholdsFollowTheLineHeight) {
  const struct {
    int h, logoTop, pauseStart, restartAt;
  } cases[] = {
      {23, 1435, 1431, 1587},  // 62.4 h = 1435.2, 62.2 h = 1430.6
      {20, 1248, 1244, 1380},  // whole values stay as they are
      {24, 1497, 1493, 1656},  // 1497.6 and 1492.8
      {1, 62, 63, 69},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreditsLogoTop(c.h), c.logoTop) << c.h;
    EXPECT_EQ(CreditsPauseStart(c.h), c.pauseStart) << c.h;
    EXPECT_EQ(CreditsRestartAt(c.h), c.restartAt) << c.h;
  }
}

// One full cycle with h = 23: up a pixel per paint from 46, 151 paints at 1431 with the logo in view,
// then on to 1587 and back to 46.
TEST(CreditsScroller, ScrollsHoldsAtTheLogoAndRestarts) {
  CCreditsScroller scroller(23);
  std::map<int, int> paintsAt;
  EXPECT_EQ(scroller.Offset(), 46);
  int paints = 0;
  for (;; ++paints) {
    const int y = scroller.Offset();
    ASSERT_LE(y, 1587);
    ++paintsAt[y];
    scroller.Advance();
    if (scroller.Offset() < y) break;
    ASSERT_LE(scroller.Offset() - y, 1) << "at " << y;
  }
  EXPECT_EQ(scroller.Offset(), 46);
  EXPECT_EQ(paintsAt.begin()->first, 46);
  EXPECT_EQ(paintsAt.rbegin()->first, 1587);
  EXPECT_EQ(paintsAt.size(), size_t(1587 - 46 + 1));
  for (const auto& [y, count] : paintsAt) ASSERT_EQ(count, y == 1431 ? 151 : 1) << "at " << y;

  // The next cycle holds again for the full time.
  for (int i = 0; i < 1431 - 46; ++i) scroller.Advance();
  EXPECT_EQ(scroller.Offset(), 1431);
  for (int i = 0; i < kCreditsHoldPaints; ++i) scroller.Advance();
  EXPECT_EQ(scroller.Offset(), 1431);
  scroller.Advance();
  EXPECT_EQ(scroller.Offset(), 1432);
  scroller.Restart();
  EXPECT_EQ(scroller.Offset(), 46);
}

TEST(CreditsScroller, MarkersMakeHeadingsAfterAnEmptyLine) {
  const std::vector<std::string> entries = {"Body", "@", "Head", "Next", "x", "", "@ignored", "Second", "@"};
  const SCreditsLayout layout = LayoutCredits(entries, 10, 130);
  const struct {
    ECreditKind kind;
    const char* text;
    int top;
  } expected[] = {
      {ECreditKind::Body, "Body", 10},
      {ECreditKind::Heading, "Head", 30},
      {ECreditKind::Body, "Next", 40},
      {ECreditKind::Heading, "Second", 80},  // "x" and "" are empty lines at 50 and 60, the marker 70
  };
  ASSERT_EQ(layout.lines.size(), std::size(expected));
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    EXPECT_EQ(layout.lines[i].kind, expected[i].kind) << i;
    EXPECT_EQ(layout.lines[i].text, expected[i].text) << i;
    EXPECT_EQ(layout.lines[i].top, expected[i].top) << i;
  }
  EXPECT_EQ(layout.logoTop, 624);
  EXPECT_EQ(layout.pictureHeight, 130 + 700);
}

TEST(CreditsScroller, ShippedCreditsEndAboveTheLogo) {
  for (int h : {20, 23, 26}) {
    const SCreditsLayout layout = LayoutCredits(CreditEntries(), h, 130);
    ASSERT_FALSE(layout.lines.empty());
    EXPECT_EQ(layout.lines.front().kind, ECreditKind::Heading);
    // The last line has left the view before the logo holds in it.
    EXPECT_LE(layout.lines.back().top + h, CreditsPauseStart(h)) << h;
  }
}

TEST(CreditsScroller, HeadingLayersRunFromDarkBehindToBrightInFront) {
  const auto layers = HeadingLayers();
  const int e[] = {63, 127, 191, 255};
  for (size_t i = 0; i < layers.size(); ++i) {
    EXPECT_EQ(layers[i].red, 0);
    EXPECT_EQ(layers[i].green, e[i]);
    EXPECT_EQ(layers[i].blue, e[i]);
    EXPECT_EQ(layers[i].dx, 3 - int(i));
    EXPECT_EQ(layers[i].dy, 3 - int(i));
  }
}

}  // namespace
