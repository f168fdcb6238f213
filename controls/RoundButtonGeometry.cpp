/*
 * Lays out a circle or pill in whole pixels and derives its region pieces, rim pixels and straight
 * edges from that one layout. ComputeRoundGeometry comes first; RoundRegionParts and PillEdges
 * read its result, while ForEachHalfRingPixel takes an end centre, a radius and a half from
 * FirstEndHalf or SecondEndHalf. Nothing is kept between calls.
 */
#include "controls/RoundButtonGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

SRoundGeometry ComputeRoundGeometry(int clientWidth, int clientHeight, int shape)
{
  int w = std::max(clientWidth, 0);
  int h = std::max(clientHeight, 0);
  SRoundGeometry g{};
  if (shape == kRoundCircle) {
    int s = std::min(w, h);
    g.shape = kRoundCircle;
    g.width = g.height = s;
    g.centreX = g.centreY = s / 2;
    // One less than half the side keeps the ring inside the box: side 20 gives centre 10 and
    // radius 9, so the ring spans pixels 1 to 19.
    g.radius = std::max(s / 2 - 1, 0);
    g.end1X = g.end2X = g.centreX;
    g.end1Y = g.end2Y = g.centreY;
    return g;
  }
  g.width = w;
  g.height = h;
  g.centreX = w / 2;
  g.centreY = h / 2;
  if (w > h) {
    g.shape = kRoundPillHorizontal;
    g.radius = std::max(h / 2 - 1, 0);
    g.end1X = g.radius;
    // A 60 by 20 pill has radius 9 and end centres at 9 and 50, so its rings reach columns 0 and
    // 59, the first and the last.
    g.end2X = w - g.radius - 1;
    g.end1Y = g.end2Y = h / 2;
  } else {
    g.shape = kRoundPillVertical;
    g.radius = std::max(w / 2 - 1, 0);
    g.end1Y = g.radius;
    g.end2Y = h - g.radius - 1;
    g.end1X = g.end2X = w / 2;
  }
  return g;
}

std::vector<SRegionPart> RoundRegionParts(const SRoundGeometry& g)
{
  switch (g.shape) {
  case kRoundCircle:
    return {{true, 0, 0, g.width, g.height}};
  case kRoundPillHorizontal:
    // End circles of diameter h at both edges, joined by the box between the two end centres.
    return {{true, 0, 0, g.height, g.height},
            {true, g.width - g.height, 0, g.width, g.height},
            {false, g.end1X, 0, g.end2X + 1, g.height}};
  default:
    return {{true, 0, 0, g.width, g.width},
            {true, 0, g.height - g.width, g.width, g.height},
            {false, 0, g.end1Y, g.width, g.end2Y + 1}};
  }
}

namespace {

bool InHalf(int dx, int dy, EHalf half)
{
  switch (half) {
  case EHalf::Left: return dx <= 0;
  case EHalf::Right: return dx >= 0;
  case EHalf::Top: return dy <= 0;
  case EHalf::Bottom: return dy >= 0;
  }
  return false;
}

}  // namespace

void ForEachHalfRingPixel(int cx, int cy, int r, EHalf half,
                          const std::function<void(int x, int y, double theta)>& pixel)
{
  if (r < 0)
    return;
  // Midpoint circle over the first octant (x from r down to y), mirrored into all eight. Mirrored
  // points coincide on the axes and diagonals, so the offsets are collected and made unique first.
  std::vector<std::pair<int, int>> offsets;
  // The sign of decision tells whether x stays or steps inwards. Radius 3 visits (3, 0), (3, 1)
  // and (2, 2), then stops because x falls to 1 while y is 3.
  int x = r, y = 0, decision = 1 - r;
  while (x >= y) {
    const std::pair<int, int> octant[8] = {{x, y}, {y, x}, {-y, x}, {-x, y},
                                           {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : octant)
      if (InHalf(p.first, p.second, half))
        offsets.push_back(p);
    ++y;
    if (decision < 0) {
      decision += 2 * y + 1;
    } else {
      --x;
      decision += 2 * (y - x) + 1;
    }
  }
  // unique drops only neighbouring duplicates, hence the sort. Pixels therefore arrive column by
  // column, not along the arc.
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  for (const auto& [dx, dy] : offsets) {
    // Radius 0 leaves the single offset (0, 0), for which atan2 gives angle 0.
    double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (theta < 0)
      theta += 2 * std::numbers::pi;
    pixel(cx + dx, cy + dy, theta);
  }
}

EHalf FirstEndHalf(int shape)
{
  return shape == kRoundPillVertical ? EHalf::Top : EHalf::Left;
}

EHalf SecondEndHalf(int shape)
{
  return shape == kRoundPillVertical ? EHalf::Bottom : EHalf::Right;
}

std::vector<SRimLine> PillEdges(const SRoundGeometry& g)
{
  int r = g.radius;
  if (g.shape == kRoundPillHorizontal) {
    // For the 60 by 20 pill the lit rows are 1 and 2 and the shaded rows 19 and 18, over columns 9
    // to 50.
    int left = g.end1X, right = g.end2X + 1, y = g.end1Y;
    return {{left, y - r, right, y - r + 1, ERimSlot::OuterLit},
            {left, y - r + 1, right, y - r + 2, ERimSlot::InnerLit},
            {left, y + r, right, y + r + 1, ERimSlot::OuterShade},
            {left, y + r - 1, right, y + r, ERimSlot::InnerShade}};
  }
  if (g.shape == kRoundPillVertical) {
    int top = g.end1Y, bottom = g.end2Y + 1, x = g.end1X;
    return {{x - r, top, x - r + 1, bottom, ERimSlot::OuterLit},
            {x - r + 1, top, x - r + 2, bottom, ERimSlot::InnerLit},
            {x + r, top, x + r + 1, bottom, ERimSlot::OuterShade},
            {x + r - 1, top, x + r, bottom, ERimSlot::InnerShade}};
  }
  return {};
}
