#include <gtest/gtest.h>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "tests/unit/image/ImageFixtures.h"

namespace {

constexpr uint32_t kFourCC = 0x4, kRgb = 0x40, kAlpha = 0x1;

// Red (c0) to blue (c1), pixel i uses index i mod 4.
void PutColourBlock(std::vector<uint8_t>& b, uint16_t c0, uint16_t c1)
{
  fixture::Put16(b, c0);
  fixture::Put16(b, c1);
  fixture::Put32(b, 0xE4E4E4E4u);
}

std::vector<uint8_t> Dxt(uint32_t fourCC, uint32_t w, uint32_t h, uint32_t mips = 0)
{
  return fixture::DdsHeader(w, h, kFourCC, fourCC, 0, 0, 0, 0, 0, mips);
}

} // namespace

TEST(DdsDecode, Dxt1FourAndThreeColourBlocks)
{
  auto file = Dxt(PixelFormat::DXT1, 8, 4);
  PutColourBlock(file, 0xF800, 0x001F); // c0 > c1: four colours
  PutColourBlock(file, 0x001F, 0xF800); // c0 < c1: three colours and transparent black
  CImage image;
  const char* reason = "";
  ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, &reason)) << reason;
  EXPECT_EQ(image.sourceFormat, PixelFormat::DXT1);
  const uint32_t four[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
  const uint32_t three[4] = {0xFF0000FFu, 0xFFFF0000u, 0xFF7F007Fu, 0x00000000u};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(image.At(i % 4, i / 4), four[i % 4]) << i;
    EXPECT_EQ(image.At(4 + i % 4, i / 4), three[i % 4]) << i;
  }
}

TEST(DdsDecode, Dxt3ExplicitAndDxt5InterpolatedAlpha)
{
  auto dxt3 = Dxt(PixelFormat::DXT3, 4, 4);
  for (int i = 0; i < 8; ++i) // pixel i has alpha nibble i
    dxt3.push_back(static_cast<uint8_t>((2 * i) | (2 * i + 1) << 4));
  PutColourBlock(dxt3, 0x001F, 0xF800); // DXT3 colour blocks always use four colours
  CImage image;
  ASSERT_TRUE(DecodeDds(dxt3.data(), dxt3.size(), image));
  EXPECT_EQ(image.At(0, 0), 0x000000FFu);
  EXPECT_EQ(image.At(1, 0), 0x11FF0000u);
  EXPECT_EQ(image.At(3, 3), 0xFFAA0055u); // index 3: a third blue, two thirds red; alpha 15

  auto dxt5 = Dxt(PixelFormat::DXT5, 4, 4);
  dxt5.push_back(255);
  dxt5.push_back(0);
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i)
    bits |= static_cast<uint64_t>(i % 8) << (3 * i);
  for (int i = 0; i < 6; ++i)
    dxt5.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  PutColourBlock(dxt5, 0xF800, 0x001F);
  ASSERT_TRUE(DecodeDds(dxt5.data(), dxt5.size(), image));
  const uint32_t alpha[8] = {255, 0, 218, 182, 145, 109, 72, 36};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(image.At(i % 4, i / 4) >> 24, alpha[i % 8]) << i;
}

TEST(DdsDecode, EdgeBlocksAreClippedAndMipCountKept)
{
  auto file = Dxt(PixelFormat::DXT1, 5, 3, 3);
  for (uint16_t colour : {0xF800, 0x07E0}) { // solid blocks: every index 0
    fixture::Put16(file, colour);
    fixture::Put16(file, 0);
    fixture::Put32(file, 0);
  }
  for (int i = 0; i < 8; ++i) // the smaller levels follow; only the top one is decoded
    file.push_back(0);
  CImage image;
  ASSERT_TRUE(DecodeDds(file.data(), file.size(), image));
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_EQ(image.mipLevels, 3u);
  EXPECT_EQ(image.At(3, 2), 0xFFFF0000u);
  EXPECT_EQ(image.At(4, 0), 0xFF00FF00u);
}

TEST(DdsDecode, UncompressedMasks)
{
  struct Case
  {
    uint32_t flags, bits, r, g, b, a;
    uint32_t stored;
    uint32_t format, argb;
  } cases[] = {
      {kRgb | kAlpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0x80112233u, PixelFormat::A8R8G8B8, 0x80112233u},
      {kRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x80112233u, PixelFormat::X8R8G8B8, 0xFF112233u},
      {kRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0x112233u, PixelFormat::R8G8B8, 0xFF112233u},
      {kRgb, 16, 0xF800, 0x7E0, 0x1F, 0, 0xF800u, PixelFormat::R5G6B5, 0xFFFF0000u},
      {kRgb | kAlpha, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 0x03E0u, PixelFormat::A1R5G5B5, 0x0000FF00u},
      {kRgb, 16, 0x7C00, 0x3E0, 0x1F, 0, 0x001Fu, PixelFormat::X1R5G5B5, 0xFF0000FFu},
      {kRgb | kAlpha, 16, 0xF00, 0xF0, 0xF, 0xF000, 0x8F00u, PixelFormat::A4R4G4B4, 0x88FF0000u},
      {kRgb | kAlpha, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 0xFF332211u, PixelFormat::A8R8G8B8, 0xFF112233u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    auto file = fixture::DdsHeader(1, 1, c.flags, 0, c.bits, c.r, c.g, c.b, c.a);
    for (uint32_t i = 0; i < c.bits / 8; ++i)
      file.push_back(static_cast<uint8_t>(c.stored >> (8 * i)));
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, &reason)) << reason;
    EXPECT_EQ(image.sourceFormat, c.format);
    EXPECT_EQ(image.At(0, 0), c.argb);
  }
}

TEST(DdsDecode, RefusesBadFiles)
{
  auto dxt1 = Dxt(PixelFormat::DXT1, 8, 8);
  dxt1.resize(dxt1.size() + 4 * 8);
  struct Case
  {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    const char* reason;
  } cases[] = {
      {"bad magic", [](auto& b) { b[0] = 'X'; }, "not a DDS file"},
      {"short header", [](auto& b) { b.resize(100); }, "truncated DDS header"},
      {"bad header size", [](auto& b) { fixture::Set32(b, 4, 100); }, "bad DDS header"},
      {"blocks cut short", [](auto& b) { b.pop_back(); }, "truncated DDS"},
      {"absurd size", [](auto& b) { fixture::Set32(b, 12, 100000); }, "bad DDS size"},
      {"zero width", [](auto& b) { fixture::Set32(b, 16, 0); }, "bad DDS size"},
      {"cube map", [](auto& b) { fixture::Set32(b, 4 + 108, 0x200 | 0xFC00); }, "DDS is not a 2D texture"},
      {"volume", [](auto& b) { fixture::Set32(b, 4 + 108, 0x200000); }, "DDS is not a 2D texture"},
      {"DX10 extension", [](auto& b) { fixture::Set32(b, 4 + 80, PixelFormat::FourCC('D', 'X', '1', '0')); },
       "unsupported DDS format"},
      {"8-bit RGB", [](auto& b) { fixture::Set32(b, 4 + 76, 0x40); fixture::Set32(b, 4 + 84, 8); },
       "unsupported DDS depth"},
      {"luminance", [](auto& b) { fixture::Set32(b, 4 + 76, 0x20000); }, "unsupported DDS format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = dxt1;
    c.edit(file);
    CImage image;
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeDds(file.data(), file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
  }
}
