/*
 * Builds TGA files in memory and checks the pixels that DecodeTga returns, or the reason it gives
 * for refusing them. Raw, run-length, colour-mapped and grey files are covered, and one test goes
 * through DecodeImage to see that BMP, TGA and DDS data reach the right decoder. Whatever order a
 * file stores its rows in, CImage is expected to have (0, 0) at the top left and ARGB pixels,
 * opaque where the file has no alpha. The failure tests compare the exact reason texts, so
 * rewording one in the decoder breaks them.
 */
#include <gtest/gtest.h>

#include <string>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "tests/unit/image/ImageFixtures.h"

namespace {
// Gives each pixel of a small picture its own value, with y in green and x in red and alpha. It
// fits 4 x 3 pictures: at x = 3 alpha is 105 and red 180, but at x = 4 the alpha of 135 would no
// longer fit the signed shift, and from x = 5 red would run into alpha.
uint32_t Pattern(int x, int y)
{
  return static_cast<uint32_t>((x * 30 + 15) << 24 | (x * 60) << 16 | (y * 70) << 8 | (x + y));
}
} // namespace

TEST(TgaDecode, UncompressedBothDepthsAndOrigins)
{
  // The expected pixels are the same for both row orders, because the fixture stores the rows to
  // match the flag and the decoder has to undo it.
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
  // One row of two pixels. Bit 0x10 of the descriptor asks for right to left and 0x20 for
  // top-down, so the pixel stored first must land at x = 1.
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
    // The high bit marks a run and the low seven bits hold the count less one, so 0x80 | 3 repeats
    // one pixel 4 times. The later byte 1 announces 2 raw pixels, and 4 + 2 fills the 3 x 2
    // picture.
    file.push_back(0x80 | 3);
    fixture::PutTgaPixel(file, 0x80AABBCC, depth);
    file.push_back(1);
    fixture::PutTgaPixel(file, 0xFF010203, depth);
    fixture::PutTgaPixel(file, 0x40040506, depth);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), image, &reason)) << reason;
    // ORed into the expected values: 24-bit pixels have no stored alpha and come back as 255,
    // while 32-bit ones keep theirs.
    const uint32_t a = depth == 32 ? 0 : 0xFF000000u;
    // File row 0 is the bottom row (y = 1).
    EXPECT_EQ(image.At(0, 1), 0x80AABBCCu | a);
    EXPECT_EQ(image.At(2, 1), 0x80AABBCCu | a);
    // The fourth pixel of the run, which continues at the start of the next row.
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
  // Puts packets behind the header of a 2 x 2 picture of 24 bits, so 4 pixels are wanted. 0x80 | 4
  // asks for 5 and the raw count 5 for 6, both too many. The latter also lacks data but must be
  // reported as corrupt, so the count is checked before the bytes are.
  auto rle = [](std::initializer_list<uint8_t> body) {
    auto f = fixture::TgaHeader(10, 2, 2, 24, 0);
    f.insert(f.end(), body);
    return f;
  };
  auto raw = fixture::Tga(2, 2, 24, false, Pattern);
  // Leaves 11 of the 12 pixel bytes.
  raw.pop_back();
  Case cases[] = {
      {"short header", {0, 0, 2, 0, 0}, "truncated TGA header"},
      {"run past the image end", rle({0x80 | 4, 1, 2, 3}), "corrupt RLE"},
      {"raw packet past the image end", rle({5, 1, 2, 3}), "corrupt RLE"},
      {"run pixel missing", rle({0x80 | 3, 1, 2}), "truncated TGA"},
      {"raw packet cut short", rle({3, 1, 2, 3, 4, 5, 6}), "truncated TGA"},
      {"packets end early", rle({0x80 | 1, 1, 2, 3}), "truncated TGA"},
      {"pixels cut short", raw, "truncated TGA"},
      {"colour-mapped without a map", fixture::TgaHeader(1, 2, 2, 8, 0), "TGA colour map missing"},
      {"type 4", fixture::TgaHeader(4, 2, 2, 8, 0), "unsupported TGA type"},
      {"grey 24 bits", fixture::TgaHeader(3, 2, 2, 24, 0), "unsupported TGA depth"},
      {"grey 8 bits", fixture::TgaHeader(2, 2, 2, 8, 0), "unsupported TGA depth"},
      {"zero width", fixture::TgaHeader(2, 0, 2, 24, 0), "bad TGA size"},
      {"huge size, little data", fixture::TgaHeader(10, 65535, 65535, 32, 0), "bad TGA size"},
      {"big RLE image from a few bytes", rle({}), "truncated TGA"},
  };
  // Replaces the empty body of the last row, so the index must follow if rows are added or moved.
  // The header promises 64 million pixels, but the data is a single run of 128; the size itself is
  // accepted and the missing packets are what is reported.
  cases[13].file = fixture::TgaHeader(10, 16000, 4000, 32, 0);
  cases[13].file.insert(cases[13].file.end(), {0xFF, 1, 2, 3, 4});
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
  // One image takes all three results in turn, so each decode must replace the type and pixels of
  // the one before.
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

