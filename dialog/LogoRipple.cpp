#include "dialog/LogoRipple.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Random.h"

namespace {

// Heights are stored in 16 bits; sums that leave that range (a long drag on one spot, a huge window
// move) are held at its ends instead of wrapping round into a wave of the opposite sign.
int16_t Saturate(int value)
{
  return int16_t(std::clamp(value, int(INT16_MIN), int(INT16_MAX)));
}

// Folds a displaced coordinate back into 0..size-1 the way the surface mirrors at the picture's
// edges: a negative value is first brought within one picture (adding whole sizes while it is at most
// -size), then reflected at 0; a value past the far edge is reduced below `size`, then reflected at it.
int Fold(int value, int size)
{
  if (value < 0) return (-value) % size;
  if (value >= size) return size - value % size - 1;
  return value;
}

// What a window move of `distance` pixels adds to the band at the leading edge.
int MoveLift(int distance)
{
  const long long lift = CLogoRipple::kMoveGain * std::llabs(distance);
  return int(std::min<long long>(lift, INT16_MAX));
}

}  // namespace

bool CLogoRipple::Create(int width, int height)
{
  m_maps.reset();
  m_width = m_height = 0;
  m_cells = 0;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  const size_t cells = size_t(width + 2) * size_t(height + 2);
  m_maps.reset(new (std::nothrow) int16_t[2 * cells]());
  if (!m_maps) return false;
  m_width = width;
  m_height = height;
  m_cells = cells;
  m_current = 0;
  m_idle = kIdleStart;
  m_raining = false;
  m_rainX = m_rainY = 0;
  return true;
}

void CLogoRipple::Tick(const SRippleSource& source, const SRippleTarget& output)
{
  if (!m_maps) return;
  Propagate();
  Refract(source, output);
  Swap();
  AfterStep();
}

void CLogoRipple::Propagate()
{
  if (!m_maps) return;
  const int16_t* previous = Map(m_current ^ 1);
  int16_t* current = Map(m_current);
  const size_t row = size_t(m_width) + 2;
  // Row by row through plain pointers, so that the compiler can vectorise the inner loop.
  for (int r = 1; r <= m_height; ++r) {
    const int16_t* below = previous + size_t(r - 1) * row;
    const int16_t* here = below + row;
    const int16_t* above = here + row;
    int16_t* out = current + size_t(r) * row;
    for (int c = 1; c <= m_width; ++c) {
      const int sum = below[c - 1] + below[c] + below[c + 1] + here[c - 1] + here[c + 1] + above[c - 1] +
                      above[c] + above[c + 1];
      const int e = (sum >> 2) - out[c];
      out[c] = Saturate(e - (e >> kDampingShift));
    }
  }
}

void CLogoRipple::Refract(const SRippleSource& source, const SRippleTarget& output) const
{
  if (!m_maps) return;
  const int16_t* map = Map(m_current);
  const size_t row = size_t(m_width) + 2;
  for (int j = 0; j < m_height; ++j) {
    uint8_t* out = output.bits + ptrdiff_t(j) * output.stride;
    // The cells of picture row j: map row j + 1 from column 1.
    const int16_t* cell = map + size_t(j + 1) * row + 1;
    for (int c = 0; c < m_width; ++c) {
      // The vertical slope reads the cell w entries further on, not w + 2: two columns left of the
      // cell straight above, so it is taken slightly on the diagonal. The banner's look rests on it.
      int xs = c + ((cell[c] - cell[c + 1]) >> kDisplacementShift);
      int ys = j + ((cell[c] - cell[c + size_t(m_width)]) >> kDisplacementShift);
      if (unsigned(xs) >= unsigned(m_width)) xs = Fold(xs, m_width);
      if (unsigned(ys) >= unsigned(m_height)) ys = Fold(ys, m_height);
      const uint8_t* from = source.bits + ptrdiff_t(ys) * source.stride + 3 * xs;
      uint8_t* to = out + 3 * c;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
}

void CLogoRipple::AfterStep()
{
  m_idle += 1.0f;
  if (m_raining) {
    if (m_idle > kRainDropAfter) Drop(m_rainX, m_rainY);
  } else if (m_idle > kIdleDropAfter) {
    // Both coordinates a cell away from the edges; x is drawn first.
    const int x = 1 + int(double(Rand()) / RAND_LIMIT * (m_width - 2));
    const int y = 1 + int(double(Rand()) / RAND_LIMIT * (m_height - 2));
    Drop(x, y);
  }
}

void CLogoRipple::AddBand(int firstRow, int lastRow, int firstColumn, int lastColumn, int amount)
{
  if (!m_maps) return;
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, m_height);
  firstColumn = std::max(firstColumn, 1);
  lastColumn = std::min(lastColumn, m_width);
  int16_t* map = Map(m_current);
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstColumn; c <= lastColumn; ++c) map[Index(r, c)] = Saturate(map[Index(r, c)] + amount);
}

void CLogoRipple::AddDisc(int row, int column, int radius, int amount)
{
  for (int i = -radius + 1; i < radius; ++i)
    for (int k = -radius + 1; k < radius; ++k)
      if (i * i + k * k < radius * radius) AddBand(row + i, row + i, column + k, column + k, amount);
}

void CLogoRipple::Drop(int x, int y)
{
  m_idle = 0.0f;
  if (!m_maps || !Inside(x, y)) return;
  const int row = m_height - y;
  AddDisc(row, x, kDropInnerRadius, kDropHeight);
  AddDisc(row, x, kDropOuterRadius, kDropHeight);
}

void CLogoRipple::Drag(int x, int y)
{
  m_idle = 0.0f;
  if (!m_maps || !Inside(x, y)) return;
  const int row = m_height - y;
  for (int i = -kConeRadius + 1; i < kConeRadius; ++i) {
    for (int k = -kConeRadius + 1; k < kConeRadius; ++k) {
      const int d2 = i * i + k * k;
      if (d2 >= kConeRadius * kConeRadius) continue;
      const int height = int((kConeRadius - std::sqrt(double(d2))) * kConeSlope);
      AddBand(row + i, row + i, x + k, x + k, height);
    }
  }
}

void CLogoRipple::RightButtonDown(int x, int y)
{
  m_idle = 0.0f;
  if (!m_maps || !Inside(x, y)) return;
  m_raining = !m_raining;
  m_rainX = x;
  m_rainY = y;
}

void CLogoRipple::WindowMoved(int dx, int dy)
{
  m_idle = 0.0f;
  // The bands are 10 cells wide around the leading edge; a horizontal band spans rows 1 to h - 1, a
  // vertical one columns 1 to w - 1.
  const int w = m_width, h = m_height;
  if (dx < 0) AddBand(1, h - 1, -kMoveBandHalf, kMoveBandHalf - 1, MoveLift(dx));
  if (dx > 0) AddBand(1, h - 1, w - kMoveBandHalf, w + kMoveBandHalf - 1, MoveLift(dx));
  if (dy < 0) AddBand(h - kMoveBandHalf, h + kMoveBandHalf - 1, 1, w - 1, MoveLift(dy));
  if (dy > 0) AddBand(-kMoveBandHalf, kMoveBandHalf - 1, 1, w - 1, MoveLift(dy));
}
