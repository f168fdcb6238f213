// The banner's water surface: the wave step, the refraction of the logo through it, drops, the cone,
// rain, the window-move bands and the idle drops from the program's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialog/LogoRipple.h"
#include "platform/Random.h"

namespace {

// A 24-bit bottom-up picture whose pixel (x, y) holds (x, y, 0x5A): a copied pixel names its source.
// Rows are padded to 4 bytes and then `extra` more, so strides of source and output differ.
struct SPicture {
  int width, height, stride;
  std::vector<uint8_t> bytes;
  SPicture(int w, int h, int extra) : width(w), height(h), stride((3 * w + 3) / 4 * 4 + extra)
  {
    bytes.assign(size_t(stride) * size_t(h), 0xEE);
  }
  void FillPattern()
  {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = Pixel(x, y);
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = 0x5A;
      }
  }
  uint8_t* Pixel(int x, int y) { return bytes.data() + size_t(y) * size_t(stride) + size_t(3 * x); }
  SRippleSource Source() const { return {bytes.data(), stride}; }
  SRippleTarget Target() { return {bytes.data(), stride}; }
};

// Every cell of the current map, border included.
std::vector<int16_t> Cells(const CLogoRipple& ripple)
{
  std::vector<int16_t> cells;
  for (int r = 0; r < ripple.Height() + 2; ++r)
    for (int c = 0; c < ripple.Width() + 2; ++c) cells.push_back(ripple.Cell(r, c));
  return cells;
}

int MaxAbsCell(const CLogoRipple& ripple)
{
  int most = 0;
  for (int16_t v : Cells(ripple)) most = std::max(most, std::abs(int(v)));
  return most;
}

void ExpectBorderUntouched(const CLogoRipple& ripple)
{
  const int rows = ripple.Height() + 2, columns = ripple.Width() + 2;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (r == 0 || c == 0 || r == rows - 1 || c == columns - 1) {
        ASSERT_EQ(ripple.Cell(r, c), 0) << "border cell " << r << ", " << c;
      }
    }
  }
}

TEST(LogoRippleTest, CreateRefusesEmptyAndHugeSizes)
{
  CLogoRipple ripple;
  EXPECT_FALSE(ripple.Create(0, 10));
  EXPECT_FALSE(ripple.Create(10, -1));
  EXPECT_FALSE(ripple.Create(CLogoRipple::kMaxSide + 1, 2));
  EXPECT_TRUE(ripple.Create(1, 1));
  EXPECT_TRUE(ripple.Create(616, 78));
  EXPECT_EQ(MaxAbsCell(ripple), 0);
}

TEST(LogoRippleTest, StillSurfaceCopiesTheSourceExactly)
{
  for (const int width : {1, 5, 616}) {
    SPicture source(width, 7, 0), output(width, 7, 4);
    source.FillPattern();
    CLogoRipple ripple;
    ASSERT_TRUE(ripple.Create(width, 7));
    // The first tick drops only after refracting, so its output is still the plain picture.
    ripple.Tick(source.Source(), output.Target());
    for (int y = 0; y < 7; ++y) {
      EXPECT_EQ(0, std::memcmp(output.Pixel(0, y), source.Pixel(0, y), size_t(3 * width))) << width << " row " << y;
      // The padding of the output's rows is not the picture's to write.
      EXPECT_EQ(output.Pixel(0, y)[3 * width], 0xEE);
    }
  }
}

