/*
 * Checks a BMP decoder against files that fixture helpers build in memory. Good files cover the
 * bit depths, both row orders, run-length coding, bit fields and several header sizes; each is
 * decoded and its pixels are compared with values computed here. Bad files must be refused with an
 * exact reason text and leave the image without pixels. Decoded pixels are always compared as
 * 0xAARRGGBB, with y counted from the top whatever the row order in the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "tests/unit/image/ImageFixtures.h"

namespace {

// Entries are 0xRRGGBB without alpha; the tests add the opaque alpha to the expected value.
// One-bit files use the first two entries, the other palette depths here all sixteen.
const std::vector<uint32_t> kPalette16 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                          0x808080, 0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x111111,
                                          0x222222, 0x333333};

// Pattern: palette index (x + 3y) mod palette size; true colour 0xRRGGBB from x and y.
uint32_t Index(int32_t x, int32_t y, uint32_t count)
{
  // The factor 3 shifts the pattern from row to row, so swapped or flipped rows show up. For x 2,
  // y 1 the sum is 5: index 5 of 16 colours, or 1 of two. The count must not be 0.
  return static_cast<uint32_t>(x + 3 * y) % count;
}
uint32_t Colour(int32_t x, int32_t y)
{
  // The channels use different factors so that mixed-up channels or coordinates give a different
  // colour: x 2, y 1 gives 0x503219. Each channel stays below 256 only for small images, with x up
  // to 6 and y up to 5.
  return static_cast<uint32_t>((x * 40) << 16 | (y * 50) << 8 | (x * 7 + y * 11));
}

} // namespace

TEST(BmpDecode, EveryDepthAndRowOrder)
{
  // Most widths are chosen so that rows do not end on the 4-byte boundary BMP rows are padded to:
  // 5 pixels of 24 bits are 15 bytes, stored as 16.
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
    // Zero for the depths above 8 bits, where Index is not called.
    const uint32_t count = static_cast<uint32_t>(palette.size());
    // The callback returns the value as stored in the file: an index, a packed 16-bit pixel or a
    // colour. The expectation below is computed separately from the same coordinates.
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
          // Widens five bits to eight by repeating the top bits at the bottom, so that 31 becomes
          // 248 | 7 = 255 and full intensity stays full; 2 becomes 16.
          auto five = [](uint32_t v) { return (v << 3) | (v >> 2); };
          expected = 0xFF000000u | five(x) << 16 | five(y) << 8 | 0xFF;
        } else {
          expected = 0xFF000000u | Colour(x, y); // the fourth byte of 32-bit pixels is not alpha
        }
        // Stops at the first wrong pixel, because a row or padding error would otherwise report
        // nearly the whole image.
        ASSERT_EQ(image.At(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

TEST(BmpDecode, ShortPaletteIndicesBeyondItAreBlack)
{
  // The palette has two entries while the second pixel asks for index 100. Such a file still
  // decodes, and the pixel comes out as opaque black rather than as an error.
  auto file = fixture::Bmp(4, 1, 8, false, [](int32_t x, int32_t) { return static_cast<uint32_t>(x * 100); },
                           {0x112233, 0x445566});
  CImage image;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image));
  EXPECT_EQ(image.At(0, 0), 0xFF112233u);
  EXPECT_EQ(image.At(1, 0), 0xFF000000u);
}

// Each row damages a copy of one good file. The edits use absolute offsets: 10 is the pixel
// offset, 14 the information header size, 18 the width, 22 the height, 26 the planes, 28 the depth
// and 30 the compression.
TEST(BmpDecode, RefusesBadFiles)
{
  const auto good = fixture::Bmp(4, 4, 24, false, [](int32_t, int32_t) { return 0x123456u; });
  struct Case
  {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    // Comparing the exact text also pins down which check catches the damage, so reordering the
    // decoder's checks can change the outcome here.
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
      {"RLE8 at 24 bits", [](auto& b) { fixture::Set32(b, 30, 1); }, "bad BMP compression for its depth"},
      {"bit fields at 24 bits", [](auto& b) { fixture::Set32(b, 30, 3); }, "bad BMP compression for its depth"},
      {"JPEG inside a BMP", [](auto& b) { fixture::Set32(b, 30, 4); }, "unsupported BMP compression"},
      {"2 bits per pixel", [](auto& b) { b[28] = 2; }, "unsupported BMP depth"},
      {"two planes", [](auto& b) { b[26] = 2; }, "bad BMP plane count"},
      {"unknown header size", [](auto& b) { fixture::Set32(b, 14, 100); }, "unsupported BMP header"},
      {"pixel offset past the end", [](auto& b) { fixture::Set32(b, 10, 0x7FFFFFFF); }, "truncated BMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = good;
    c.edit(file);
    CImage image;
    // Starts as null, so the comparison fails if the decoder refuses the file without giving a
    // reason.
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeBmp(file.data(), file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
    // A refusal must not leave a partly decoded picture behind.
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(BmpDecode, RefusesTruncatedPalette)
{
  auto file = fixture::Bmp(2, 2, 8, false, [](int32_t, int32_t) { return 0u; }, std::vector<uint32_t>(256, 0));
  // Keeps the 54 header bytes and 100 of the 1024 palette bytes, that is 25 of 256 entries.
  file.resize(54 + 100);
  CImage image;
  const char* reason = nullptr;
  EXPECT_FALSE(DecodeBmp(file.data(), file.size(), image, &reason));
  EXPECT_STREQ(reason, "truncated BMP palette");
}

// Cuts the file at each possible length, from empty to one byte short. Each row is 3 pixels of 4
// bits, 2 bytes plus 2 of padding, so even a file that lacks just the final padding byte is
// refused.
TEST(BmpDecode, EveryPrefixOfAFileIsRefused)
{
  auto file = fixture::Bmp(3, 3, 4, false, [](int32_t x, int32_t) { return static_cast<uint32_t>(x); }, kPalette16);
  for (size_t n = 0; n < file.size(); ++n) {
    CImage image;
    EXPECT_FALSE(DecodeBmp(file.data(), n, image)) << n;
  }
}

namespace {
const std::vector<uint32_t> kFour = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
} // namespace

// Codes come in pairs: a nonzero count repeats the next byte, and 0 introduces an escape, where 0
// ends the line, 1 ends the picture, 2 moves the position and larger values start literal pixels.
TEST(BmpDecode, RunLengthCoding)
{
  // 4 x 3 images, bottom-up; `rows` are the expected palette indices from the top.
  struct Case
  {
    const char* what;
    uint16_t bits;
    uint32_t compression;
    // In the delta row, 1 1 paints the bottom left pixel and leaves x at 1. Then 0 2 2 1 moves two
    // right and one up to x 3 in the middle row, where 1 2 paints index 2. Skipped pixels keep
    // index 0.
    std::vector<uint8_t> pixels;
    // Listed from the top although the codes start with the bottom row, so the first line coded is
    // the last one here.
    uint8_t rows[3][4];
  } cases[] = {
      {"RLE8 runs and end of lines", 8, 1, {3, 1, 0, 0, 4, 2, 0, 0, 1, 3, 0, 1}, {{3, 0, 0, 0}, {2, 2, 2, 2}, {1, 1, 1, 0}}},
      {"RLE8 literal, padded", 8, 1, {0, 3, 1, 2, 3, 0, 1, 1, 0, 0, 0, 0, 0, 4, 3, 2, 1, 0, 0, 1},
       {{3, 2, 1, 0}, {0, 0, 0, 0}, {1, 2, 3, 1}}},
      {"RLE8 delta skips pixels", 8, 1, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 2}, {1, 0, 0, 0}}},
      {"RLE8 run past the row end is cut", 8, 1, {9, 1, 0, 0, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}}},
      {"RLE8 ends at the last row without a mark", 8, 1, {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0},
       {{3, 3, 3, 3}, {2, 2, 2, 2}, {1, 1, 1, 1}}},
      {"RLE4 runs alternate nibbles", 4, 2, {4, 0x12, 0, 0, 3, 0x30, 0, 0, 4, 0x33, 0, 1},
       {{3, 3, 3, 3}, {3, 0, 3, 0}, {1, 2, 1, 2}}},
      {"RLE4 literal, padded", 4, 2, {0, 3, 0x12, 0x30, 0, 0, 0, 4, 0x32, 0x10, 0, 1},
       {{0, 0, 0, 0}, {3, 2, 1, 0}, {1, 2, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::BmpParts parts;
    parts.w = 4, parts.h = 3, parts.bits = c.bits, parts.compression = c.compression;
    parts.afterHeader = fixture::BmpPalette(kFour);
    parts.pixels = c.pixels;
    // A short palette is named by biClrUsed (offset 32 of the information header).
    auto file = fixture::BmpFrom(parts);
    // The offset is counted past the 14-byte file header. A count of 0 would mean a full table of
    // 256 or 16 entries, and the coded pixels would then be taken for palette data.
    fixture::Set32(file, 14 + 32, 4);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, &reason)) << reason;
    EXPECT_EQ(image.sourceFormat, PixelFormat::P8);
    for (uint32_t y = 0; y < 3; ++y)
      for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(image.At(x, y), 0xFF000000u | kFour[c.rows[y][x]]) << x << "," << y;
  }
}

// Channels are extracted by mask and widened to eight bits. In the 4444 row 0x8F00 has alpha 8 and
// red 15, which become 0x88 and 0xFF.
TEST(BmpDecode, BitFieldsAndAlpha)
{
  // One row of two pixels: `values` as stored, `expected` as decoded.
  struct Case
  {
    const char* what;
    uint32_t infoSize;
    uint16_t bits;
    uint32_t compression;
    // A 40-byte header has no room for masks, so they follow it; the larger headers carry them
    // inside. A row fills the list that suits its header size.
    std::vector<uint32_t> headerMasks, afterMasks;
    uint32_t values[2];
    uint32_t expected[2];
    // The reported format follows the channel widths and the presence of alpha, not the channel
    // order: the RGBA row is also A8R8G8B8, and its pixels are rearranged.
    uint32_t format;
  } cases[] = {
      {"565 after a 40-byte header", 40, 16, 3, {}, {0xF800, 0x7E0, 0x1F}, {0xF800, 0x07FF},
       {0xFFFF0000, 0xFF00FFFF}, PixelFormat::R5G6B5},
      {"4444 with alpha, V3 header", 56, 16, 3, {0xF00, 0xF0, 0xF, 0xF000}, {}, {0x8F00, 0x00F0},
       {0x88FF0000, 0x0000FF00}, PixelFormat::A4R4G4B4},
      {"1555 with alpha bit fields after a 40-byte header", 40, 16, 6, {}, {0x7C00, 0x3E0, 0x1F, 0x8000},
       {0x801F, 0x7C00}, {0xFF0000FF, 0x00FF0000}, PixelFormat::A1R5G5B5},
      {"32-bit BGRA, V5 header", 124, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {0x80102030, 0x00405060},
       {0x80102030, 0x00405060}, PixelFormat::A8R8G8B8},
      {"32-bit RGBA order, V4 header", 108, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {}, {0x40302010, 0xFF000001},
       {0x40102030, 0xFF010000}, PixelFormat::A8R8G8B8},
      {"32-bit BI_RGB with a V5 alpha mask", 124, 32, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
       {0x7F112233, 0x00445566}, {0x7F112233, 0x00445566}, PixelFormat::A8R8G8B8},
      {"32-bit bit fields without alpha", 40, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF}, {0x12345678, 0xAB000000},
       {0xFF345678, 0xFF000000}, PixelFormat::X8R8G8B8},
      {"16-bit BI_RGB is 555", 40, 16, 0, {}, {}, {0x7C00, 0x801F}, {0xFFFF0000, 0xFF0000FF}, PixelFormat::X1R5G5B5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::BmpParts parts;
    parts.infoSize = c.infoSize, parts.w = 2, parts.h = 1, parts.bits = c.bits, parts.compression = c.compression;
    parts.headerMasks = c.headerMasks;
    for (uint32_t m : c.afterMasks)
      fixture::Put32(parts.afterHeader, m);
    // Two 16-bit pixels take 4 bytes and two 32-bit pixels take 8, so the single row needs no
    // padding.
    for (uint32_t v : c.values)
      c.bits == 16 ? fixture::Put16(parts.pixels, v) : fixture::Put32(parts.pixels, v);
    auto file = fixture::BmpFrom(parts);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, &reason)) << reason;
    EXPECT_EQ(image.sourceFormat, c.format);
    EXPECT_EQ(image.At(0, 0), c.expected[0]);
    EXPECT_EQ(image.At(1, 0), c.expected[1]);
  }
}

// The same 2 x 2 picture is wrapped in different headers and must decode alike each time.
TEST(BmpDecode, Os2HeadersAndPixelOffsets)
{
  // 2 x 2, 8 bits, bottom-up: the rows below are the file's (bottom row first), padded to 4 bytes.
  const std::vector<uint8_t> pixels = {1, 2, 0, 0, 3, 0, 0, 0};
  const uint32_t expected[4] = {0xFF0000FF, 0xFF000000, 0xFFFF0000, 0xFF00FF00}; // (0,0) (1,0) (0,1) (1,1)
  // The core header is 12 bytes with 16-bit width and height, and has no field for the number of
  // colours. The pixel offset 14 + 12 + 12 = 38 is therefore what limits the palette to four
  // 3-byte entries.
  std::vector<uint8_t> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 12 + 12, 0, 0, 0,
                               12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 8, 0};
  auto corePalette = fixture::BmpPalette(kFour, 3); // four 3-byte entries; the pixel offset says so
  core.insert(core.end(), corePalette.begin(), corePalette.end());
  core.insert(core.end(), pixels.begin(), pixels.end());

  auto windows = [&](uint32_t infoSize, int64_t offset) {
    fixture::BmpParts parts;
    parts.infoSize = infoSize, parts.w = 2, parts.h = 2, parts.bits = 8, parts.pixelOffset = offset;
    parts.afterHeader = fixture::BmpPalette(kFour);
    parts.pixels = pixels;
    auto file = fixture::BmpFrom(parts);
    fixture::Set32(file, 14 + 32, 4); // biClrUsed, inside every header size used here
    return file;
  };
  struct Case
  {
    // In the last row the offset is 60, but the palette of four 4-byte entries runs from 54 to 70.
    // Both that value and 0 are overruled, and the pixels are read from behind the palette.
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"OS/2 1.x core header", core},
      {"OS/2 2.x header", windows(64, -1)},
      {"pixel offset 0", windows(40, 0)},
      {"pixel offset inside the palette", windows(40, 14 + 40 + 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeBmp(c.file.data(), c.file.size(), image, &reason)) << reason;
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(image.At(i % 2, i / 2), expected[i]) << i;
  }
}

TEST(BmpDecode, RefusesBadCodedFiles)
{
  // Builds a coded file with a full palette of black, so no colour count has to be patched in and
  // the coded bytes alone decide the result.
  auto rle = [](uint16_t bits, uint32_t compression, std::vector<uint8_t> pixels, int32_t w = 4, int32_t h = 3) {
    fixture::BmpParts parts;
    parts.w = w, parts.h = h, parts.bits = bits, parts.compression = compression;
    parts.afterHeader = fixture::BmpPalette(std::vector<uint32_t>(bits == 8 ? 256 : 16, 0));
    parts.pixels = std::move(pixels);
    return fixture::BmpFrom(parts);
  };
  fixture::BmpParts wideMask;
  wideMask.bits = 16, wideMask.compression = 3;
  // The red mask 0x1F0000 lies above bit 15 and can never match anything in a 16-bit pixel.
  for (uint32_t m : {0x1F0000u, 0x7E0u, 0x1Fu})
    fixture::Put32(wideMask.afterHeader, m);
  wideMask.pixels = {0, 0, 0, 0};
  // With masks and pixels both removed, the file ends right after the header, where the masks are
  // expected.
  fixture::BmpParts shortMasks = wideMask;
  shortMasks.afterHeader.clear();
  shortMasks.pixels.clear();
  fixture::BmpParts huffman;
  // Compression 3 means bit fields in a Windows header but Huffman coding in the 64-byte OS/2 one,
  // so the header size has to be considered before the number is interpreted.
  huffman.infoSize = 64, huffman.bits = 1, huffman.compression = 3;
  struct Case
  {
    const char* what;
    // Ending without a mark is accepted once all rows are finished, as the run-length test shows;
    // here just one of three is. The huge picture claims 16000 x 4000 = 64 million pixels with two
    // bytes of codes and is refused as truncated despite its end mark.
    std::vector<uint8_t> file;
    const char* reason;
  } cases[] = {
      {"RLE8 data ends before the last row", rle(8, 1, {2, 1, 0, 0}), "truncated BMP"},
      {"RLE8 pair cut", rle(8, 1, {2}), "truncated BMP"},
      {"RLE8 literal cut", rle(8, 1, {0, 5, 1, 2}), "truncated BMP"},
      {"RLE8 delta cut", rle(8, 1, {0, 2, 1}), "truncated BMP"},
      {"RLE4 at 8 bits", rle(8, 2, {0, 1}), "bad BMP compression for its depth"},
      {"RLE huge picture, few bytes", rle(8, 1, {0, 1}, 16000, 4000), "truncated BMP"},
      {"mask wider than 16 bits", fixture::BmpFrom(wideMask), "bad BMP masks"},
      {"bit fields missing", fixture::BmpFrom(shortMasks), "truncated BMP header"},
      {"OS/2 Huffman coding", fixture::BmpFrom(huffman), "unsupported BMP compression"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image;
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
    EXPECT_TRUE(image.pixels.empty());
  }
}
