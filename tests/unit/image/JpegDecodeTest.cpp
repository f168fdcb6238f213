/*
 * Encodes a known picture as JPEG, decodes it and checks the pixels, then damages such files and
 * checks that they are refused. Smooth is the shared reference: the encoders sample it, and
 * MeanError compares the decoded image with it, since a lossy format allows no exact match. Most
 * files come from the fixture encoder, whose fixed segment layout lets the refusal cases patch
 * single bytes at known offsets. A refused file must give false, the exact reason text and an
 * image without pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"
#include "tests/unit/image/JpegFixture.h"

// A second, independent encoder (stb's, with the standard Huffman tables) for files we did not write.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Smooth colours, the kind of picture where a correct decoder stays within a few levels.
uint32_t Smooth(int x, int y)
{
  // The sine keeps red within 38..218, so it needs no clamp. Green reaches 256 at y = 54 and blue
  // falls below 0 for large x, and unclamped they would spill into the neighbouring channels.
  const int r = 128 + static_cast<int>(90 * std::sin(x / 9.0));
  const int g = 40 + 4 * y;
  const int b = 200 - 2 * x - y;
  return static_cast<uint32_t>(r << 16 | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255));
}

// Mean absolute error over all channels that a grey or colour decode shows against Smooth.
double MeanError(const CImage& image, bool grey)
{
  double sum = 0;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      // Alpha is checked apart from the error sum, because a decoded JPEG must be opaque whatever
      // its colours.
      const uint32_t want = Smooth(static_cast<int>(x), static_cast<int>(y)), got = image.At(x, y);
      EXPECT_EQ(got >> 24, 0xFFu);
      for (int shift = 0; shift < 24; shift += 8) {
        // Grey fixture files are made from the green channel alone, so all three decoded channels
        // are held against green.
        const int w = static_cast<int>((grey ? want >> 8 : want >> shift) & 255);
        sum += std::abs(w - static_cast<int>(got >> shift & 255));
      }
    }
  // The 3.0 makes the whole product floating point, so large sizes cannot overflow 32 bits.
  return sum / (3.0 * image.width * image.height);
}

// Write callback for stb, which delivers the file in pieces. The context is the vector being
// filled, so the pieces must be added at its end in call order.
void Append(void* context, void* data, int size)
{
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::vector<uint8_t> StbJpeg(int w, int h, int quality)
{
  // Tightly packed RGB, three bytes a pixel and no row padding, because the JPEG writer of stb
  // takes no stride.
  std::vector<uint8_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = Smooth(x, y);
      pixels.insert(pixels.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
  std::vector<uint8_t> file;
  stbi_write_jpg_to_func(Append, &file, w, h, 3, pixels.data(), quality);
  return file;
}

// Offset of the first marker `code` among the header segments.
size_t FindMarker(const std::vector<uint8_t>& b, uint8_t code)
{
  // Starts at 2 to step over SOI. The big-endian length counts its own two bytes but not the
  // marker, hence the extra 2: a JFIF segment at 2 with length 16 puts the next marker at 20. This
  // walk holds only up to the scan header, as coded data has no length fields.
  for (size_t i = 2; i + 3 < b.size();) {
    if (b[i + 1] == code)
      return i;
    i += 2 + (static_cast<size_t>(b[i + 2]) << 8 | b[i + 3]);
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so a valid index is still returned
  // for the caller to use.
  ADD_FAILURE() << "no marker " << int(code);
  return 0;
}

// Removes each segment of the given kind ahead of the scan. It stops at SOS (0xDA), after which
// bytes no longer form segments. After an erase the index stays put, since the next segment has
// moved to it; stepping on would miss the second of two adjacent tables.
void RemoveSegments(std::vector<uint8_t>& b, uint8_t code)
{
  for (size_t i = 2; i + 3 < b.size() && b[i + 1] != 0xDA;) {
    const size_t length = 2 + (static_cast<size_t>(b[i + 2]) << 8 | b[i + 3]);
    if (b[i + 1] == code)
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(i + length));
    else
      i += length;
  }
}

} // namespace

TEST(JpegDecode, SamplingRestartsAndTableKinds)
{
  struct Case
  {
    // Names the row in failure messages through SCOPED_TRACE.
    const char* what;
    // Filled by position, in the field order of JpegOptions. The frequent 37 x 23 is a multiple of
    // neither 8 nor 16, so the decoder has to crop partly used blocks on the right and at the
    // bottom.
    fixture::JpegOptions options;
  } cases[] = {
      {"4:4:4", {37, 23}},
      {"4:2:0", {37, 23, 3, 2, 2}},
      {"4:2:2", {37, 23, 3, 2, 1}},
      {"4:4:0", {37, 23, 3, 1, 2}},
      {"grey", {37, 23, 1}},
      {"grey, 2 x 2 sampling (one block per scan unit)", {37, 23, 1, 2, 2}},
      {"4:2:0 with restarts every MCU", {37, 23, 3, 2, 2, 1}},
      {"4:4:4 with restarts every 5 MCUs (indices wrap past 7)", {64, 48, 3, 1, 1, 5}},
      {"grey with restarts", {37, 23, 1, 1, 1, 3}},
      {"16-bit quantisation tables, SOF1", {20, 20, 3, 2, 2, 0, 95, true, true}},
      {"one scan per component, 4:2:0, restarts", {37, 23, 3, 2, 2, 2, 95, false, false, true}},
      {"Adobe RGB", {24, 16, 3, 1, 1, 0, 95, false, false, false, true}},
      {"1 x 1", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = fixture::Jpeg(c.options, Smooth);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), image, &reason)) << reason;
    // The size is asserted before MeanError runs, because that loop trusts the size the image
    // reports.
    ASSERT_EQ(image.width, static_cast<uint32_t>(c.options.w));
    ASSERT_EQ(image.height, static_cast<uint32_t>(c.options.h));
    EXPECT_EQ(image.fileType, ImageFileType::Jpeg);
    EXPECT_EQ(image.sourceFormat, PixelFormat::X8R8G8B8);
    EXPECT_LT(MeanError(image, c.options.components == 1), 3.0);
  }
}

TEST(JpegDecode, FilesOfAnotherEncoder)
{
  // stb writes 4:4:4 above quality 90 and 4:2:0 otherwise.
  for (int quality : {100, 95, 80}) {
    SCOPED_TRACE(quality);
    const auto file = StbJpeg(45, 29, quality);
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeJpeg(file.data(), file.size(), image, &reason)) << reason;
    ASSERT_EQ(image.width, 45u);
    // Coarser quantisation and halved chroma at quality 80 cost accuracy, hence the wider limit.
    EXPECT_LT(MeanError(image, false), quality >= 95 ? 2.0 : 4.0);
  }
}

TEST(JpegDecode, RefusedFilesSayWhy)
{
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  const fixture::JpegOptions grey{16, 16, 1};
  const fixture::JpegOptions restarts{32, 16, 1, 1, 1, 1};
  // Offsets from the SOF marker: +4 precision, +5 and +6 height, +7 and +8 width, +9 component
  // count, then id, sampling and table selector of the first component at +10 to +12. Width bytes
  // 0x40 0x01 therefore mean 16385, one above the limit.
  auto sof = [](std::vector<uint8_t>& b) { return FindMarker(b, 0xC0); };
  // Finds the first Huffman segment, which is the DC table: class and id at +4, then the code
  // counts for lengths 1, 2, 3 from +5.
  auto dht = [](std::vector<uint8_t>& b) { return FindMarker(b, 0xC4); };
  struct Case
  {
    const char* what;
    fixture::JpegOptions options;
    // Scan edits count from the SOS marker: +5 is the component id, +6 its DC and AC table
    // selectors, +8 the end of the spectral selection.
    Edit edit;
    const char* reason;
  } cases[] = {
      {"progressive (SOF2)", grey, [&](auto& b) { b[sof(b) + 1] = 0xC2; }, "progressive JPEG images are not read"},
      {"lossless (SOF3)", grey, [&](auto& b) { b[sof(b) + 1] = 0xC3; }, "lossless JPEG images are not read"},
      {"arithmetic (SOF9)", grey, [&](auto& b) { b[sof(b) + 1] = 0xC9; }, "arithmetic-coded JPEG images are not read"},
      {"12-bit", grey, [&](auto& b) { b[sof(b) + 4] = 12; }, "12-bit JPEG images are not read"},
      {"4 components", grey, [&](auto& b) { b[sof(b) + 9] = 4; }, "CMYK JPEG images are not read"},
      {"2 components", grey, [&](auto& b) { b[sof(b) + 9] = 2; }, "unsupported JPEG components"},
      {"side above 16384", grey, [&](auto& b) { b[sof(b) + 7] = 0x40, b[sof(b) + 8] = 0x01; }, "JPEG too large"},
      {"more than 64 M pixels", grey,
       [&](auto& b) { b[sof(b) + 5] = 0x40, b[sof(b) + 6] = 0, b[sof(b) + 7] = 0x40, b[sof(b) + 8] = 0; },
       "JPEG too large"},
      // 8000 x 8000 is allowed, but a few hundred bytes cannot code a million blocks: refused unallocated.
      {"size beyond what the data can code", grey,
       [&](auto& b) { b[sof(b) + 5] = 0x1F, b[sof(b) + 6] = 0x40, b[sof(b) + 7] = 0x1F, b[sof(b) + 8] = 0x40; },
       "truncated JPEG data"},
      {"zero width", grey, [&](auto& b) { b[sof(b) + 7] = 0, b[sof(b) + 8] = 0; }, "bad JPEG size"},
      {"sampling factor 3", grey, [&](auto& b) { b[sof(b) + 11] = 0x31; }, "unsupported JPEG sampling"},
      {"quantisation selector 4", grey, [&](auto& b) { b[sof(b) + 12] = 4; }, "damaged JPEG data"},
      // Three codes of one bit (the same twelve symbols in all).
      {"Huffman counts that overflow", grey, [&](auto& b) { b[dht(b) + 5] = 3, b[dht(b) + 6] = 0, b[dht(b) + 7] = 1; },
       "bad JPEG Huffman table"},
      {"Huffman table class 2", grey, [&](auto& b) { b[dht(b) + 4] = 0x20; }, "bad JPEG Huffman table"},
      {"Huffman table id 4", grey, [&](auto& b) { b[dht(b) + 4] = 0x04; }, "bad JPEG Huffman table"},
      {"quantisation table id 4", grey, [&](auto& b) { b[FindMarker(b, 0xDB) + 4] = 0x04; },
       "bad JPEG quantisation table"},
      {"no Huffman tables", grey, [&](auto& b) { RemoveSegments(b, 0xC4); }, "missing JPEG tables"},
      {"no quantisation tables", grey, [&](auto& b) { RemoveSegments(b, 0xDB); }, "missing JPEG tables"},
      {"no frame header", grey, [&](auto& b) { RemoveSegments(b, 0xC0); }, "missing JPEG frame header"},
      {"scan of an unknown component", grey, [&](auto& b) { b[FindMarker(b, 0xDA) + 5] = 9; }, "damaged JPEG data"},
      {"scan naming DC table 5", grey, [&](auto& b) { b[FindMarker(b, 0xDA) + 6] = 0x50; }, "damaged JPEG data"},
      {"scan naming an undefined table", grey, [&](auto& b) { b[FindMarker(b, 0xDA) + 6] = 0x11; },
       "missing JPEG tables"},
      {"spectral selection of a progressive scan", grey, [&](auto& b) { b[FindMarker(b, 0xDA) + 8] = 5; },
       "damaged JPEG data"},
      {"no scan", grey,
       [&](auto& b) { b.resize(FindMarker(b, 0xDA)), b.insert(b.end(), {0xFF, 0xD9}); }, "missing JPEG scan"},
      {"restart marker out of order", restarts,
       [&](auto& b) {
         // A coded 0xFF byte is followed by a stuffed 0, so 0xFF 0xD0 after the scan header can
         // only be the first restart marker.
         for (size_t i = FindMarker(b, 0xDA); i + 1 < b.size(); ++i)
           if (b[i] == 0xFF && b[i + 1] == 0xD0) {
             b[i + 1] = 0xD3;
             break;
           }
       },
       "damaged JPEG data"},
      {"scan cut short before EOI", grey, [&](auto& b) { b.erase(b.end() - 5, b.end() - 2); }, "truncated JPEG data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Encoded anew for each row, so that one edit cannot leak into the next case.
    auto file = fixture::Jpeg(c.options, Smooth);
    c.edit(file);
    CImage image;
    const char* reason = "";
    EXPECT_FALSE(DecodeImage(file.data(), file.size(), image, &reason));
    EXPECT_STREQ(reason, c.reason);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(JpegDecode, EveryCutOfTheFileIsRefused)
{
  // Without its EOI a file still holds the whole picture; any shorter cut loses coded bits or headers.
  for (const fixture::JpegOptions& o : {fixture::JpegOptions{24, 16, 3, 2, 2, 2}, fixture::JpegOptions{16, 8, 1}}) {
    const auto file = fixture::Jpeg(o, Smooth);
    CImage image;
    EXPECT_TRUE(DecodeJpeg(file.data(), file.size() - 2, image));
    // Starts with an empty input and ends one byte short of the last coded byte, as the final two
    // bytes of the file are the EOI marker.
    for (size_t n = 0; n < file.size() - 2; ++n)
      EXPECT_FALSE(DecodeJpeg(file.data(), n, image)) << n;
  }
}
