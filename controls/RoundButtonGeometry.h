#pragma once
// The shape of a round skinned button, worked out once when the button is attached: the circle or
// pill that the window region follows, the rim rings at its two ends and the straight rim edges of a
// pill. Everything here is plain integer geometry so that the Win32 class only paints what it is given.
#include <functional>
#include <vector>

enum ERoundShape { kRoundCircle = 0, kRoundPillHorizontal = 1, kRoundPillVertical = 2 };

struct SRoundGeometry {
  int shape;          // ERoundShape
  int width, height;  // the window size the shape is laid out in (a circle is made square)
  int centreX, centreY;
  int radius;         // of the outer rim ring; the inner ring lies one pixel inside
  int end1X, end1Y;   // centre of the left (or top) end circle
  int end2X, end2Y;   // centre of the right (or bottom) end circle
};

// `shape` is 0 for a circle and anything else for a pill; a pill at least as tall as it is wide
// becomes vertical. A circle takes the square of the smaller side.
SRoundGeometry ComputeRoundGeometry(int clientWidth, int clientHeight, int shape);

// One piece of the window region; the region is the union of the pieces. Boxes follow the Win32
// convention: right and bottom are one past the last pixel, an ellipse is the one inscribed in its box.
struct SRegionPart {
  bool ellipse;
  int left, top, right, bottom;
};
std::vector<SRegionPart> RoundRegionParts(const SRoundGeometry& geometry);

// Half of a rim ring around one end centre. Screen coordinates (y grows downwards): Left holds the
// pixels with x <= centre x, Top those with y <= centre y, so the halves of a pair share the two
// pixels on their dividing axis.
enum class EHalf { Left, Right, Top, Bottom };

// Calls `pixel` once for each pixel of the midpoint-circle ring of radius r around (cx, cy) that lies
// in `half`, with the pixel's angle around the centre in radians, 0 to 2 pi, measured from the x axis
// towards y (so pi / 2 points down). Nothing for a negative radius.
void ForEachHalfRingPixel(int cx, int cy, int r, EHalf half,
                          const std::function<void(int x, int y, double theta)>& pixel);

// The two halves a shape draws at its ends: left and right for the circle and the horizontal pill,
// top and bottom for the vertical pill.
EHalf FirstEndHalf(int shape);
EHalf SecondEndHalf(int shape);

// Which of the four rim colours a piece of rim takes.
enum class ERimSlot { InnerLit, InnerShade, OuterLit, OuterShade };

// A one-pixel straight rim edge of a pill, as a box (right and bottom exclusive).
struct SRimLine {
  int left, top, right, bottom;
  ERimSlot slot;
};
// The straight edges between the end centres: the lit side (top, or left for a vertical pill) carries
// the outer edge at distance r from the centre line and the inner edge one pixel inside it; the other
// side the same in the shade colours. A circle has none.
std::vector<SRimLine> PillEdges(const SRoundGeometry& geometry);
