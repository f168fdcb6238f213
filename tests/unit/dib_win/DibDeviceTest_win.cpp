// The device-context DIB operations against GDI (under Wine: its own DIB engine), through a 32-bit
// device bitmap selected into a memory device context.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "package/dib_win/DibDevice_win.h"

namespace {

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF; // 0xBBGGRR

// A memory device context drawing into a width x height, 32-bit device bitmap cleared to black.
class MemoryCanvas : public ::testing::Test
{
protected:
  void Open(int width, int height)
  {
    dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    ASSERT_NE(bitmap, nullptr);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  // The canvas as a 24-bit DIB (the bitmap taken out of the context for reading).
  std::unique_ptr<CDib> Read(uint32_t bits = 24)
  {
    SelectObject(dc, old);
    auto dib = BitmapToDib(bitmap, bits);
    old = SelectObject(dc, bitmap);
    return dib;
  }
  void TearDown() override
  {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap)
      DeleteObject(bitmap);
  }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

// Packed 24-bit DIB value (0xRRGGBB) of a Windows colour 0xBBGGRR.
uint32_t DibValue(uint32_t colour)
{
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | colour >> 16;
}

// A 24-bit picture of four quadrants: red top left, green top right, blue bottom left, white bottom right.
std::unique_ptr<CDib> Quadrants(int32_t side)
{
  auto dib = CreateDib(side, side, 24, 0);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const bool right = x >= side / 2, bottom = y >= side / 2;
      const uint32_t colour = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
      dib->SetPixelValue(x, y, DibValue(colour));
    }
  return dib;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
      return false;
  return true;
}

TEST_F(MemoryCanvas, UnscaledDrawReadsBackThePixels)
{
  Open(16, 12);
  // Every pixel different, so that a flipped or shifted row shows.
  auto source = CreateDib(16, 12, 24, 0);
  ASSERT_NE(source, nullptr);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x)
      source->SetPixelValue(x, y, uint32_t(x * 15) << 16 | uint32_t(y * 20) << 8 | 0x40);
  ASSERT_TRUE(DrawDib(dc, RECT{0, 0, 16, 12}, *source, nullptr));
  auto back = Read();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Width(), 16);
  ASSERT_EQ(back->Height(), 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x)
      ASSERT_EQ(back->PixelValue(x, y), source->PixelValue(x, y)) << x << "," << y;
  // The bitmap's own depth when no depth is asked for.
  auto own = Read(0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Bits(), 32u);
  EXPECT_EQ(own->PixelValue(5, 7) & 0xFFFFFF, source->PixelValue(5, 7));
}

