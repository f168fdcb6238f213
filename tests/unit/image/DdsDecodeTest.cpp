/*
 * Builds small DDS files in memory and checks the pixels DecodeDds returns, or the exact reason
 * text when it refuses. The local helpers put a header at the front of a byte vector, and each
 * test appends blocks or pixels behind it, so the order of the Put calls is the file layout.
 * Expected pixels are 0xAARRGGBB, with y counted from the top. Two tests also follow the same
 * bytes into DdsTopLevelBlocks, which exposes compressed blocks undecoded, and one goes on to
 * PrepareTextureImage, which converts for a device's format list.
 */
#include <gtest/gtest.h>

#include "package/image/ByteOrder.h"
#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "package/image/TextureImage.h"
#include "tests/unit/image/ImageFixtures.h"

namespace {

// Pixel format flags of the DDS header. kAlpha goes together with kRgb or kLuminance and makes the
// alpha mask count, while kAlphaOnly marks a format without colour.
constexpr uint32_t kFourCC = 0x4, kRgb = 0x40, kAlpha = 0x1, kAlphaOnly = 0x2, kLuminance = 0x20000;
constexpr uint32_t kDx10 = PixelFormat::FourCC('D', 'X', '1', '0');

// Red (c0) to blue (c1), pixel i uses index i mod 4.
void PutColourBlock(std::vector<uint8_t>& b, uint16_t c0, uint16_t c1)
{
  // A colour block is two R5G6B5 end colours and sixteen 2-bit indices, lowest bits first. 0xE4 is
  // binary 11 10 01 00, so each row of four pixels reads indices 0, 1, 2, 3.
  fixture::Put16(b, c0);
  fixture::Put16(b, c1);
  fixture::Put32(b, 0xE4E4E4E4u);
}

std::vector<uint8_t> Dxt(uint32_t fourCC, uint32_t w, uint32_t h, uint32_t mips = 0)
{
  // With kFourCC set the four-character code names the format, so bit count and masks stay zero.
  return fixture::DdsHeader(w, h, kFourCC, fourCC, 0, 0, 0, 0, 0, mips);
}

// A file with the DX10 extension header: DXGI format, resource dimension, misc flags, array size, misc
// flags 2.
std::vector<uint8_t> Dx10(uint32_t dxgi, uint32_t w, uint32_t h, uint32_t dimension = 3, uint32_t misc = 0,
                          uint32_t arraySize = 1)
{
  // The five extra fields must directly follow the 128 bytes of magic and header, which puts the
  // pixel data at byte 148.
  auto b = Dxt(kDx10, w, h);
  fixture::Put32(b, dxgi);
  fixture::Put32(b, dimension);
  fixture::Put32(b, misc);
  fixture::Put32(b, arraySize);
  fixture::Put32(b, 0);
  return b;
}

// The DXT3 alpha block for 16 four-bit alphas.
void PutAlpha3(std::vector<uint8_t>& b, const uint8_t (&alpha)[16])
{
  // Two pixels share a byte, the even one in the low nibble: alphas 15 and 8 give 0x8F.
  for (int i = 0; i < 8; ++i)
    b.push_back(static_cast<uint8_t>(alpha[2 * i] | alpha[2 * i + 1] << 4));
}

} // namespace

