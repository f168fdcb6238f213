#include "controls/RoundButtonGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

TEST(RoundButtonGeometry, ShapesFromClientSizes)
{
  struct Case {
    int w, h, shapeIn;
    SRoundGeometry expected;
  } cases[] = {
    // A circle takes the square of the smaller side.
    {32, 30, 0, {kRoundCircle, 30, 30, 15, 15, 14, 15, 15, 15, 15}},
    {25, 41, 0, {kRoundCircle, 25, 25, 12, 12, 11, 12, 12, 12, 12}},
    // Pills keep the window size; the ends sit r in from each edge.
    {70, 26, 1, {kRoundPillHorizontal, 70, 26, 35, 13, 12, 12, 13, 57, 13}},
    {95, 30, 1, {kRoundPillHorizontal, 95, 30, 47, 15, 14, 14, 15, 80, 15}},
    {31, 27, 1, {kRoundPillHorizontal, 31, 27, 15, 13, 12, 12, 13, 18, 13}},
    // Taller than wide, or square, is the vertical pill.
    {26, 70, 1, {kRoundPillVertical, 26, 70, 13, 35, 12, 13, 12, 13, 57}},
    {21, 21, 1, {kRoundPillVertical, 21, 21, 10, 10, 9, 10, 9, 10, 11}},
    // A pill asked for with the vertical code is still laid out by its size.
    {70, 26, 2, {kRoundPillHorizontal, 70, 26, 35, 13, 12, 12, 13, 57, 13}},
    // Degenerate sizes keep a radius of at least 0.
    {1, 1, 0, {kRoundCircle, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " shape " << c.shapeIn);
    SRoundGeometry g = ComputeRoundGeometry(c.w, c.h, c.shapeIn);
    const SRoundGeometry& e = c.expected;
    EXPECT_EQ(g.shape, e.shape);
    EXPECT_EQ(g.width, e.width);
    EXPECT_EQ(g.height, e.height);
    EXPECT_EQ(g.centreX, e.centreX);
    EXPECT_EQ(g.centreY, e.centreY);
    EXPECT_EQ(g.radius, e.radius);
    EXPECT_EQ(std::make_pair(g.end1X, g.end1Y), std::make_pair(e.end1X, e.end1Y));
    EXPECT_EQ(std::make_pair(g.end2X, g.end2Y), std::make_pair(e.end2X, e.end2Y));
  }
}

namespace {

bool InParts(const std::vector<SRegionPart>& parts, int x, int y)
{
  double px = x + 0.5, py = y + 0.5;  // pixel centres
  for (const SRegionPart& p : parts) {
    if (px < p.left || px >= p.right || py < p.top || py >= p.bottom)
      continue;
    if (!p.ellipse)
      return true;
    double rx = (p.right - p.left) / 2.0, ry = (p.bottom - p.top) / 2.0;
    double dx = (px - p.left - rx) / rx, dy = (py - p.top - ry) / ry;
    if (dx * dx + dy * dy <= 1.0)
      return true;
  }
  return false;
}

}  // namespace

TEST(RoundButtonGeometry, RegionCoversTheRimsAndLeavesTheCornersOut)
{
  const std::pair<int, int> sizes[] = {{70, 26}, {30, 30}, {26, 70}, {95, 31}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    SRoundGeometry g = ComputeRoundGeometry(w, h, w == h ? 0 : 1);
    std::vector<SRegionPart> parts = RoundRegionParts(g);
    for (auto [x, y] : {std::pair{0, 0}, {g.width - 1, 0}, {0, g.height - 1}, {g.width - 1, g.height - 1}})
      EXPECT_FALSE(InParts(parts, x, y)) << x << "," << y;
    EXPECT_TRUE(InParts(parts, g.centreX, g.centreY));
    // Every rim pixel, ring and straight edge, lies inside the region.
    for (int r : {g.radius, g.radius - 1}) {
      ForEachHalfRingPixel(g.end1X, g.end1Y, r, FirstEndHalf(g.shape),
                           [&](int x, int y, double) { EXPECT_TRUE(InParts(parts, x, y)) << x << "," << y; });
      ForEachHalfRingPixel(g.end2X, g.end2Y, r, SecondEndHalf(g.shape),
                           [&](int x, int y, double) { EXPECT_TRUE(InParts(parts, x, y)) << x << "," << y; });
    }
    for (const SRimLine& line : PillEdges(g))
      for (int y = line.top; y < line.bottom; ++y)
        for (int x = line.left; x < line.right; ++x)
          EXPECT_TRUE(InParts(parts, x, y)) << x << "," << y;
  }
}

TEST(RoundButtonGeometry, HalfRingPixelsLieOnTheCircleOnceEach)
{
  struct Case {
    EHalf half;
    double from, to;  // the angles the half covers, in degrees
  } halves[] = {
    {EHalf::Right, -90, 90}, {EHalf::Bottom, 0, 180}, {EHalf::Left, 90, 270}, {EHalf::Top, 180, 360},
  };
  for (int r : {0, 1, 5, 12, 14, 40}) {
    for (const Case& c : halves) {
      SCOPED_TRACE(testing::Message() << "r " << r << " half " << static_cast<int>(c.half));
      std::set<std::pair<int, int>> seen;
      std::set<int> quartersHit;  // 45-degree slices of the half
      double lowest = 1e9, highest = -1e9;
      ForEachHalfRingPixel(100, 50, r, c.half, [&](int x, int y, double theta) {
        int dx = x - 100, dy = y - 50;
        EXPECT_TRUE(seen.insert({x, y}).second) << "twice: " << x << "," << y;
        EXPECT_NEAR(std::hypot(dx, dy), r, 0.5);
        EXPECT_GE(theta, 0.0);
        EXPECT_LT(theta, 2 * std::numbers::pi);
        if (dx || dy) {
          EXPECT_NEAR(std::atan2(std::sin(theta), std::cos(theta)), std::atan2(dy, dx), 1e-12);
        }
        double degrees = theta * 180 / std::numbers::pi;
        // Into the half's own range (the right half spans 0, the top half ends at 360).
        if (degrees < c.from - 1e-6)
          degrees += 360;
        if (degrees > c.to + 1e-6)
          degrees -= 360;
        lowest = std::min(lowest, degrees);
        highest = std::max(highest, degrees);
        quartersHit.insert(std::clamp(static_cast<int>((degrees - c.from) / 45.0), 0, 3));
      });
      if (r == 0) {
        EXPECT_EQ(seen.size(), 1u);
        continue;
      }
      // From one axis end to the other, through every 45-degree slice in between.
      EXPECT_NEAR(lowest, c.from, 1e-9);
      EXPECT_NEAR(highest, c.to, 1e-9);
      if (r >= 5) {
        EXPECT_EQ(quartersHit.size(), 4u);
      }
    }
  }
}

TEST(RoundButtonGeometry, OppositeHalvesMakeTheWholeRingSharingOnlyTheAxis)
{
  const int r = 14;
  std::set<std::pair<int, int>> left, right;
  ForEachHalfRingPixel(0, 0, r, EHalf::Left, [&](int x, int y, double) { left.insert({x, y}); });
  ForEachHalfRingPixel(0, 0, r, EHalf::Right, [&](int x, int y, double) { right.insert({x, y}); });
  std::set<std::pair<int, int>> shared;
  for (const auto& p : left)
    if (right.count(p))
      shared.insert(p);
  EXPECT_EQ(shared, (std::set<std::pair<int, int>>{{0, -r}, {0, r}}));
  // The ring is closed: every pixel has a neighbour (8-connected) on each side.
  std::set<std::pair<int, int>> ring = left;
  ring.insert(right.begin(), right.end());
  for (auto [x, y] : ring) {
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx || dy) && ring.count({x + dx, y + dy}))
          ++neighbours;
    EXPECT_GE(neighbours, 2) << x << "," << y;
  }
}