// One cell lifted on an 8 x 6 surface, and where three pixels then fetch their colour. The cell under
// pixel (c, j) is (j + 1, c + 1); its horizontal slope reads the cell to the right, its vertical slope the
// cell w entries further on, which is row j + 2, column c - 1.
TEST(LogoRippleTest, RefractionShiftsBySlopeAndMirrorsAtTheEdges)
{
  const struct {
    int row, column, value;
    int c, j;    // output pixel
    int xs, ys;  // source pixel it shows
  } cases[] = {
      {3, 4, 128, 3, 2, 5, 4},       // slope 128 / 64 shifts by 2 in both directions
      {3, 4, -65, 3, 2, 1, 0},       // arithmetic shift: -65 >> 6 is -2
      {3, 4, 128, 2, 2, 0, 2},       // the pixel to the left sees the cell as its right neighbour
      {3, 4, 128, 5, 1, 5, 1},       // ...and this one as the vertical neighbour: ys = 1 - 2 mirrored to 1
      {3, 8, 192, 7, 2, 5, 5},       // xs = 10 folds past the right edge to 8 - 2 - 1
      {1, 1, -1280, 0, 0, 4, 2},     // xs = -20 comes within one width (-4), then mirrors to 4
      {1, 1, 1088, 0, 0, 6, 0},      // xs = ys = 17: reduced to 1 and 5, mirrored to 6 and 0
      {6, 8, 64, 7, 5, 7, 5},        // top-right pixel: xs = 8 -> 7, ys = 6 -> 5
      {3, 4, 63, 3, 2, 3, 2},        // a slope below 64 does not shift
  };
  SPicture source(8, 6, 0), output(8, 6, 0);
  source.FillPattern();
  for (const auto& t : cases) {
    CLogoRipple ripple;
    ASSERT_TRUE(ripple.Create(8, 6));
    ripple.SetCell(t.row, t.column, int16_t(t.value));
    ripple.Refract(source.Source(), output.Target());
    const uint8_t* p = output.Pixel(t.c, t.j);
    EXPECT_EQ(p[0], t.xs) << "cell " << t.row << "," << t.column << " = " << t.value << ", pixel " << t.c << "," << t.j;
    EXPECT_EQ(p[1], t.ys) << "cell " << t.row << "," << t.column << " = " << t.value << ", pixel " << t.c << "," << t.j;
    EXPECT_EQ(p[2], 0x5A);
  }
}

TEST(LogoRippleTest, DropAddsTwoDiscs)
{
  CLogoRipple ripple;
  ASSERT_TRUE(ripple.Create(30, 20));
  ripple.Drop(10, 8);  // row 20 - 8 = 12, column 10
  const struct {
    int di, dk, value;
  } cases[] = {{0, 0, 2400}, {0, 1, 2400}, {1, 1, 2400},  {0, 2, 1200}, {2, 0, 1200},
               {0, 4, 1200}, {3, 3, 1200}, {-4, 2, 1200}, {0, 5, 0},    {3, 4, 0}, {-5, 0, 0}};
  for (const auto& t : cases) EXPECT_EQ(ripple.Cell(12 + t.di, 10 + t.dk), t.value) << t.di << ", " << t.dk;
  int cells = 0;
  for (int16_t v : Cells(ripple)) cells += v != 0;
  EXPECT_EQ(cells, 69);  // the 69 cells strictly inside radius 5
}

TEST(LogoRippleTest, DragAddsACone)
{
  CLogoRipple ripple;
  ASSERT_TRUE(ripple.Create(60, 50));
  ripple.Drag(30, 25);  // row 25, column 30
  const struct {
    int di, dk, value;
  } cases[] = {{0, 0, 100}, {0, 1, 95}, {3, 4, 75}, {0, 19, 5}, {-19, 0, 5}, {1, 1, 92}, {0, 20, 0}, {12, 16, 0}};
  for (const auto& t : cases) EXPECT_EQ(ripple.Cell(25 + t.di, 30 + t.dk), t.value) << t.di << ", " << t.dk;
}

TEST(LogoRippleTest, DropsAndConesAtTheEdgesStayInside)
{
  const int w = 12, h = 9;
  const struct {
    int x, y;
  } points[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {0, h / 2}};
  for (const auto& p : points) {
    CLogoRipple ripple;
    ASSERT_TRUE(ripple.Create(w, h));
    ripple.Drop(p.x, p.y);
    ripple.Drag(p.x, p.y);
    ExpectBorderUntouched(ripple);
    EXPECT_EQ(ripple.Cell(h - p.y, p.x == 0 ? 1 : p.x), p.x == 0 ? 2400 + 95 : 2400 + 100) << p.x << "," << p.y;
    // Waves reach the border and are reflected from it, never written into it.
    SPicture source(w, h, 0), output(w, h, 0);
    source.FillPattern();
    for (int i = 0; i < 50; ++i) ripple.Tick(source.Source(), output.Target());
    ExpectBorderUntouched(ripple);
  }
}

