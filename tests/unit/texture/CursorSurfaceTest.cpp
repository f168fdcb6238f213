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
