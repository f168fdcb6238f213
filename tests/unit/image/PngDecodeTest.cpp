/*
 * Checks decoded PNG pixels exactly, since the format is lossless, and checks that damaged files
 * are refused with a set reason. The PNG files are assembled from parts by the fixture, so single
 * header fields can be made wrong while the rest stays valid. The last test goes through
 * DecodeImage, which has to pick the reader from the leading bytes and name the known formats it
 * does not read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "tests/unit/image/ImageFixtures.h"

// A JPEG made by stb's encoder shows that JPEG files are told apart by their signature.
#define STBIW_WINDOWS_UTF8
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// stb calls this repeatedly with parts of the file; the context is the vector that gathers them.
void Append(void* context, void* data, int size)
{
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A w x h JPEG at quality 100 (no chroma subsampling) from 0xRRGGBB pixels.
std::vector<uint8_t> Jpeg(int w, int h, const std::function<uint32_t(int, int)>& rgb)
{
  std::vector<uint8_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = rgb(x, y);
      pixels.insert(pixels.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
  std::vector<uint8_t> file;
  // The callback runs inside this call, so the vector holds the finished file once it returns.
  stbi_write_jpg_to_func(Append, &file, w, h, 3, pixels.data(), 100);
  return file;
}

} // namespace

TEST(PngDecode, EveryColourType)
{
  struct Case
  {
    const char* what;
    // Width, height, bit depth, PNG colour type, palette, palette alpha, then the sample bytes of
    // each row. Low depths pack samples from the high bits down: at 2 bits, 0x60 holds the indices
    // 1 and 2. Palette entries beyond the alpha list are opaque, as the third colour shows.
    fixture::PngParts png; // 2 x 2
    // 0xAARRGGBB, with alpha 0xFF where the file has none.
    uint32_t expected[4];  // (0,0) (1,0) (0,1) (1,1)
    // The format with alpha is expected for the colour types that carry it and for a palette with
    // transparency, the X format otherwise.
    uint32_t format;
  } cases[] = {
      {"RGB", {2, 2, 8, 2, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}, PixelFormat::X8R8G8B8},
      {"RGBA", {2, 2, 8, 6, {}, {}, {{1, 2, 3, 0x80, 4, 5, 6, 0}, {7, 8, 9, 0xFF, 10, 11, 12, 0x10}}},
       {0x80010203, 0x00040506, 0xFF070809, 0x100A0B0C}, PixelFormat::A8R8G8B8},
      {"grey", {2, 2, 8, 0, {}, {}, {{0x00, 0x40}, {0x80, 0xFF}}},
       {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}, PixelFormat::X8R8G8B8},
      {"grey and alpha", {2, 2, 8, 4, {}, {}, {{0x40, 0x20, 0x80, 0xFF}, {0xFF, 0, 0x10, 0x30}}},
       {0x20404040, 0xFF808080, 0x00FFFFFF, 0x30101010}, PixelFormat::A8R8G8B8},
      {"palette", {2, 2, 8, 3, {0x112233, 0x445566, 0x778899}, {}, {{0, 1}, {2, 0}}},
       {0xFF112233, 0xFF445566, 0xFF778899, 0xFF112233}, PixelFormat::X8R8G8B8},
      {"palette with transparency", {2, 2, 8, 3, {0x112233, 0x445566, 0x778899}, {0x00, 0x80}, {{0, 1}, {2, 0}}},
       {0x00112233, 0x80445566, 0xFF778899, 0x00112233}, PixelFormat::A8R8G8B8},
      {"2-bit palette", {2, 2, 2, 3, {0x112233, 0x445566, 0x778899}, {}, {{0x60}, {0x80}}},
       {0xFF445566, 0xFF778899, 0xFF778899, 0xFF112233}, PixelFormat::X8R8G8B8},
      // 16 bits per channel keep their high byte.
      {"16-bit RGB", {2, 2, 16, 2, {}, {}, {{1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9}, {7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0}}},
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}, PixelFormat::X8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = fixture::Png(c.png);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodePng(file.data(), file.size(), image, &reason)) << reason;
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(image.fileType, ImageFileType::Png);
    EXPECT_EQ(image.sourceFormat, c.format);
    // i runs row by row, so 1 is pixel (1, 0) and 2 is pixel (0, 1).
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(image.At(i % 2, i / 2), c.expected[i]) << i;
  }
}

TEST(PngDecode, RefusesBadFiles)
{
  const fixture::PngParts small = {2, 2, 8, 2, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}};
  auto cutPng = fixture::Png(small);
  // 20 bytes are the 12 of IEND, the 4 of the IDAT checksum and 4 of the compressed data.
  cutPng.resize(cutPng.size() - 20); // into the IDAT data
  fixture::PngParts huge = small;
  // Only the header grows; the rows stay those of the 2 x 2 picture. The expected reason is
  // missing data, not a bad size, unlike the width of 20000 below.
  huge.w = 16000;
  huge.h = 4000;
  fixture::PngParts tooWide = small;
  tooWide.w = 20000;
  fixture::PngParts badDepth = small;
  badDepth.depth = 3;
  // A data chunk whose length field claims nearly 2 GiB: refused before anything is allocated for it.
  auto longChunk = fixture::Png(small);
  const std::string bytes(longChunk.begin(), longChunk.end());
  const size_t idat = bytes.find("IDAT");
  // Without this stop, the index arithmetic below would start from npos.
  ASSERT_NE(idat, std::string::npos);
  // The big-endian length stands in the four bytes before the chunk type; it becomes 0x7FFFFFFF.
  longChunk[idat - 4] = 0x7F;
  longChunk[idat - 3] = longChunk[idat - 2] = longChunk[idat - 1] = 0xFF;
  const std::vector<uint8_t> bmp = {'B', 'M', 0, 0};
  struct Case
  {
    const char* what;
    // A function pointer carries no default arguments, so the call has to pass the reason as well.
    bool (*decode)(const uint8_t*, size_t, CImage&, const char**);
    std::vector<uint8_t> file;
    const char* reason;
  } cases[] = {
      {"PNG reader, BMP bytes", DecodePng, bmp, "not a PNG file"},
      {"PNG cut in the data", DecodePng, cutPng, "truncated PNG"},
      {"PNG huge size, little data", DecodePng, fixture::Png(huge), "truncated PNG"},
      {"PNG too wide", DecodePng, fixture::Png(tooWide), "corrupt PNG"},
      {"PNG 3-bit depth", DecodePng, fixture::Png(badDepth), "corrupt PNG"},
      {"PNG chunk longer than the file", DecodePng, longChunk, "truncated PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image;
    // Starts as null so that a refusal that sets no reason fails the comparison.
    const char* reason = nullptr;
    EXPECT_FALSE(c.decode(c.file.data(), c.file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(PngDecode, EveryPrefixCutBeforeTheEndOfThePixelsIsRefused)
{
  auto png = fixture::Png({2, 2, 8, 6, {}, {}, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}});
  // stb, like most readers, takes a file whose 12-byte IEND chunk is missing or cut.
  for (size_t n = 0; n < png.size() - 12; ++n) {
    // The longest prefix tried lacks just the byte before IEND, and even that must be refused. A
    // new image for each length keeps the attempts independent.
    CImage image;
    EXPECT_FALSE(DecodePng(png.data(), n, image)) << n;
  }
}

TEST(ImageDecode, PngAndJpegBySignatureOtherKnownFormatsNamed)
{
  auto png = fixture::Png({1, 1, 8, 2, {}, {}, {{0x12, 0x34, 0x56}}});
  // One block of a single colour, and black comes through the lossy coding unchanged, so the pixel
  // can be compared exactly.
  auto jpeg = Jpeg(8, 8, [](int, int) { return 0x000000u; });
  CImage image;
  const char* reason = "";
  ASSERT_TRUE(DecodeImage(png.data(), png.size(), image, &reason)) << reason;
  EXPECT_EQ(image.fileType, ImageFileType::Png);
  EXPECT_EQ(image.At(0, 0), 0xFF123456u);
  // A JPEG goes to the JPEG reader by its signature.
  ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), image, &reason)) << reason;
  EXPECT_EQ(image.fileType, ImageFileType::Jpeg);
  EXPECT_EQ(image.At(0, 0), 0xFF000000u);

  struct Case
  {
    // Samples with zero bytes inside the signature need an explicit length, because a string built
    // from a plain literal ends at the first zero. For WebP the name comes only at offset 8, after
    // such zeros.
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"GIF89a\x01\x00\x01\x00", "GIF images are not read"},
      {std::string("II*\0\x08\0\0\0", 8), "TIFF images are not read"},
      {std::string("MM\0*\0\0\0\x08", 8), "TIFF images are not read"},
      {"8BPS\x00\x01", "PSD images are not read"},
      {"#?RADIANCE\n", "HDR images are not read"},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "WebP images are not read"},
      {"P6 1 1 255\n\x01\x02\x03", "PNM images are not read"},
      {"P5\n1 1\n255\n\x01", "PNM images are not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // Cleared for each row, or the text of the previous refusal could pass for this one, as the
    // two TIFF and two PNM rows share theirs.
    reason = nullptr;
    EXPECT_FALSE(DecodeImage(data, c.bytes.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
  }
}
