#include <gtest/gtest.h>

#include <string>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "tests/unit/image/ImageFixtures.h"

namespace {
uint32_t Pattern(int x, int y)
{
  return static_cast<uint32_t>((x * 30 + 15) << 24 | (x * 60) << 16 | (y * 70) << 8 | (x + y));
}
} // namespace

TEST(TgaDecode, UncompressedBothDepthsAndOrigins)
{
  for (uint8_t depth : {24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::to_string(depth) + (topDown ? " top" : " bottom"));
      auto file = fixture::Tga(4, 3, depth, topDown, Pattern);
      CImage image;
      const char* reason = "";
      ASSERT_TRUE(DecodeTga(file.data(), file.size(), image, &reason)) << reason;
      EXPECT_EQ(image.sourceFormat, depth == 32 ? PixelFormat::A8R8G8B8 : PixelFormat::R8G8B8);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
          EXPECT_EQ(image.At(x, y), depth == 32 ? Pattern(x, y) : (Pattern(x, y) | 0xFF000000u));
    }
  }
}

TEST(TgaDecode, RightToLeftRowsAreMirrored)
{
  auto file = fixture::TgaHeader(2, 2, 1, 24, 0x30);
  fixture::PutTgaPixel(file, 0x111111, 24);
  fixture::PutTgaPixel(file, 0x222222, 24);
  CImage image;
  ASSERT_TRUE(DecodeTga(file.data(), file.size(), image));
  EXPECT_EQ(image.At(0, 0), 0xFF222222u);
  EXPECT_EQ(image.At(1, 0), 0xFF111111u);
}

TEST(TgaDecode, RunLengthPacketsMayCrossRows)
{
  for (uint8_t depth : {24, 32}) {
    SCOPED_TRACE(depth);
    // 3 x 2, bottom-up: a run of 4 (crossing the first row), then 2 raw pixels.
    auto file = fixture::TgaHeader(10, 3, 2, depth, depth == 32 ? 8 : 0);
    file.push_back(0x80 | 3);
    fixture::PutTgaPixel(file, 0x80AABBCC, depth);
    file.push_back(1);
    fixture::PutTgaPixel(file, 0xFF010203, depth);
    fixture::PutTgaPixel(file, 0x40040506, depth);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), image, &reason)) << reason;
    const uint32_t a = depth == 32 ? 0 : 0xFF000000u;
    // File row 0 is the bottom row (y = 1).
    EXPECT_EQ(image.At(0, 1), 0x80AABBCCu | a);
    EXPECT_EQ(image.At(2, 1), 0x80AABBCCu | a);
    EXPECT_EQ(image.At(0, 0), 0x80AABBCCu | a);
    EXPECT_EQ(image.At(1, 0), 0xFF010203u);
    EXPECT_EQ(image.At(2, 0), depth == 32 ? 0x40040506u : 0xFF040506u);
  }
}

TEST(TgaDecode, RefusesBadFiles)
{
  struct Case
  {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  };
  auto rle = [](std::initializer_list<uint8_t> body) {
    auto f = fixture::TgaHeader(10, 2, 2, 24, 0);
    f.insert(f.end(), body);
    return f;
  };
  auto raw = fixture::Tga(2, 2, 24, false, Pattern);
  raw.pop_back();
  Case cases[] = {
      {"short header", {0, 0, 2, 0, 0}, "truncated TGA header"},
      {"run past the image end", rle({0x80 | 4, 1, 2, 3}), "corrupt RLE"},
      {"raw packet past the image end", rle({5, 1, 2, 3}), "corrupt RLE"},
      {"run pixel missing", rle({0x80 | 3, 1, 2}), "truncated TGA"},
      {"raw packet cut short", rle({3, 1, 2, 3, 4, 5, 6}), "truncated TGA"},
      {"packets end early", rle({0x80 | 1, 1, 2, 3}), "truncated TGA"},
      {"pixels cut short", raw, "truncated TGA"},
      {"colour-mapped", fixture::TgaHeader(1, 2, 2, 8, 0), "unsupported TGA type"},
      {"grey 8 bits", fixture::TgaHeader(2, 2, 2, 8, 0), "unsupported TGA depth"},
      {"zero width", fixture::TgaHeader(2, 0, 2, 24, 0), "bad TGA size"},
      {"huge size, little data", fixture::TgaHeader(10, 65535, 65535, 32, 0), "bad TGA size"},
      {"big RLE image from a few bytes", rle({}), "truncated TGA"},
  };
  cases[11].file = fixture::TgaHeader(10, 16000, 4000, 32, 0);
  cases[11].file.insert(cases[11].file.end(), {0xFF, 1, 2, 3, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image;
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeTga(c.file.data(), c.file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
  }
}

TEST(ImageDecode, PicksTheDecoderByContent)
{
  auto bmp = fixture::Bmp(1, 1, 24, false, [](int32_t, int32_t) { return 0xABCDEFu; });
  auto tga = fixture::Tga(1, 1, 24, false, [](int, int) { return 0xFF123456u; });
  auto dds = fixture::DdsHeader(1, 1, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  fixture::Put32(dds, 0x00654321);
  CImage image;
  ASSERT_TRUE(DecodeImage(bmp.data(), bmp.size(), image));
  EXPECT_EQ(image.fileType, ImageFileType::Bmp);
  EXPECT_EQ(image.At(0, 0), 0xFFABCDEFu);
  ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), image));
  EXPECT_EQ(image.fileType, ImageFileType::Tga);
  EXPECT_EQ(image.At(0, 0), 0xFF123456u);
  ASSERT_TRUE(DecodeImage(dds.data(), dds.size(), image));
  EXPECT_EQ(image.fileType, ImageFileType::Dds);
  EXPECT_EQ(image.At(0, 0), 0xFF654321u);
}
