/*
 * Checks how a picture becomes texture bytes a device can take, first in parts and then end to
 * end. CTextureFormatTable turns a device's formats and size limits into choices of format and
 * size; PrepareTextureImage takes such a table, decodes a file held in memory, applies the colour
 * key, resizes and packs the pixels, and records its choices in tex.plan. The other tests hand
 * CImage pixels, held as 32-bit ARGB, straight to the colour key, the resize filter and the pixel
 * converter. A table is set up before it is used, and a later Setup replaces the earlier choices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "package/image/ImageDecode.h"
#include "package/image/ImageOps.h"
#include "package/image/PixelConvert.h"
#include "package/image/PixelFormat.h"
#include "package/image/TextureImage.h"
#include "tests/unit/image/ImageFixtures.h"

using namespace PixelFormat;

TEST(TextureFormatTable, ChoicesFollowTheSupportedFormats)
{
  struct Case
  {
    const char* what;
    std::vector<uint32_t> formats;
    // The expected choice for each need, with 0 where the device has nothing suitable. Alpha needs
    // fall back to other alpha formats: with 16-bit formats only, eightBitAlpha becomes A4R4G4B4
    // and dxt1 becomes A1R5G5B5. The opaque choice does not borrow an alpha format, so A4R4G4B4
    // alone leaves it at 0. dxt2 has no substitute in any row.
    uint32_t opaque, one, four, eight, dxt1, dxt3, dxt5, dxt2;
  } cases[] = {
      {"everything", {A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, DXT1, DXT2, DXT3, DXT4, DXT5},
       X8R8G8B8, A1R5G5B5, A4R4G4B4, A8R8G8B8, DXT1, DXT3, DXT5, DXT2},
      {"16-bit only", {R5G6B5, A1R5G5B5, A4R4G4B4}, R5G6B5, A1R5G5B5, A4R4G4B4, A4R4G4B4, A1R5G5B5, A4R4G4B4,
       A4R4G4B4, 0},
      {"32-bit only", {A8R8G8B8, X8R8G8B8}, X8R8G8B8, A8R8G8B8, A8R8G8B8, A8R8G8B8, A8R8G8B8, A8R8G8B8, A8R8G8B8, 0},
      {"no alpha formats", {X1R5G5B5}, X1R5G5B5, 0, 0, 0, 0, 0, 0, 0},
      {"four-bit alpha only", {A4R4G4B4}, 0, A4R4G4B4, A4R4G4B4, A4R4G4B4, A4R4G4B4, A4R4G4B4, A4R4G4B4, 0},
      {"nothing", {}, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTextureFormatTable t;
    // Only the formats are passed; the size limits keep their defaults, which is why the width
    // checked below is the fallback.
    t.Setup({c.formats});
    EXPECT_EQ(t.opaque, c.opaque);
    EXPECT_EQ(t.oneBitAlpha, c.one);
    EXPECT_EQ(t.fourBitAlpha, c.four);
    EXPECT_EQ(t.eightBitAlpha, c.eight);
    EXPECT_EQ(t.dxt1, c.dxt1);
    EXPECT_EQ(t.dxt3, c.dxt3);
    EXPECT_EQ(t.dxt5, c.dxt5);
    EXPECT_EQ(t.dxt2, c.dxt2);
    EXPECT_EQ(t.maxWidth, 256u); // unknown maximum
  }
}

// A colour key needs one bit of alpha, so a source without alpha moves from X8R8G8B8 to A1R5G5B5
// once a key is set, while A8R8G8B8 already has room for it and stays. This device has no
// compressed formats: DXT1, DXT3 and DXT5 go to the one-, four- and eight-bit alpha formats, and
// DXT2 gets 0.
TEST(TextureFormatTable, FormatBySourceAndColourKey)
{
  CTextureFormatTable t;
  t.Setup({{A8R8G8B8, X8R8G8B8, A1R5G5B5, A4R4G4B4}});
  struct Case
  {
    uint32_t source;
    bool key;
    uint32_t expected;
  } cases[] = {
      {A8R8G8B8, false, A8R8G8B8}, {A8R8G8B8, true, A8R8G8B8}, {A1R5G5B5, false, A1R5G5B5},
      {A4R4G4B4, false, A4R4G4B4}, {R8G8B8, false, X8R8G8B8},  {R8G8B8, true, A1R5G5B5},
      {P8, false, X8R8G8B8},       {X8R8G8B8, true, A1R5G5B5}, {DXT1, false, A1R5G5B5},
      {DXT3, false, A4R4G4B4},     {DXT5, false, A8R8G8B8},    {DXT2, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.ChooseFormat(c.source, c.key), c.expected) << c.source << " key " << c.key;
}

// On a device that wants square powers of two, 300 x 200 first rounds up to 512 x 256 and the
// shorter side is then raised to 512. A maximum of 256 brings both sides down to 256. A side of 1
// counts as a power of two and stays.
TEST(TextureFormatTable, SizeAdjustment)
{
  struct Case
  {
    uint32_t maxW, maxH;
    bool pow2, square;
    uint32_t w, h, outW, outH;
  } cases[] = {
      {2048, 2048, true, true, 300, 200, 512, 512},
      {256, 256, true, true, 300, 200, 256, 256},
      {0, 0, false, false, 300, 200, 256, 200}, // unknown maximum: 256
      {2048, 2048, true, false, 300, 200, 512, 256},
      {2048, 2048, false, true, 300, 200, 300, 300},
      {2048, 2048, false, false, 300, 200, 300, 200},
      {1024, 128, false, true, 300, 200, 128, 128}, // a square may not pass the smaller maximum
      {2048, 2048, true, false, 256, 1, 256, 1},
  };
  for (const Case& c : cases) {
    CTextureFormatTable t;
    t.Setup({{X8R8G8B8}, c.maxW, c.maxH, c.pow2, c.square});
    // AdjustSize changes its arguments in place, so it gets copies and the case keeps its input.
    uint32_t w = c.w, h = c.h;
    t.AdjustSize(w, h);
    EXPECT_EQ(w, c.outW) << c.maxW << " " << c.pow2 << c.square;
    EXPECT_EQ(h, c.outH) << c.maxW << " " << c.pow2 << c.square;
  }
}

// A key that is not 0 moves uncompressed sources to A8R8G8B8, since the cursor then needs alpha.
// Without a key the format is kept, and DXT1 is kept even with one.
TEST(TextureFormatTable, CursorSurfaceFormat)
{
  struct Case
  {
    uint32_t source, key, expected;
  } cases[] = {{R8G8B8, 0xFFFF0000u, A8R8G8B8}, {R8G8B8, 0, R8G8B8},       {A1R5G5B5, 1, A8R8G8B8},
               {A8R8G8B8, 1, A8R8G8B8},        {DXT1, 0xFFFF0000u, DXT1}, {P8, 0xFF000000u, A8R8G8B8}};
  for (const Case& c : cases)
    EXPECT_EQ(CursorSurfaceFormat(c.source, c.key), c.expected) << c.source;
}

TEST(TexturePath, Plain256BmpIsLoadedUnchangedWithoutFilter)
{
  // Red holds x and blue holds y, so a flipped or shifted picture would show up in the pixel
  // checked below. With sides of 256 both values just fit a byte.
  auto bmp = fixture::Bmp(256, 256, 24, false, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x << 16 | y); });
  CTextureFormatTable t;
  t.Setup({{A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5}, 2048, 2048, true, false});
  TextureImage tex;
  const char* reason = "";
  ASSERT_TRUE(PrepareTextureImage(bmp.data(), bmp.size(), 0, t, tex, &reason)) << reason;
  EXPECT_EQ(tex.plan.width, 256u);
  EXPECT_EQ(tex.plan.height, 256u);
  EXPECT_EQ(tex.plan.format, X8R8G8B8);
  EXPECT_EQ(tex.plan.filter, kFilterNone);
  EXPECT_EQ(tex.plan.mipLevels, 1u);
  ASSERT_EQ(tex.bytes.size(), 256u * 256u * 4u);
  EXPECT_EQ(tex.pitch, 1024u);
  // Pixel (7, 9): red 7, blue 9, opaque.
  const uint8_t* p = &tex.bytes[(9 * 256 + 7) * 4];
  // Pixels are little-endian, so blue comes first in memory and the top byte last. That last byte
  // must be 255 although the 24-bit source stores no alpha.
  EXPECT_EQ(p[0], 9);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 7);
  EXPECT_EQ(p[3], 255);
}

TEST(TexturePath, NonPowerOfTwoImageOnASquarePowerOfTwoDevice)
{
  auto tga = fixture::Tga(300, 200, 24, false, [](int, int) { return 0xFF204060u; });
  CTextureFormatTable t;
  t.Setup({{X8R8G8B8, A8R8G8B8}, 2048, 2048, true, true});
  TextureImage tex;
  ASSERT_TRUE(PrepareTextureImage(tga.data(), tga.size(), 0, t, tex));
  EXPECT_EQ(tex.plan.width, 512u);
  EXPECT_EQ(tex.plan.height, 512u);
  // Growing from 300 x 200 to 512 x 512 needs a filter, unlike the picture above that already
  // fitted.
  EXPECT_EQ(tex.plan.filter, kFilterTriangle);
  ASSERT_EQ(tex.bytes.size(), 512u * 512u * 4u);
  // A flat colour stays flat through the filter.
  for (size_t i = 0; i < tex.bytes.size(); i += 4)
    ASSERT_EQ(tex.bytes[i] | tex.bytes[i + 1] << 8 | tex.bytes[i + 2] << 16, 0x204060) << i;
}

TEST(TexturePath, ColourKeyedScenery)
{
  // Left half pure red, right half nearly red: only the exact key becomes transparent.
  auto bmp = fixture::Bmp(4, 2, 24, false, [](int32_t x, int32_t) { return x < 2 ? 0xFF0000u : 0xFE0000u; });
  CTextureFormatTable t;
  t.Setup({{A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4}, 256, 256, true, false});
  TextureImage tex;
  // The key includes an alpha of 255, which is what decoded 24-bit pixels carry. It has to be
  // matched before the colours are reduced: 0xFF and 0xFE both become 31 in five bits, and the two
  // halves could no longer be told apart.
  ASSERT_TRUE(PrepareTextureImage(bmp.data(), bmp.size(), 0xFFFF0000u, t, tex));
  EXPECT_EQ(tex.plan.format, A1R5G5B5);
  EXPECT_EQ(tex.colourKey, 0xFFFF0000u);
  ASSERT_EQ(tex.bytes.size(), 4u * 2u * 2u);
  for (int i = 0; i < 8; ++i) {
    uint32_t v = tex.bytes[2 * i] | tex.bytes[2 * i + 1] << 8;
    uint32_t argb = UnpackPixel(A1R5G5B5, v);
    // Rows are 4 pixels wide, so i % 4 is the column, and columns 0 and 1 are the keyed half.
    if (i % 4 < 2)
      EXPECT_EQ(argb, 0x00000000u) << i; // transparent black
    else
      EXPECT_EQ(argb >> 24, 255u) << i;
  }
}

TEST(TexturePath, DxtBlocksPassThroughWhenNothingChanges)
{
  auto dds = fixture::DdsHeader(4, 4, 0x4, DXT1, 0, 0, 0, 0, 0);
  const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x1B, 0xE4, 0x00, 0xFF};
  dds.insert(dds.end(), block, block + 8);
  CTextureFormatTable t;
  t.Setup({{DXT1, A8R8G8B8, X8R8G8B8, A1R5G5B5}, 256, 256, true, false});
  TextureImage tex;
  ASSERT_TRUE(PrepareTextureImage(dds.data(), dds.size(), 0, t, tex));
  // The format is on the device, 4 x 4 fits its limits and there is no key, so the one block of 8
  // bytes can be handed over without decoding it.
  EXPECT_EQ(tex.plan.format, DXT1);
  EXPECT_EQ(tex.plan.filter, kFilterNone);
  EXPECT_EQ(tex.bytes, std::vector<uint8_t>(block, block + 8));

  // Without DXT1 on the device the blocks are decoded into the one-bit alpha format.
  t.Setup({{A8R8G8B8, X8R8G8B8, A1R5G5B5}, 256, 256, true, false});
  // The table and the texture are used a second time, so the plan and the bytes of the first call
  // must be replaced: 8 bytes become 4 * 4 * 2 = 32.
  ASSERT_TRUE(PrepareTextureImage(dds.data(), dds.size(), 0, t, tex));
  EXPECT_EQ(tex.plan.format, A1R5G5B5);
  EXPECT_EQ(tex.bytes.size(), 4u * 4u * 2u);
}

TEST(TexturePath, RefusesWhatTheDeviceCannotHold)
{
  auto bmp = fixture::Bmp(2, 2, 24, false, [](int32_t, int32_t) { return 0u; });
  CTextureFormatTable t;
  // The 24-bit picture has no alpha and no key and so asks for the opaque format, for which
  // A8R8G8B8 is not accepted.
  t.Setup({{A8R8G8B8}});
  TextureImage tex;
  const char* reason = nullptr;
  EXPECT_FALSE(PrepareTextureImage(bmp.data(), bmp.size(), 0, t, tex, &reason)); // no opaque format
  EXPECT_STREQ(reason, "no texture format for the image");
  std::vector<uint8_t> junk = {1, 2, 3};
  // With an opaque format present, the refusal below has to come from decoding the three bytes.
  t.Setup({{X8R8G8B8}});
  EXPECT_FALSE(PrepareTextureImage(junk.data(), junk.size(), 0, t, tex, &reason));
}

TEST(ColourKey, OnlyTheExactColourBecomesTransparentBlack)
{
  CImage image;
  image.Allocate(4, 1);
  image.pixels = {0xFFFF0000u, 0xFFFF0001u, 0x7FFF0000u, 0xFFFF0000u};
  EXPECT_EQ(ApplyColourKey(image, 0), 0u);
  EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
  // The whole ARGB value is compared: 0x7FFF0000 has the same red but another alpha and is left
  // alone. The result is the number of pixels changed.
  EXPECT_EQ(ApplyColourKey(image, 0xFFFF0000u), 2u);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0, 0xFFFF0001u, 0x7FFF0000u, 0}));
}

TEST(ResizeTriangle, FilterSanity)
{
  CImage flat;
  flat.Allocate(5, 3);
  // Each channel has its own value, so swapped channels would show, as would filter weights that
  // do not add up to one.
  for (uint32_t& p : flat.pixels)
    p = 0x80402010u;
  // The sizes cover enlarging, reducing, no change, and reducing one axis while the other grows.
  for (auto size : {std::pair<uint32_t, uint32_t>{16, 16}, {2, 1}, {5, 3}, {1, 7}}) {
    CImage out;
    ASSERT_TRUE(ResizeTriangle(flat, size.first, size.second, out));
    ASSERT_EQ(out.width, size.first);
    for (uint32_t p : out.pixels)
      ASSERT_EQ(p, 0x80402010u);
  }

  // A checkerboard reduced by two averages to mid grey.
  CImage board;
  board.Allocate(8, 8);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x)
      board.At(x, y) = ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
  CImage half;
  ASSERT_TRUE(ResizeTriangle(board, 4, 4, half));
  // Inside, the footprint covers both colours equally; at the clamped edges it leans a little.
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      const uint32_t p = half.At(x, y);
      const bool inside = x > 0 && x < 3 && y > 0 && y < 3;
      EXPECT_NEAR(static_cast<int>(p & 255), 128, inside ? 2 : 40) << x << "," << y;
      EXPECT_EQ(p >> 24, 255u);
    }
  }

  // An enlarged step stays monotonic and keeps its end values.
  CImage step;
  step.Allocate(2, 1);
  step.pixels = {0xFF000000u, 0xFF0000FFu};
  CImage wide;
  ASSERT_TRUE(ResizeTriangle(step, 8, 1, wide));
  // Blue may only rise from left to right; a filter that overshoots or rings would make some pixel
  // darker than the one before it.
  uint32_t last = 0;
  for (uint32_t p : wide.pixels) {
    EXPECT_GE(p & 255, last);
    last = p & 255;
  }
  EXPECT_EQ(wide.pixels.front() & 255, 0u);
  EXPECT_EQ(wide.pixels.back() & 255, 255u);

  CImage none;
  // A side of 0 and one of 20000 are both refused, even though the other side is fine.
  EXPECT_FALSE(ResizeTriangle(step, 0, 4, none));
  EXPECT_FALSE(ResizeTriangle(step, 20000, 4, none));
}

// Each colour is packed, read back and compared. The inputs survive the loss of bits: alpha 0x88
// is 8 in four bits and 8 * 17 = 0x88 again. One-bit alpha splits between 0x7F, which becomes 0,
// and 0x80, which becomes 255; formats without alpha come back opaque.
TEST(PixelConvert, RoundTripsThroughEveryUncompressedFormat)
{
  struct Case
  {
    uint32_t format, in, out;
  } cases[] = {
      {A8R8G8B8, 0x80123456u, 0x80123456u}, {X8R8G8B8, 0x00123456u, 0xFF123456u},
      {R8G8B8, 0x00123456u, 0xFF123456u},   {R5G6B5, 0xFFFF0000u, 0xFFFF0000u},
      {R5G6B5, 0xFF00FF00u, 0xFF00FF00u},   {A1R5G5B5, 0x7F0000FFu, 0x000000FFu},
      {A1R5G5B5, 0x80FFFFFFu, 0xFFFFFFFFu}, {X1R5G5B5, 0x00FFFFFFu, 0xFFFFFFFFu},
      {A4R4G4B4, 0x88FF0000u, 0x88FF0000u}, {X4R4G4B4, 0x0000FF00u, 0xFF00FF00u},
  };
  for (const Case& c : cases) {
    CImage image;
    image.Allocate(1, 1);
    image.pixels[0] = c.in;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ConvertPixels(image, c.format, bytes));
    ASSERT_EQ(bytes.size(), PixelFormatBytes(c.format));
    // Puts the stored bytes together again, lowest first, as UnpackPixel takes a whole value.
    uint32_t v = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
      v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    // Three stored bytes leave the top byte of v at 0, so the alpha is filled in by hand.
    if (c.format == R8G8B8)
      v |= 0xFF000000u;
    EXPECT_EQ(UnpackPixel(c.format, v), c.out) << c.format;
  }
  CImage image;
  image.Allocate(1, 1);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ConvertPixels(image, P8, bytes));
}

TEST(PixelConvert, DxtEncodingDecodesBack)
{
  // 6 x 5: two block columns and rows, with a transparent corner and a gradient.
  CImage image;
  image.Allocate(6, 5);
  for (uint32_t y = 0; y < 5; ++y)
    for (uint32_t x = 0; x < 6; ++x)
      image.At(x, y) = (x == 0 && y == 0) ? 0 : MakeArgb(130 + x * 20, 255, y * 50, 0);
  for (uint32_t format : {DXT1, DXT3, DXT5}) {
    SCOPED_TRACE(format);
    std::vector<uint8_t> blocks;
    ASSERT_TRUE(ConvertPixels(image, format, blocks));
    // Sides are rounded up to whole blocks of four, so 6 x 5 takes 2 * 2 = 4 blocks: 32 bytes for
    // DXT1 and 64 for the others.
    ASSERT_EQ(blocks.size(), 4u * (format == DXT1 ? 8u : 16u));
    // The bare blocks get a DDS header so that the file decoder can serve as the check on the
    // encoder.
    auto file = fixture::DdsHeader(6, 5, 0x4, format, 0, 0, 0, 0, 0);
    file.insert(file.end(), blocks.begin(), blocks.end());
    CImage back;
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), back));
    EXPECT_EQ(back.At(0, 0) >> 24, 0u); // transparent stays transparent
    for (uint32_t y = 0; y < 5; ++y) {
      for (uint32_t x = 0; x < 6; ++x) {
        // Only the alpha of the transparent corner is checked; its colour is free to change.
        if (x == 0 && y == 0)
          continue;
        uint32_t a = back.At(x, y), e = image.At(x, y);
        EXPECT_NEAR(static_cast<int>((a >> 16) & 255), static_cast<int>((e >> 16) & 255), 24);
        EXPECT_NEAR(static_cast<int>((a >> 8) & 255), static_cast<int>((e >> 8) & 255), 40);
        // DXT1 keeps one bit of alpha, so the source values 130 to 230 all return as 255. DXT3
        // stores four bits in steps of 17, which puts the nearest value at most 8.5 away, hence 9.
        // DXT5 interpolates within a block: eight values spread from 0 to 190 lie about 27 apart,
        // so it gets more room.
        if (format == DXT1)
          EXPECT_EQ(a >> 24, 255u);
        else
          EXPECT_NEAR(static_cast<int>(a >> 24), static_cast<int>(e >> 24), format == DXT3 ? 9 : 20);
      }
    }
  }
}