TEST(LogoRippleTest, EventsOutsideTheBannerOnlyResetTheIdleCounter)
{
  const int w = 10, h = 6;
  const struct {
    int x, y;
  } points[] = {{-1, 0}, {w, 0}, {0, h}, {0, -1}, {-100, 300}};
  for (const auto& p : points) {
    CLogoRipple ripple;
    ASSERT_TRUE(ripple.Create(w, h));
    ripple.Drop(p.x, p.y);
    ripple.Drag(p.x, p.y);
    EXPECT_EQ(ripple.IdleCounter(), 0.0f);
    ripple.RightButtonDown(p.x, p.y);
    EXPECT_FALSE(ripple.Raining());
    EXPECT_EQ(MaxAbsCell(ripple), 0) << p.x << "," << p.y;
  }
}

// A drop in the exact centre of an odd-sized surface stays mirror-symmetric in both directions while it
// spreads (the border reflects it symmetrically too), and the damping wears it down.
TEST(LogoRippleTest, DropSpreadsSymmetricallyAndDecays)
{
  const int w = 41, h = 31;  // interior rows 1..31, columns 1..41: centre row 16, column 21
  CLogoRipple ripple;
  ASSERT_TRUE(ripple.Create(w, h));
  ripple.Drop(21, h - 16);
  SPicture source(w, h, 0), output(w, h, 0);
  source.FillPattern();
  int early = 0;
  for (int step = 1; step <= 2000; ++step) {
    ripple.Propagate();
    ripple.Swap();
    if (step % 50 == 1 || step == 10) {
      ripple.Swap();  // look at the map just written
      for (int r = 0; r < h + 2; ++r)
        for (int c = 0; c < w + 2; ++c) {
          ASSERT_EQ(ripple.Cell(r, c), ripple.Cell(h + 1 - r, c)) << "step " << step << " " << r << "," << c;
          ASSERT_EQ(ripple.Cell(r, c), ripple.Cell(r, w + 1 - c)) << "step " << step << " " << r << "," << c;
        }
      if (step == 10) {
        early = MaxAbsCell(ripple);
        // Ten steps on, the ring has left the drop's radius of 5.
        EXPECT_NE(ripple.Cell(16, 21 + 9), 0);
      }
      ripple.Swap();
    }
  }
  ripple.Swap();
  EXPECT_GT(early, 200);
  EXPECT_LT(MaxAbsCell(ripple), early / 10);
}

TEST(LogoRippleTest, WindowMoveLiftsTheLeadingEdge)
{
  const int w = 20, h = 12;
  struct SBand {
    int firstRow, lastRow, firstColumn, lastColumn, amount;
  };
  const struct {
    int dx, dy;
    std::vector<SBand> bands;
  } cases[] = {
      {-3, 0, {{1, 11, 1, 4, 15}}},                      // left edge
      {2, 0, {{1, 11, 15, 20, 10}}},                     // right edge
      {0, -4, {{7, 12, 1, 19, 20}}},                     // moved up: the top rows (counted from the bottom)
      {0, 1, {{1, 4, 1, 19, 5}}},                        // moved down: the bottom rows
      {-1, 1, {{1, 11, 1, 4, 5}, {1, 4, 1, 19, 5}}},     // both, adding where they cross
      {100000, 0, {{1, 11, 15, 20, 32767}}},             // held at the largest height
      {0, 0, {}},
  };
  for (const auto& t : cases) {
    CLogoRipple ripple;
    ASSERT_TRUE(ripple.Create(w, h));
    ripple.WindowMoved(t.dx, t.dy);
    EXPECT_EQ(ripple.IdleCounter(), 0.0f);
    for (int r = 0; r < h + 2; ++r)
      for (int c = 0; c < w + 2; ++c) {
        int expected = 0;
        for (const SBand& b : t.bands)
          if (r >= b.firstRow && r <= b.lastRow && c >= b.firstColumn && c <= b.lastColumn) expected += b.amount;
        ASSERT_EQ(ripple.Cell(r, c), expected) << t.dx << "," << t.dy << " cell " << r << "," << c;
      }
  }
}

