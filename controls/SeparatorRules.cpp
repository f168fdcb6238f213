#include "controls/SeparatorRules.h"

namespace {

// The edges of a 3D rectangle (x, y, cx, cy): top and left in the top-left ink without the far corner
// pixels, right and bottom in the bottom-right ink over their full length.
std::vector<SSeparatorEdge> RectangleEdges(int x, int y, int cx, int cy, ESeparatorInk topLeft,
                                           ESeparatorInk bottomRight)
{
  return {{x, y, x + cx - 1, y + 1, topLeft},
          {x, y, x + 1, y + cy - 1, topLeft},
          {x + cx - 1, y, x + cx, y + cy, bottomRight},
          {x, y + cy - 1, x + cx, y + cy, bottomRight}};
}

}  // namespace

SSeparatorLine SeparatorLineFor(int width, int height, int offsetX, int offsetY, bool hover)
{
  constexpr int kThickness = 2;
  SSeparatorLine line{};
  line.horizontal = width >= height;
  if (line.horizontal) {
    line.left = offsetX;
    line.top = offsetY + height / 2;
    line.right = width;
    line.bottom = line.top + kThickness;
  } else {
    line.left = offsetX + width / 2;
    line.top = offsetY;
    line.right = line.left + kThickness;
    line.bottom = height;
  }
  ESeparatorInk topLeft = hover ? ESeparatorInk::Light : ESeparatorInk::Dark;
  ESeparatorInk bottomRight = hover ? ESeparatorInk::Dark : ESeparatorInk::Light;
  if (line.right > line.left && line.bottom > line.top)
    line.edges = RectangleEdges(line.left, line.top, line.right - line.left, line.bottom - line.top,
                                topLeft, bottomRight);
  return line;
}

uint32_t SeparatorTextColour(const SSeparatorTextColours& colours, bool pressed, bool hover)
{
  if (pressed && hover)
    return colours.pressedHover;
  if (pressed || hover)
    return colours.hover;
  return colours.normal;
}
