#include <gtest/gtest.h>

#include <cstring>

#include "package/DataBlock.h"
#include "package/texture/CursorSurface.h"
#include "tests/unit/image/ImageFixtures.h"
#include "tests/unit/texture/TextureDevice.h"

using texture_test::MakeDevice;

namespace {

uint32_t Pixel32(IGfxSurface* surface, uint32_t x, uint32_t y)
{
  SGfxLockedRect locked{};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
  uint32_t v = 0;
  std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
  surface->UnlockRect();
  return v;
}

// A cell of a sheet into the corner of a cursor surface: what lies outside the sheet, and the rest of
// the surface, stays transparent.
TEST(CursorSurface, CopyCellIntoTheCorner)
{
  auto device = MakeDevice();
  // A 10 x 4 sheet, pixel value 0x80000000 | x << 8 | y.
  const uint32_t w = 10, h = 4;
  std::vector<uint32_t> pixels(w * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      pixels[y * w + x] = 0x80000000u | x << 8 | y;
  CCursorSurface sheet;
  ASSERT_EQ(sheet.FromArgb(device.Get(), w, h, pixels), GFX_OK);
  const struct {
    uint32_t x, y, cell, size;
  } cases[] = {
      {2, 0, 2, 3},  // inside: 2 x 2 of a 3 x 3 surface
      {8, 2, 2, 3},  // the sheet's last cell
      {9, 3, 2, 3},  // half beyond the right and bottom edges
      {10, 4, 2, 3}, // wholly beyond
      {0, 0, 4, 2},  // a cell larger than the surface
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " cell " << c.cell << " surface " << c.size);
    CCursorSurface image;
    ASSERT_EQ(image.CopyCell(device.Get(), sheet, c.x, c.y, c.cell, c.cell, c.size), GFX_OK);
    EXPECT_EQ(image.Width(), c.size);
    EXPECT_EQ(image.Format(), GFX_FMT_A8R8G8B8);
    for (uint32_t y = 0; y < c.size; ++y)
      for (uint32_t x = 0; x < c.size; ++x) {
        const uint32_t sx = c.x + x, sy = c.y + y;
        const bool onSheet = x < c.cell && y < c.cell && sx < w && sy < h;
        EXPECT_EQ(Pixel32(image.Surface(), x, y), onSheet ? pixels[sy * w + sx] : 0u) << x << "," << y;
      }
  }
  CCursorSurface none;
  CCursorSurface image;
  EXPECT_EQ(image.CopyCell(device.Get(), none, 0, 0, 2, 2, 2), GFX_E_INVALIDCALL);
}

TEST(CursorSurface, LoadSurfaceKeysIntoA8R8G8B8)
{
  auto device = MakeDevice();
  // 24-bit cursor picture: red background, a white arrow pixel at (1, 0).
  const std::vector<uint8_t> bmp =
      fixture::Bmp(4, 2, 24, false, [](int32_t x, int32_t y) { return x == 1 && y == 0 ? 0xFFFFFFu : 0xFF0000u; });
  const CDataBlock block = CDataBlock::Copy(bmp.data(), bmp.size());
  CCursorSurface cursor;
  ASSERT_EQ(cursor.LoadSurface(device.Get(), "CursorS.bmp", 1, &block, 0xFFFF0000), GFX_OK);
  ASSERT_NE(cursor.Surface(), nullptr);
  EXPECT_EQ(cursor.Format(), GFX_FMT_A8R8G8B8);
  EXPECT_EQ(cursor.Width(), 4u);
  EXPECT_EQ(cursor.Height(), 2u);
  EXPECT_EQ(Pixel32(cursor.Surface(), 0, 0), 0u);
  EXPECT_EQ(Pixel32(cursor.Surface(), 1, 0), 0xFFFFFFFFu);

  // Without a key the picture keeps its own format; the previous surface is replaced.
  ASSERT_EQ(cursor.LoadSurface(device.Get(), "CursorS.bmp", 1, &block, 0), GFX_OK);
  EXPECT_EQ(cursor.Format(), GFX_FMT_R8G8B8);
  EXPECT_EQ(device->LiveObjectCount(), 1u);
  cursor.Release();
  EXPECT_EQ(device->LiveObjectCount(), 0u);

  std::vector<uint8_t> notBmp = bmp;
  notBmp.resize(30);
  const CDataBlock bad = CDataBlock::Copy(notBmp.data(), notBmp.size());
  EXPECT_LT(cursor.LoadSurface(device.Get(), "x.bmp", 1, &bad, 0), 0);
  EXPECT_EQ(cursor.LoadSurface(nullptr, "x.bmp", 1, &block, 0), GFX_E_INVALIDCALL);
}

TEST(CursorSurface, IconPixels)
{
  const uint32_t W = 0x00FFFFFF; // a set mask pixel as a 32-bit DIB read gives it
  struct Case {
    const char* what;
    bool monochrome;
    std::vector<uint32_t> colour, mask; // bottom-up rows of width 2
    uint32_t maskHeight;
    std::vector<uint32_t> expected;     // top-down
  } cases[] = {
      {"colour icon: mask set is transparent, rows flipped", false,
       {0x000000AA, 0x000000BB, 0x00CC0000, 0x00DD0000}, // bottom row first
       {0, W, 0, 0},
       2,
       {0xFFCC0000, 0xFFDD0000, 0xFF0000AA, 0}},
      {"monochrome icon: upper half is the mask", true,
       {},
       {0x00111111, 0x00222222, 0x00333333, 0x00444444, // colour half (stored first: lower in the image)
        W, 0, 0, W},                                     // AND half
       4,
       {0xFF333333, 0, 0, 0xFF222222}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> out;
    uint32_t height = 0;
    ASSERT_TRUE(IconPixelsToArgb(c.monochrome ? nullptr : c.colour.data(), c.mask.data(), 2, c.maskHeight, out, height));
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(out, c.expected);
  }
  std::vector<uint32_t> out;
  uint32_t height = 0;
  const uint32_t odd[6] = {};
  EXPECT_FALSE(IconPixelsToArgb(nullptr, odd, 2, 3, out, height)); // a monochrome mask has an even height
  EXPECT_FALSE(IconPixelsToArgb(nullptr, nullptr, 2, 2, out, height));
}

TEST(CursorSurface, FromArgbMakesAnA8R8G8B8Surface)
{
  auto device = MakeDevice();
  CCursorSurface cursor;
  ASSERT_EQ(cursor.FromArgb(device.Get(), 2, 1, {0x80102030, 0}), GFX_OK);
  EXPECT_EQ(cursor.Format(), GFX_FMT_A8R8G8B8);
  EXPECT_EQ(Pixel32(cursor.Surface(), 0, 0), 0x80102030u);
  EXPECT_EQ(cursor.FromArgb(device.Get(), 2, 2, {0}), GFX_E_INVALIDARG);
}

} // namespace