namespace {
// A 2 x 2 top-down TGA of `type` with a colour map (`mapFirst`, `map` of `entryBits` entries given as
// ARGB) and `body`, the pixel data as stored.
std::vector<uint8_t> MappedTga(uint8_t type, uint8_t depth, uint16_t mapFirst, uint8_t entryBits,
                               const std::vector<uint32_t>& map, const std::vector<uint8_t>& body)
{
  // Fills in the colour map fields of the 18-byte header: the map flag, the index of the first
  // entry, the number of entries and the bits per entry. The high byte of the count is fixed at 0,
  // so a map may have at most 255 entries.
  auto b = fixture::TgaHeader(type, 2, 2, depth, 0x20);
  b[1] = 1;
  b[3] = static_cast<uint8_t>(mapFirst), b[4] = static_cast<uint8_t>(mapFirst >> 8);
  b[5] = static_cast<uint8_t>(map.size()), b[6] = 0;
  b[7] = entryBits;
  // The map lies between the header and the pixel data, and its entries are stored like pixels of
  // the same depth.
  for (uint32_t c : map)
    fixture::PutTgaPixel(b, c, entryBits);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
std::vector<uint8_t> GreyTga(uint8_t type, uint8_t depth, const std::vector<uint8_t>& body)
{
  auto b = fixture::TgaHeader(type, 2, 2, depth, 0x20);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
} // namespace

TEST(TgaDecode, ColourMappedAndGrey)
{
  const std::vector<uint32_t> map24 = {0x112233, 0x445566, 0x778899};
  const std::vector<uint32_t> map32 = {0x80112233, 0x00445566};
  // Indices count from the first entry's number: with a map starting at 2, index 2 means its first
  // colour. 16-bit indices are little-endian, so the bytes 1, 0 are index 1. A 24-bit map reports
  // P8, but a 32-bit map reports A8R8G8B8 because its alpha matters. Grey with alpha stores the
  // grey first: 0x40, 0x10 gives 0x10404040.
  struct Case
  {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t expected[4]; // (0,0) (1,0) (0,1) (1,1)
    uint32_t format;
  } cases[] = {
      {"type 1, 8-bit indices, map from entry 2", MappedTga(1, 8, 2, 24, map24, {2, 3, 4, 2}),
       {0xFF112233, 0xFF445566, 0xFF778899, 0xFF112233}, PixelFormat::P8},
      {"type 1, 16-bit indices, 32-bit map", MappedTga(1, 16, 0, 32, map32, {1, 0, 0, 0, 0, 0, 1, 0}),
       {0x00445566, 0x80112233, 0x80112233, 0x00445566}, PixelFormat::A8R8G8B8},
      {"type 9, RLE indices", MappedTga(9, 8, 0, 24, map24, {0x80 | 2, 1, 0, 2}),
       {0xFF445566, 0xFF445566, 0xFF445566, 0xFF778899}, PixelFormat::P8},
      {"type 3, grey", GreyTga(3, 8, {0x00, 0x40, 0x80, 0xFF}),
       {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}, PixelFormat::L8},
      {"type 3, grey and alpha", GreyTga(3, 16, {0x40, 0x10, 0x80, 0xFF, 0xFF, 0x00, 0x20, 0x80}),
       {0x10404040, 0xFF808080, 0x00FFFFFF, 0x80202020}, PixelFormat::A8L8},
      {"type 11, RLE grey", GreyTga(11, 8, {0x80 | 1, 0x30, 1, 0x60, 0x90}),
       {0xFF303030, 0xFF303030, 0xFF606060, 0xFF909090}, PixelFormat::L8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeTga(c.file.data(), c.file.size(), image, &reason)) << reason;
    EXPECT_EQ(image.sourceFormat, c.format);
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(image.At(i % 2, i / 2), c.expected[i]) << i;
  }
}

TEST(TgaDecode, RefusesBadColourMaps)
{
  const std::vector<uint32_t> map = {0x112233, 0x445566};
  auto cutMap = MappedTga(1, 8, 0, 24, map, {});
  // Keeps the header and 4 of the 6 map bytes, cutting into the second entry.
  cutMap.resize(18 + 4);
  auto oddEntries = MappedTga(1, 8, 0, 24, map, {0, 1, 0, 1});
  // The entry size is changed only after building, so the rest of the file stays well formed.
  oddEntries[7] = 8;
  struct Case
  {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  } cases[] = {
      {"index past the map", MappedTga(1, 8, 0, 24, map, {0, 1, 2, 0}), "bad TGA colour index"},
      {"index below the first entry", MappedTga(1, 8, 1, 24, map, {1, 2, 0, 1}), "bad TGA colour index"},
      {"RLE index past the map", MappedTga(9, 8, 0, 24, map, {0x80 | 3, 7}), "bad TGA colour index"},
      {"map cut short", cutMap, "truncated TGA"},
      {"8-bit map entries", oddEntries, "unsupported TGA colour map"},
      {"24-bit indices", MappedTga(1, 24, 0, 24, map, {}), "unsupported TGA depth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image;
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeTga(c.file.data(), c.file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
    // Some bad indices follow good ones, as the 2 after 0 and 1 does, so pixels already decoded
    // must not be left behind on failure.
    EXPECT_TRUE(image.pixels.empty());
  }
}