TEST_F(MemoryCanvas, SourceRectangleCountsRowsFromTheTop)
{
  Open(16, 16);
  auto source = Quadrants(16);
  struct
  {
    DibRect from;
    RECT to;
    uint32_t colour; // expected inside `to`
  } cases[] = {
      {{8, 8, 16, 16}, {0, 0, 8, 8}, kWhite},   // unscaled, bottom right quadrant
      {{0, 0, 8, 8}, {8, 8, 16, 16}, kRed},     // unscaled, top left quadrant
      {{8, 0, 16, 8}, {0, 0, 16, 16}, kGreen},  // stretched 2x, top right quadrant
      {{0, 8, 8, 16}, {0, 0, 16, 16}, kBlue},   // stretched 2x, bottom left quadrant
      {{-5, 8, 8, 99}, {0, 0, 8, 8}, kBlue},    // clipped to the picture: the bottom left quadrant
  };
  for (const auto& c : cases) {
    RECT all{0, 0, 16, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(DrawDib(dc, c.to, *source, &c.from));
    auto back = Read();
    ASSERT_NE(back, nullptr);
    for (int32_t y = c.to.top + 1; y < c.to.bottom - 1; ++y)
      for (int32_t x = c.to.left + 1; x < c.to.right - 1; ++x)
        ASSERT_TRUE(Near(back->PixelValue(x, y), DibValue(c.colour), 8))
            << "source " << c.from.left << "," << c.from.top << " at " << x << "," << y << ": " << std::hex
            << back->PixelValue(x, y);
    if (c.to.right < 16) { // nothing outside the target
      EXPECT_EQ(back->PixelValue(15, 15), 0u);
    }
  }
}

TEST_F(MemoryCanvas, StretchedDrawKeepsTheQuadrants)
{
  Open(64, 64);
  auto source = Quadrants(8);
  ASSERT_TRUE(DrawDib(dc, RECT{0, 0, 64, 64}, *source, nullptr));
  auto back = Read();
  ASSERT_NE(back, nullptr);
  const struct
  {
    int32_t x, y;
    uint32_t colour;
  } probes[] = {{8, 8, kRed}, {56, 8, kGreen}, {8, 56, kBlue}, {56, 56, kWhite}, {24, 24, kRed}, {40, 40, kWhite}};
  for (const auto& p : probes)
    EXPECT_TRUE(Near(back->PixelValue(p.x, p.y), DibValue(p.colour), 8))
        << p.x << "," << p.y << ": " << std::hex << back->PixelValue(p.x, p.y);
  // Shrinking: a quarter-size copy keeps the quadrants too.
  RECT all{0, 0, 64, 64};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  auto large = Quadrants(64);
  ASSERT_TRUE(DrawDib(dc, RECT{0, 0, 16, 16}, *large, nullptr));
  back = Read();
  EXPECT_TRUE(Near(back->PixelValue(3, 3), DibValue(kRed), 8));
  EXPECT_TRUE(Near(back->PixelValue(12, 12), DibValue(kWhite), 8));
  EXPECT_EQ(back->PixelValue(40, 40), 0u);
}

TEST_F(MemoryCanvas, EmptyRectanglesDrawNothing)
{
  Open(8, 8);
  auto source = Quadrants(8);
  const DibRect outside{8, 8, 20, 20};
  EXPECT_FALSE(DrawDib(dc, RECT{0, 0, 8, 8}, *source, &outside));
  EXPECT_FALSE(DrawDib(dc, RECT{4, 4, 4, 8}, *source, nullptr));
  EXPECT_FALSE(DrawDib(nullptr, RECT{0, 0, 8, 8}, *source, nullptr));
  auto back = Read();
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(back->PixelValue(x, y), 0u);
}

TEST_F(MemoryCanvas, CaptureStretchesTheAreaToTheTargetSize)
{
  Open(40, 40);
  // The quadrant picture at (8, 8)-(40, 40); the capture takes exactly that area at half size.
  auto source = Quadrants(32);
  ASSERT_TRUE(DrawDib(dc, RECT{8, 8, 40, 40}, *source, nullptr));
  auto captured = CaptureToDib(dc, RECT{8, 8, 40, 40}, 16, 16, 24);
  ASSERT_NE(captured, nullptr);
  EXPECT_EQ(captured->Width(), 16);
  EXPECT_EQ(captured->Height(), 16);
  EXPECT_EQ(captured->Bits(), 24u);
  EXPECT_TRUE(Near(captured->PixelValue(3, 3), DibValue(kRed), 8)) << std::hex << captured->PixelValue(3, 3);
  EXPECT_TRUE(Near(captured->PixelValue(12, 3), DibValue(kGreen), 8));
  EXPECT_TRUE(Near(captured->PixelValue(3, 12), DibValue(kBlue), 8));
  EXPECT_TRUE(Near(captured->PixelValue(12, 12), DibValue(kWhite), 8));
  EXPECT_EQ(CaptureToDib(dc, RECT{8, 8, 8, 40}, 16, 16, 24), nullptr);
  EXPECT_EQ(CaptureToDib(dc, RECT{8, 8, 40, 40}, 0, 16, 24), nullptr);
}

TEST(DibPalette, ColourTableRoundTrip)
{
  auto dib = CreateDib(4, 4, 8, 0);
  ASSERT_NE(dib, nullptr);
  for (uint32_t i = 0; i < 256; ++i) { // distinct entries: (blue, green, red) = (i, 255 - i, i ^ 0x5A)
    dib->Palette()[4 * i] = uint8_t(i);
    dib->Palette()[4 * i + 1] = uint8_t(255 - i);
    dib->Palette()[4 * i + 2] = uint8_t(i ^ 0x5A);
  }
  HPALETTE palette = PaletteFromDib(*dib);
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY entries[256];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
  EXPECT_EQ(entries[7].peRed, 7 ^ 0x5A);
  EXPECT_EQ(entries[7].peGreen, 248);
  EXPECT_EQ(entries[7].peBlue, 7);

  auto copy = CreateDib(4, 4, 8, 0);
  ASSERT_EQ(DibFromPalette(palette, *copy), 256u);
  for (uint32_t i = 0; i < 4 * 256; ++i)
    ASSERT_EQ(copy->Palette()[i], dib->Palette()[i]) << i;

  // A smaller table takes the palette's first entries.
  auto small = CreateDib(4, 4, 4, 0);
  ASSERT_EQ(DibFromPalette(palette, *small), 16u);
  EXPECT_EQ(small->Palette()[4 * 15 + 2], 15 ^ 0x5A);
  DeleteObject(palette);

  // The 16-colour table becomes a 16-entry palette.
  auto sixteen = CreateDib(2, 2, 4, 0);
  palette = PaletteFromDib(*sixteen);
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 16u);
  ASSERT_EQ(GetPaletteEntries(palette, 0, 16, entries), 16u);
  EXPECT_EQ(entries[9].peRed, 0);
  EXPECT_EQ(entries[9].peBlue, 255);
  EXPECT_EQ(entries[12].peRed, 255);
  DeleteObject(palette);

  auto truecolour = CreateDib(2, 2, 24, 0);
  EXPECT_EQ(PaletteFromDib(*truecolour), nullptr);
  EXPECT_EQ(DibFromPalette(nullptr, *copy), 0u);
}

TEST(DibBitmap, MonochromeBitmapKeepsItsDepthAndTable)
{
  const uint8_t rows[2 * 2] = {0xA0, 0, 0x50, 0}; // 4 x 2: 1010 / 0101, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, rows);
  ASSERT_NE(mono, nullptr);
  auto dib = BitmapToDib(mono, 0);
  DeleteObject(mono);
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(dib->Bits(), 1u);
  EXPECT_EQ(dib->Palette()[0], 0);      // black
  EXPECT_EQ(dib->Palette()[4 + 1], 255); // white
  const uint32_t want[2][4] = {{1, 0, 1, 0}, {0, 1, 0, 1}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(dib->PixelValue(x, y), want[y][x]) << x << "," << y;
  EXPECT_EQ(BitmapToDib(nullptr, 24), nullptr);
}

} // namespace
