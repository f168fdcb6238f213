#pragma once
// The labelled divider: where its etched two-pixel line goes, which edge of it is dark, and the label's
// colour. Colours are 0x00BBGGRR.
#include <cstdint>
#include <vector>

// Which of the separator's two line colours a piece of the line takes.
enum class ESeparatorInk { Dark, Light };

// One edge of the etched line as a box (right and bottom exclusive), in painting order.
struct SSeparatorEdge {
  int left, top, right, bottom;
  ESeparatorInk ink;
};

struct SSeparatorLine {
  bool horizontal;
  int left, top, right, bottom;        // the two-pixel band
  std::vector<SSeparatorEdge> edges;   // its 3D rectangle: top and left edges first, then right and bottom
};

// A control at least as wide as tall carries a horizontal band two pixels high at
// y = offsetY + height / 2, from offsetX to the right edge; a taller one a vertical band two pixels
// wide at x = offsetX + width / 2, from offsetY to the bottom. The top-left edges are dark and the
// bottom-right edges light, swapped while hovering.
SSeparatorLine SeparatorLineFor(int width, int height, int offsetX, int offsetY, bool hover);

struct SSeparatorTextColours {
  uint32_t normal = 0x00000000;
  uint32_t hover = 0x00FF0000;
  uint32_t pressedHover = 0x00000080;
};
// Pressed and hovering: pressed-hover; exactly one of them: hover; neither: normal.
uint32_t SeparatorTextColour(const SSeparatorTextColours& colours, bool pressed, bool hover);