TEST(RoundButtonGeometry, PillEdgesRunBetweenTheEndCentres)
{
  using S = ERimSlot;
  struct Case {
    int w, h;
    SRimLine lines[4];  // lit outer, lit inner, shade outer, shade inner
  } cases[] = {
    // r 12, ends (12,13) and (57,13): rows 1 and 2 above, 25 and 24 below.
    {70, 26, {{12, 1, 58, 2, S::OuterLit}, {12, 2, 58, 3, S::InnerLit},
              {12, 25, 58, 26, S::OuterShade}, {12, 24, 58, 25, S::InnerShade}}},
    // r 12, ends (13,12) and (13,57): columns 1 and 2 on the left, 25 and 24 on the right.
    {26, 70, {{1, 12, 2, 58, S::OuterLit}, {2, 12, 3, 58, S::InnerLit},
              {25, 12, 26, 58, S::OuterShade}, {24, 12, 25, 58, S::InnerShade}}},
  };
  for (const Case& c : cases) {
    std::vector<SRimLine> lines = PillEdges(ComputeRoundGeometry(c.w, c.h, 1));
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " line " << i);
      const SRimLine& e = c.lines[i];
      EXPECT_EQ(lines[i].left, e.left);
      EXPECT_EQ(lines[i].top, e.top);
      EXPECT_EQ(lines[i].right, e.right);
      EXPECT_EQ(lines[i].bottom, e.bottom);
      EXPECT_EQ(lines[i].slot, e.slot);
    }
  }
  EXPECT_TRUE(PillEdges(ComputeRoundGeometry(30, 30, 0)).empty());
}

TEST(RoundButtonGeometry, EndHalvesFollowTheShape)
{
  EXPECT_EQ(FirstEndHalf(kRoundCircle), EHalf::Left);
  EXPECT_EQ(SecondEndHalf(kRoundCircle), EHalf::Right);
  EXPECT_EQ(FirstEndHalf(kRoundPillHorizontal), EHalf::Left);
  EXPECT_EQ(SecondEndHalf(kRoundPillHorizontal), EHalf::Right);
  EXPECT_EQ(FirstEndHalf(kRoundPillVertical), EHalf::Top);
  EXPECT_EQ(SecondEndHalf(kRoundPillVertical), EHalf::Bottom);
}
