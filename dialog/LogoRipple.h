#pragma once
// The water surface over the settings dialog's logo banner, without its window: two integer height
// maps advanced by a discrete wave equation, the logo refracted through the surface's slope, and the
// drops that disturb it (by themselves, from the mouse, and when the dialog window is moved).
//
// Coordinates. Banner points (x, y) are the banner's client coordinates, origin at the top left. The
// maps are (w + 2) x (h + 2) cells with a border of one cell all round that is never written by the
// wave step; their rows count upward from the bottom edge like the rows of a bottom-up DIB, so the
// point (x, y) addresses the cell at row h - y, column x, and the pixel in column c, row j (from the
// bottom) is refracted through the cell at row j + 1, column c + 1.
//
// Pictures are 24-bit pixels (blue, green, red), rows bottom first, `stride` bytes from one row to the
// next: the layout of a 24-bit DIB, so a DIB section's bits serve directly. The caller owns them.
#include <cstddef>
#include <cstdint>
#include <memory>

struct SRippleSource {
  const uint8_t* bits;
  int stride;
};
struct SRippleTarget {
  uint8_t* bits;
  int stride;
};

class CLogoRipple {
 public:
  static constexpr int kDampingShift = 6;       // a wave loses 1/64 of its height per step
  static constexpr int kDisplacementShift = 6;  // a slope of 64 height units shifts a pixel by one
  static constexpr int kDropHeight = 1200;      // added by each of a drop's two discs
  static constexpr int kDropInnerRadius = 2, kDropOuterRadius = 5;
  static constexpr int kConeRadius = 20, kConeSlope = 5;  // the cone under a dragged mouse
  static constexpr int kMoveBandHalf = 5, kMoveGain = 5;  // window-move bands: 10 cells, 5 per pixel
  // The idle counter starts high so that the first tick already drops; then an idle banner drops
  // after 166 ticks (about 5 s at 30 ms), a raining one after 11.
  static constexpr float kIdleStart = 165.0f, kIdleDropAfter = 165.0f, kRainDropAfter = 10.0f;

  static constexpr int kMaxSide = 16384;
  // A banner of width x height pixels with a flat surface. False for an empty size, a side above
  // kMaxSide or when the maps cannot be allocated; the surface is then unusable.
  bool Create(int width, int height);
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // One tick of the dialog's timer: Propagate, Refract source into output, Swap, then AfterStep.
  // Both pictures are Width() x Height().
  void Tick(const SRippleSource& source, const SRippleTarget& output);

  // The tick's parts, separately for the tests.
  // The wave equation into the current map from the other one, over the interior cells:
  //   e = (sum of the 8 neighbours in the other map) >> 2 - current;  current = e - (e >> 6).
  void Propagate();
  // Every output pixel takes the source pixel displaced by the current map's slope at its cell,
  // mirrored back into the picture where the displacement leaves it.
  void Refract(const SRippleSource& source, const SRippleTarget& output) const;
  void Swap() { m_current ^= 1; }
  // The idle and rain rules: count the tick, then drop at random or at the rain point when due.
  void AfterStep();

  // Events, at banner points. Each resets the idle counter; points outside the banner change nothing
  // else.
  // Two discs (radius 2, then 5), each adding kDropHeight to the cells strictly inside it.
  void Drop(int x, int y);
  void LeftButtonDown(int x, int y) { Drop(x, y); }
  // A move with the left button held: a cone of radius 20, 100 high at its centre.
  void Drag(int x, int y);
  // Toggles rain and makes the point the rain point.
  void RightButtonDown(int x, int y);
  // The dialog window moved by (dx, dy) pixels: the edge that leads the move is lifted by 5 per pixel
  // moved, so the water sloshes away from it.
  void WindowMoved(int dx, int dy);

  // The current map's cell at (row, column), border included (row 0 is below the bottom edge).
  int16_t Cell(int row, int column) const { return Map(m_current)[Index(row, column)]; }
  void SetCell(int row, int column, int16_t value) { Map(m_current)[Index(row, column)] = value; }
  float IdleCounter() const { return m_idle; }
  bool Raining() const { return m_raining; }
  int RainX() const { return m_rainX; }
  int RainY() const { return m_rainY; }

 private:
  size_t Index(int row, int column) const { return size_t(row) * size_t(m_width + 2) + size_t(column); }
  int16_t* Map(int which) { return m_maps.get() + size_t(which) * m_cells; }
  const int16_t* Map(int which) const { return m_maps.get() + size_t(which) * m_cells; }
  bool Inside(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
  // Adds to the current map's cells in rows and columns [first, last], clipped to the interior.
  void AddBand(int firstRow, int lastRow, int firstColumn, int lastColumn, int amount);
  void AddDisc(int row, int column, int radius, int amount);

  int m_width = 0, m_height = 0;
  size_t m_cells = 0;
  std::unique_ptr<int16_t[]> m_maps;  // both maps, one after the other
  int m_current = 0;
  float m_idle = kIdleStart;
  bool m_raining = false;
  int m_rainX = 0, m_rainY = 0;
};