// The random drop's point, computed from the generator as the surface must.
struct SPoint {
  int x, y;
};
SPoint NextRandomPoint(int w, int h)
{
  const int x = 1 + int(double(Rand()) / RAND_LIMIT * (w - 2));
  const int y = 1 + int(double(Rand()) / RAND_LIMIT * (h - 2));
  return {x, y};
}

TEST(LogoRippleTest, IdleBannerDropsOnTheFirstTickThenEvery166)
{
  const int w = 616, h = 78;
  SeedRand(1234);
  const SPoint first = NextRandomPoint(w, h);
  const SPoint second = NextRandomPoint(w, h);
  SeedRand(1234);
  CLogoRipple ripple;
  ASSERT_TRUE(ripple.Create(w, h));
  ripple.AfterStep();
  EXPECT_EQ(ripple.IdleCounter(), 0.0f);
  EXPECT_EQ(ripple.Cell(h - first.y, first.x), 2400);
  for (int i = 1; i <= 165; ++i) {
    ripple.AfterStep();
    ASSERT_EQ(ripple.IdleCounter(), float(i));
  }
  ripple.Swap();  // the second drop must not land on the first
  ripple.AfterStep();
  EXPECT_EQ(ripple.IdleCounter(), 0.0f);
  EXPECT_EQ(ripple.Cell(h - second.y, second.x), 2400);
}

TEST(LogoRippleTest, RightClickTogglesRainAndMovesItsPoint)
{
  CLogoRipple ripple;
  ASSERT_TRUE(ripple.Create(100, 40));
  ripple.RightButtonDown(30, 10);
  ASSERT_TRUE(ripple.Raining());
  EXPECT_EQ(ripple.RainX(), 30);
  EXPECT_EQ(ripple.RainY(), 10);
  for (int tick = 1; tick <= 10; ++tick) ripple.AfterStep();
  EXPECT_EQ(ripple.Cell(30, 30), 0);
  ripple.AfterStep();  // the 11th tick drops at the rain point
  EXPECT_EQ(ripple.Cell(30, 30), 2400);
  EXPECT_EQ(ripple.IdleCounter(), 0.0f);
  for (int tick = 1; tick <= 11; ++tick) ripple.AfterStep();
  EXPECT_EQ(ripple.Cell(30, 30), 4800);

  ripple.RightButtonDown(70, 20);
  EXPECT_FALSE(ripple.Raining());
  EXPECT_EQ(ripple.RainX(), 70);
  EXPECT_EQ(ripple.RainY(), 20);
  for (int tick = 1; tick <= 165; ++tick) ripple.AfterStep();
  EXPECT_EQ(ripple.Cell(30, 30), 4800);  // idle again: no drop before 166 ticks
}

// Two surfaces from the same seed give the same pictures tick by tick; another seed does not.
TEST(LogoRippleTest, SeededRunsAreDeterministic)
{
  const int w = 64, h = 24;
  SPicture source(w, h, 0);
  source.FillPattern();
  auto run = [&](uint32_t seed) {
    SeedRand(seed);
    CLogoRipple ripple;
    EXPECT_TRUE(ripple.Create(w, h));
    SPicture output(w, h, 0);
    std::vector<uint8_t> frames;
    for (int tick = 0; tick < 400; ++tick) {
      if (tick == 200) ripple.WindowMoved(-7, 3);
      ripple.Tick(source.Source(), output.Target());
      if (tick % 40 == 39) frames.insert(frames.end(), output.bytes.begin(), output.bytes.end());
    }
    return frames;
  };
  const std::vector<uint8_t> a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, std::vector<uint8_t>(a.size(), 0));
}

}  // namespace
