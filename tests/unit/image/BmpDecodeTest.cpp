#include <gtest/gtest.h>

#include <string>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "tests/unit/image/ImageFixtures.h"

namespace {

const std::vector<uint32_t> kPalette16 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                          0x808080, 0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x111111,
                                          0x222222, 0x333333};

// Pattern: palette index (x + 3y) mod palette size; true colour 0xRRGGBB from x and y.
uint32_t Index(int32_t x, int32_t y, uint32_t count)
{
  return static_cast<uint32_t>(x + 3 * y) % count;
}
uint32_t Colour(int32_t x, int32_t y)
{
  return static_cast<uint32_t>((x * 40) << 16 | (y * 50) << 8 | (x * 7 + y * 11));
}

} // namespace

TEST(BmpDecode, EveryDepthAndRowOrder)
{
  struct Case
  {
    uint16_t bits;
    bool topDown;
    int32_t w, h;
    uint32_t format;
  } cases[] = {
      {1, false, 9, 3, PixelFormat::P8},  {1, true, 17, 2, PixelFormat::P8},  {4, false, 5, 4, PixelFormat::P8},
      {4, true, 3, 3, PixelFormat::P8},   {8, false, 7, 5, PixelFormat::P8},  {8, true, 2, 6, PixelFormat::P8},
      {16, false, 3, 2, PixelFormat::X1R5G5B5}, {24, false, 5, 3, PixelFormat::R8G8B8},
      {24, true, 6, 2, PixelFormat::R8G8B8},    {32, false, 3, 4, PixelFormat::X8R8G8B8},
      {32, true, 4, 1, PixelFormat::X8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + (c.topDown ? " top-down" : " bottom-up"));
    std::vector<uint32_t> palette;
    if (c.bits <= 8)
      palette.assign(kPalette16.begin(), kPalette16.begin() + (c.bits == 1 ? 2 : 16));
    const uint32_t count = static_cast<uint32_t>(palette.size());
    auto file = fixture::Bmp(c.w, c.h, c.bits, c.topDown, [&](int32_t x, int32_t y) {
      if (c.bits <= 8)
        return Index(x, y, count);
      if (c.bits == 16) // five bits per channel: red x, green y, blue 31
        return static_cast<uint32_t>(x << 10 | y << 5 | 31);
      return Colour(x, y);
    }, palette);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, &reason)) << reason;
    ASSERT_EQ(image.width, static_cast<uint32_t>(c.w));
    ASSERT_EQ(image.height, static_cast<uint32_t>(c.h));
    EXPECT_EQ(image.sourceFormat, c.format);
    for (int32_t y = 0; y < c.h; ++y) {
      for (int32_t x = 0; x < c.w; ++x) {
        uint32_t expected;
        if (c.bits <= 8) {
          expected = 0xFF000000u | palette[Index(x, y, count)];
        } else if (c.bits == 16) {
          auto five = [](uint32_t v) { return (v << 3) | (v >> 2); };
          expected = 0xFF000000u | five(x) << 16 | five(y) << 8 | 0xFF;
        } else {
          expected = 0xFF000000u | Colour(x, y); // the fourth byte of 32-bit pixels is not alpha
        }
        ASSERT_EQ(image.At(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

TEST(BmpDecode, ShortPaletteIndicesBeyondItAreBlack)
{
  auto file = fixture::Bmp(4, 1, 8, false, [](int32_t x, int32_t) { return static_cast<uint32_t>(x * 100); },
                           {0x112233, 0x445566});
  CImage image;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image));
  EXPECT_EQ(image.At(0, 0), 0xFF112233u);
  EXPECT_EQ(image.At(1, 0), 0xFF000000u);
}

TEST(BmpDecode, RefusesBadFiles)
{
  const auto good = fixture::Bmp(4, 4, 24, false, [](int32_t, int32_t) { return 0x123456u; });
  struct Case
  {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    const char* reason;
  } cases[] = {
      {"no BM signature", [](auto& b) { b[0] = 'X'; }, "not a BMP file"},
      {"lower-case signature", [](auto& b) { b[0] = 'b'; b[1] = 'm'; }, "not a BMP file"},
      {"cut in the header", [](auto& b) { b.resize(30); }, "truncated BMP header"},
      {"cut in the pixels", [](auto& b) { b.pop_back(); }, "truncated BMP"},
      {"zero width", [](auto& b) { fixture::Set32(b, 18, 0); }, "bad BMP size"},
      {"zero height", [](auto& b) { fixture::Set32(b, 22, 0); }, "bad BMP size"},
      {"absurd width", [](auto& b) { fixture::Set32(b, 18, 20000); }, "BMP too large"},
      {"absurd pixel count", [](auto& b) { fixture::Set32(b, 18, 16384); fixture::Set32(b, 22, 16384); },
       "BMP too large"},
      {"RLE compression", [](auto& b) { fixture::Set32(b, 30, 1); }, "unsupported BMP compression"},
      {"2 bits per pixel", [](auto& b) { b[28] = 2; }, "unsupported BMP depth"},
      {"two planes", [](auto& b) { b[26] = 2; }, "bad BMP plane count"},
      {"core header", [](auto& b) { fixture::Set32(b, 14, 12); }, "unsupported BMP header"},
      {"pixel offset past the end", [](auto& b) { fixture::Set32(b, 10, 0x7FFFFFFF); }, "truncated BMP"},
      {"pixel offset inside the header", [](auto& b) { fixture::Set32(b, 10, 20); }, "bad BMP pixel offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = good;
    c.edit(file);
    CImage image;
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeBmp(file.data(), file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(BmpDecode, RefusesTruncatedPalette)
{
  auto file = fixture::Bmp(2, 2, 8, false, [](int32_t, int32_t) { return 0u; }, std::vector<uint32_t>(256, 0));
  file.resize(54 + 100);
  CImage image;
  const char* reason = nullptr;
  EXPECT_FALSE(DecodeBmp(file.data(), file.size(), image, &reason));
  EXPECT_STREQ(reason, "truncated BMP palette");
}

TEST(BmpDecode, EveryPrefixOfAFileIsRefused)
{
  auto file = fixture::Bmp(3, 3, 4, false, [](int32_t x, int32_t) { return static_cast<uint32_t>(x); }, kPalette16);
  for (size_t n = 0; n < file.size(); ++n) {
    CImage image;
    EXPECT_FALSE(DecodeBmp(file.data(), n, image)) << n;
  }
}