TEST(DdsDecode, Dxt1FourAndThreeColourBlocks)
{
  // 8x4 pixels are two blocks side by side, so the second block is checked at x 4 to 7.
  auto file = Dxt(PixelFormat::DXT1, 8, 4);
  PutColourBlock(file, 0xF800, 0x001F); // c0 > c1: four colours
  PutColourBlock(file, 0x001F, 0xF800); // c0 < c1: three colours and transparent black
  CImage image;
  const char* reason = "";
  ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, &reason)) << reason;
  EXPECT_EQ(image.sourceFormat, PixelFormat::DXT1);
  // Index 2 is two thirds of c0 and one third of c1: red 2 * 255 / 3 = 170 (0xAA), blue 255 / 3 =
  // 85 (0x55). Index 3 swaps the weights.
  const uint32_t four[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
  // Here c0 is blue and c1 red. Index 2 is their mean, 255 / 2 cut to 127 (0x7F), and index 3 has
  // alpha 0.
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
  // Pixel 0 has alpha 0 and still keeps its blue, since DXT3 colour is stored straight. Alpha
  // nibble 1 widens to 0x11 in the next pixel.
  EXPECT_EQ(image.At(0, 0), 0x000000FFu);
  EXPECT_EQ(image.At(1, 0), 0x11FF0000u);
  EXPECT_EQ(image.At(3, 3), 0xFFAA0055u); // index 3: a third blue, two thirds red; alpha 15

  auto dxt5 = Dxt(PixelFormat::DXT5, 4, 4);
  // First end alpha above the second selects the table with six interpolated steps; equal or
  // rising ends would select the one with four steps plus fixed 0 and 255.
  dxt5.push_back(255);
  dxt5.push_back(0);
  // Sixteen 3-bit indices fill 48 bits and cross byte borders (pixel 2 uses bits 6 to 8), so they
  // are collected in one integer and then written low byte first.
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i)
    bits |= static_cast<uint64_t>(i % 8) << (3 * i);
  for (int i = 0; i < 6; ++i)
    dxt5.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  PutColourBlock(dxt5, 0xF800, 0x001F);
  // The image still holds the DXT3 result, so this decode also has to replace earlier contents.
  ASSERT_TRUE(DecodeDds(dxt5.data(), dxt5.size(), image));
  // Indices 0 and 1 are the ends, the rest sevenths rounded down: index 2 is 6 * 255 / 7 = 218,
  // index 7 is 255 / 7 = 36.
  const uint32_t alpha[8] = {255, 0, 218, 182, 145, 109, 72, 36};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(image.At(i % 4, i / 4) >> 24, alpha[i % 8]) << i;
}

TEST(DdsDecode, EdgeBlocksAreClippedAndMipCountKept)
{
  // 5x3 pixels need two blocks in one row. The second supplies just column 4, and the fourth row
  // of both lies outside the image.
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
  // The last visible pixel of the red block and the first column of the green one, so a wrong
  // block step or clip shows up here.
  EXPECT_EQ(image.At(3, 2), 0xFFFF0000u);
  EXPECT_EQ(image.At(4, 0), 0xFF00FF00u);
}

TEST(DdsDecode, UncompressedMasks)
{
  struct Case
  {
    uint32_t flags, bits, r, g, b, a;
    // The pixel as one integer, written to the file low byte first. Channels narrower than eight
    // bits are widened to the full range, so 0x8F00 as A4R4G4B4 gives alpha 0x88 and red 0xFF.
    uint32_t stored;
    // Without an alpha mask the result is opaque, whatever the spare bits hold: 0x80112233 becomes
    // 0xFF112233. The last case has red in the low byte; it is reordered and reported as A8R8G8B8.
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
  // Four 8-byte blocks complete the 8x8 image, so the data length matches the header before an
  // edit.
  dxt1.resize(dxt1.size() + 4 * 8);
  struct Case
  {
    const char* what;
    // Offsets count from the start of the file, and the 4 in sums such as 4 + 76 is the magic.
    // Height is at 12, width at 16, format flags at 80, bit count at 88, the red mask at 92 and
    // the cube and volume bits at 112.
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
      {"8-bit RGB", [](auto& b) { fixture::Set32(b, 4 + 76, 0x40); fixture::Set32(b, 4 + 84, 8); },
       "unsupported DDS depth"},
      {"luminance of no depth", [](auto& b) { fixture::Set32(b, 4 + 76, 0x20000); }, "unsupported DDS depth"},
      {"luminance without mask",
       [](auto& b) { fixture::Set32(b, 4 + 76, 0x20000); fixture::Set32(b, 4 + 84, 8); }, "bad DDS masks"},
      {"luminance mask wider than the pixel",
       [](auto& b) { fixture::Set32(b, 4 + 76, 0x20000); fixture::Set32(b, 4 + 84, 8); fixture::Set32(b, 4 + 88, 0x1FF); },
       "bad DDS masks"},
      {"32-bit luminance", [](auto& b) { fixture::Set32(b, 4 + 76, 0x20000); fixture::Set32(b, 4 + 84, 32); },
       "unsupported DDS depth"},
      {"16-bit alpha only", [](auto& b) { fixture::Set32(b, 4 + 76, 0x2); fixture::Set32(b, 4 + 84, 16); },
       "unsupported DDS depth"},
      {"alpha only without mask", [](auto& b) { fixture::Set32(b, 4 + 76, 0x2); fixture::Set32(b, 4 + 84, 8); },
       "bad DDS masks"},
      {"no format flags", [](auto& b) { fixture::Set32(b, 4 + 76, 0); }, "unsupported DDS format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case keeps one edit from leaking into the next.
    auto file = dxt1;
    c.edit(file);
    CImage image;
    // Starting from null makes the string comparison fail if a refusal leaves the reason unset.
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeDds(file.data(), file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
  }
}

TEST(DdsDecode, LuminanceAndAlphaOnly)
{
  struct Case
  {
    const char* what;
    // The luminance mask travels in the header's red mask field. An alpha mask counts only when a
    // flag announces alpha, which is why the stray one still gives an opaque pixel.
    uint32_t flags, bits, l, a;
    uint32_t stored;
    uint32_t format, argb;
  } cases[] = {
      {"L8", kLuminance, 8, 0xFF, 0, 0x5A, PixelFormat::L8, 0xFF5A5A5Au},
      {"L8 with a stray alpha mask", kLuminance, 8, 0xFF, 0xFF, 0x5A, PixelFormat::L8, 0xFF5A5A5Au},
      {"A8L8", kLuminance | kAlpha, 16, 0xFF, 0xFF00, 0x805A, PixelFormat::A8L8, 0x805A5A5Au},
      {"A4L4", kLuminance | kAlpha, 8, 0xF, 0xF0, 0x3C, PixelFormat::A4L4, 0x33CCCCCCu},
      {"A8", kAlphaOnly, 8, 0, 0xFF, 0x80, PixelFormat::A8, 0x80000000u},
      {"A8 flagged with alpha pixels too", kAlphaOnly | kAlpha, 8, 0, 0xFF, 0xC0, PixelFormat::A8, 0xC0000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = fixture::DdsHeader(2, 1, c.flags, 0, c.bits, c.l, 0, 0, c.a);
    for (int px = 0; px < 2; ++px) // the second pixel is all zero bits
      for (uint32_t i = 0; i < c.bits / 8; ++i)
        file.push_back(px == 0 ? static_cast<uint8_t>(c.stored >> (8 * i)) : 0);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, &reason)) << reason;
    EXPECT_EQ(image.sourceFormat, c.format);
    EXPECT_EQ(image.At(0, 0), c.argb);
    const bool alpha = (c.flags & (kAlpha | kAlphaOnly)) != 0;
    EXPECT_EQ(image.At(1, 0), alpha ? 0u : 0xFF000000u) << "zero bits: black, transparent when there is alpha";
    // One byte less leaves the last pixel incomplete, and the whole file must be refused rather
    // than partly decoded.
    file.pop_back();
    EXPECT_FALSE(DecodeDds(file.data(), file.size(), image, &reason));
    EXPECT_STREQ(reason, "truncated DDS");
  }
}

TEST(DdsDecode, PremultipliedDxt2AndDxt4BecomeStraightAlpha)
{
  // Premultiplied red 0x8000 expands to 132; alpha 136 un-premultiplies it to 132 * 255 / 136 = 248,
  // alpha 17 would need more than 255 and saturates, alpha 0 is transparent black.
  auto dxt2 = Dxt(PixelFormat::DXT2, 4, 4);
  // The nibbles widen to alphas 255, 136, 0 and 17 in the first row, which is the row compared
  // below.
  PutAlpha3(dxt2, {15, 8, 0, 1, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15});
  // Equal end colours and zero indices give the whole block one colour, so the expected pixels
  // differ through alpha alone.
  fixture::Put16(dxt2, 0x8000);
  fixture::Put16(dxt2, 0x8000);
  fixture::Put32(dxt2, 0);

  auto dxt4 = Dxt(PixelFormat::DXT4, 4, 4);
  dxt4.push_back(136); // a0 == a1: six-step table, index 6 is 0 and index 7 is 255
  dxt4.push_back(136);
  // Pixels 0 to 3 take indices 0, 6, 7 and 1, that is alphas 136, 0, 255 and 136.
  const uint64_t bits = 0 | 6u << 3 | 7u << 6 | 1u << 9;
  for (int i = 0; i < 6; ++i)
    dxt4.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  fixture::Put16(dxt4, 0x8000);
  fixture::Put16(dxt4, 0x8000);
  fixture::Put32(dxt4, 0);

  struct Case
  {
    const char* what;
    // Points at the vectors above, which must stay alive and unchanged while the cases run.
    const std::vector<uint8_t>* file;
    uint32_t first[4];
  } cases[] = {
      {"DXT2", &dxt2, {0xFF840000u, 0x88F80000u, 0x00000000u, 0x11FF0000u}},
      {"DXT4", &dxt4, {0x88F80000u, 0x00000000u, 0xFF840000u, 0x88F80000u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeDds(c.file->data(), c.file->size(), image, &reason)) << reason;
    // The reported format is that of the converted pixels, not the stored DXT2 or DXT4.
    EXPECT_EQ(image.sourceFormat, PixelFormat::A8R8G8B8);
    for (uint32_t x = 0; x < 4; ++x)
      EXPECT_EQ(image.At(x, 0), c.first[x]) << x;
    // The stored blocks are premultiplied, so they are never handed to the device as they are.
    const uint8_t* blocks = nullptr;
    size_t length = 0;
    EXPECT_FALSE(DdsTopLevelBlocks(c.file->data(), c.file->size(), &blocks, &length));

    // A device without DXT2/DXT4 still gets the picture, in its eight-bit alpha format.
    CTextureFormatTable table;
    TextureDeviceCaps caps;
    // DXT3 and DXT5 are on offer although their block layout is the same, because picking them
    // would show premultiplied colour as straight alpha.
    caps.formats = {PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, PixelFormat::DXT3, PixelFormat::DXT5};
    table.Setup(caps);
    TextureImage texture;
    ASSERT_TRUE(PrepareTextureImage(c.file->data(), c.file->size(), 0, table, texture, &reason)) << reason;
    EXPECT_EQ(texture.plan.format, PixelFormat::A8R8G8B8);
    // Stops the test before the loop reads four pixels of four bytes from a buffer that is too
    // short.
    ASSERT_GE(texture.bytes.size(), 16u);
    for (uint32_t x = 0; x < 4; ++x) // the first row, stored B G R A
      EXPECT_EQ(Le32(texture.bytes.data() + 4 * x), c.first[x]) << x;
  }
}

TEST(DdsDecode, Dx10HeaderFormats)
{
  struct Case
  {
    const char* what;
    uint32_t dxgi;
    // Block formats need a whole block even for a 1x1 image. In BC2 and BC3 the colour half starts
    // at byte 8, after the alpha half.
    std::vector<uint8_t> pixel; // the bytes of one pixel, or of one 4x4 block
    uint32_t format, argb;
  } cases[] = {
      {"B8G8R8A8_UNORM", 87, {0x33, 0x22, 0x11, 0x80}, PixelFormat::A8R8G8B8, 0x80112233u},
      {"B8G8R8X8_UNORM", 88, {0x33, 0x22, 0x11, 0x80}, PixelFormat::X8R8G8B8, 0xFF112233u},
      {"R8G8B8A8_UNORM", 28, {0x11, 0x22, 0x33, 0x80}, PixelFormat::A8R8G8B8, 0x80112233u},
      {"B5G6R5_UNORM", 85, {0x1F, 0x00}, PixelFormat::R5G6B5, 0xFF0000FFu},
      {"B5G5R5A1_UNORM", 86, {0xE0, 0x03}, PixelFormat::A1R5G5B5, 0x0000FF00u},
      {"A8_UNORM", 65, {0x40}, PixelFormat::A8, 0x40000000u},
      {"BC1_UNORM", 71, {0x00, 0xF8, 0, 0, 0, 0, 0, 0}, PixelFormat::DXT1, 0xFFFF0000u},
      {"BC2_UNORM", 74, {0x77, 0, 0, 0, 0, 0, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0}, PixelFormat::DXT3, 0x770000FFu},
      {"BC3_UNORM", 77, {0x40, 0x40, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0, 0, 0, 0, 0, 0}, PixelFormat::DXT5,
       0x4000FF00u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = Dx10(c.dxgi, 1, 1);
    file.insert(file.end(), c.pixel.begin(), c.pixel.end());
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, &reason)) << reason;
    EXPECT_EQ(image.sourceFormat, c.format);
    EXPECT_EQ(image.At(0, 0), c.argb);
    // Block formats hand their blocks on from after the extension header.
    const uint8_t* blocks = nullptr;
    size_t length = 0;
    EXPECT_EQ(DdsTopLevelBlocks(file.data(), file.size(), &blocks, &length), IsDxtFormat(c.format));
    if (IsDxtFormat(c.format)) {
      // The result points into the file's own bytes, so it holds only while the vector is neither
      // changed nor freed; the checks therefore come before pop_back.
      EXPECT_EQ(blocks, file.data() + 148);
      EXPECT_EQ(length, c.pixel.size());
    }
    file.pop_back();
    EXPECT_FALSE(DecodeDds(file.data(), file.size(), image, &reason));
    EXPECT_STREQ(reason, "truncated DDS");
  }
}

TEST(DdsDecode, Dx10Refusals)
{
  struct Case
  {
    const char* what;
    std::vector<uint8_t> file;
    // 152 is the 148 header bytes plus one 32-bit pixel, 164 adds one 16-byte block instead, and
    // 128 + 19 is one byte short of the full extension header.
    size_t size; // the file is cut or padded to this: room for the pixels, so the header is the fault
    const char* reason;
  } cases[] = {
      {"sRGB colour", Dx10(91, 1, 1), 152, "DXGI format 91 is not read"},
      {"BC7", Dx10(98, 1, 1), 164, "DXGI format 98 is not read"},
      {"unknown", Dx10(0, 1, 1), 152, "DXGI format 0 is not read"},
      {"cube map", Dx10(87, 1, 1, 3, 0x4, 1), 152, "DDS is not a 2D texture"},
      {"volume", Dx10(87, 1, 1, 4), 152, "DDS is not a 2D texture"},
      {"1D texture", Dx10(87, 1, 1, 2), 152, "DDS is not a 2D texture"},
      {"texture array", Dx10(87, 1, 1, 3, 0, 2), 152, "DDS texture arrays are not read"},
      {"array of none", Dx10(87, 1, 1, 3, 0, 0), 152, "bad DDS header"},
      {"extension header cut short", Dx10(87, 1, 1), 128 + 19, "truncated DDS header"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.file.resize(c.size);
    CImage image;
    const char* reason = nullptr;
    EXPECT_FALSE(DecodeDds(c.file.data(), c.file.size(), image, &reason));
    // The text can contain the format number and is read after DecodeDds has returned, so it must
    // not live in that call's local storage.
    EXPECT_STREQ(reason, c.reason);
  }
}
