/*
 * Tests the in-memory bitmap CDib: creating it, loading and saving it as a BMP file, and copying a
 * part of it. A CDib keeps header, palette and rows in one block, which the tests inspect both as
 * raw bytes and through PixelValue and SetPixelValue. Creating, loading and copying give a result
 * that tests false on refusal, so each test asserts it before use. BMP input comes from the
 * fixture builder, except in the save test, which writes a real temporary file and reads it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <tuple>
#include <fstream>
#include <string>

#include "package/image/Dib.h"
#include "tests/unit/UniqueTempName.h"
#include "tests/unit/image/ImageFixtures.h"

namespace {
// (blue, green, red, 0) entry i of a DIB's palette as 0xRRGGBB.
uint32_t Entry(const CDib& dib, uint32_t i)
{
  const uint8_t* p = dib.Palette() + 4 * i;
  // A function that returns a value can use EXPECT but not ASSERT, which returns without one.
  EXPECT_EQ(p[3], 0);
  return static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

} // namespace

TEST(Dib, CreateLaysOutHeaderPaletteAndRows)
{
  struct Case
  {
    int32_t w, h;
    // Rows are padded to a multiple of four bytes: 9 pixels of 4 bits need 36 bits, so 5 bytes,
    // padded to 8.
    uint32_t bits, paletteCount, stride;
  } cases[] = {{3, 2, 1, 2, 4}, {9, 2, 4, 16, 8}, {5, 3, 8, 256, 8}, {3, 2, 16, 0, 8}, {3, 2, 24, 0, 12}, {3, 1, 32, 0, 12}};
  for (const Case& c : cases) {
    auto dib = CreateDib(c.w, c.h, c.bits, 0);
    ASSERT_TRUE(dib) << c.bits;
    EXPECT_EQ(dib->Width(), c.w);
    EXPECT_EQ(dib->Height(), c.h);
    EXPECT_EQ(dib->Bits(), c.bits);
    EXPECT_EQ(dib->PaletteCount(), c.paletteCount);
    EXPECT_EQ(dib->Stride(), c.stride);
    EXPECT_EQ(dib->BlockSize(), 40u + 4 * c.paletteCount + c.stride * c.h);
    const uint8_t* h = dib->Block();
    EXPECT_EQ(h[0], 40); // header size
    EXPECT_EQ(h[12], 1); // planes
    EXPECT_EQ(h[16], 0); // BI_RGB
    // Two bytes are enough here, as the largest image in the table has 24 bytes of pixels.
    EXPECT_EQ(static_cast<uint32_t>(h[20] | h[21] << 8), c.stride * c.h); // image size
  }
  // Zero and negative sizes, a depth of 2 bits and a width of 20000 are all refused.
  for (auto bad : {std::tuple<int32_t, int32_t, uint32_t>{0, 1, 24}, {1, 0, 24}, {-1, 1, 24}, {1, 1, 2}, {20000, 1, 8}})
    EXPECT_FALSE(CreateDib(std::get<0>(bad), std::get<1>(bad), std::get<2>(bad), 0));
}

TEST(Dib, SixteenColourTableAndDefaultPalette)
{
  auto dib = CreateDib(2, 2, 4, 0x0B);
  ASSERT_TRUE(dib);
  // Entries are 0xRRGGBB, so entry 1 is dark blue. The 8-bit palette below has dark red there, so
  // the two tables are not interchangeable.
  const uint32_t expected[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_EQ(Entry(*dib, i), expected[i]) << i;
  // Pixel bytes take the low byte of the fill value.
  EXPECT_EQ(dib->Row(0)[0], 0x0B);
  EXPECT_EQ(dib->Row(0)[1], 0); // padding stays zero

  auto dib8 = CreateDib(1, 1, 8, 0);
  ASSERT_TRUE(dib8);
  EXPECT_EQ(Entry(*dib8, 0), 0x000000u);
  EXPECT_EQ(Entry(*dib8, 1), 0x800000u);
  EXPECT_EQ(Entry(*dib8, 7), 0xC0C0C0u);
  EXPECT_EQ(Entry(*dib8, 100), 0x000000u);
  EXPECT_EQ(Entry(*dib8, 249), 0xFF0000u);
  EXPECT_EQ(Entry(*dib8, 255), 0xFFFFFFu);
}

TEST(Dib, FillColourIsAWindowsColour)
{
  // The fill value keeps red in its lowest byte, the reverse of the 0xRRGGBB order that PixelValue
  // returns.
  const uint32_t fill = 0x00332211; // red 0x11, green 0x22, blue 0x33
  auto d24 = CreateDib(2, 1, 24, fill);
  ASSERT_TRUE(d24);
  const uint8_t* p = d24->Row(0);
  EXPECT_EQ(p[0], 0x33); // blue first in memory
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  // The second pixel follows at once, since padding comes only at the end of a row.
  EXPECT_EQ(p[3], 0x33);
  auto d32 = CreateDib(1, 1, 32, fill);
  ASSERT_TRUE(d32);
  EXPECT_EQ(d32->PixelValue(0, 0), 0xFF112233u);
}

TEST(Dib, LoadBmpRefusesFilesNotStartingWithBM)
{
  auto file = fixture::Bmp(2, 2, 24, false, [](int32_t, int32_t) { return 0x102030u; });
  const char* reason = nullptr;
  EXPECT_TRUE(LoadBmp(file.data(), file.size(), &reason));
  // The literals with \0 are still two characters long, so sig[1] stays in bounds.
  for (auto sig : {"MB", "bm", "B\0", "\0\0"}) {
    auto bad = file;
    bad[0] = static_cast<uint8_t>(sig[0]);
    bad[1] = static_cast<uint8_t>(sig[1]);
    EXPECT_FALSE(LoadBmp(bad.data(), bad.size(), &reason));
    EXPECT_STREQ(reason, "not a BMP file");
  }
  // Every shorter length, from 0 up to one byte missing, must fail; the reason argument may be
  // left out.
  for (size_t n = 0; n < file.size(); ++n)
    EXPECT_FALSE(LoadBmp(file.data(), n)) << n;
}

TEST(Dib, LoadBmpTurnsTopDownRowsBottomUp)
{
  // The mask removes x * 16 and leaves y, so each row has its own value and a wrong row order is
  // noticed.
  auto pattern = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 16 + y) & 15; };
  std::vector<uint32_t> palette(16);
  for (uint32_t i = 0; i < 16; ++i)
    palette[i] = i * 0x111111;
  for (bool topDown : {false, true}) {
    auto file = fixture::Bmp(5, 3, 4, topDown, pattern, palette);
    auto dib = LoadBmp(file.data(), file.size());
    ASSERT_TRUE(dib);
    // The top-down file stores height -3, yet the loaded bitmap reports 3 and gives the same
    // pixels as the bottom-up one.
    EXPECT_EQ(dib->Height(), 3);
    EXPECT_EQ(Entry(*dib, 5), 0x555555u);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(dib->PixelValue(x, y), pattern(x, y)) << x << "," << y;
  }
}

TEST(Dib, SaveBmpWritesTheFileAndReplacesTheExtension)
{
  auto dib = CreateDib(3, 2, 8, 7);
  ASSERT_TRUE(dib);
  dib->SetPixelValue(2, 1, 200);
  const std::string stem = UniqueTempName("lr_dib_save_");
  const std::string target = stem + ".bmp";
  ASSERT_TRUE(SaveBmp(*dib, (stem + ".png").c_str()));
  std::vector<uint8_t> bytes;
  {
    // Closed again before the file is replaced below (Windows does not replace an open file).
    std::ifstream in(target, std::ios::binary);
    ASSERT_TRUE(in.good());
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // File header, information header, 256 palette entries of four bytes, then two rows: 1086 bytes,
  // which fits the two size bytes read below.
  ASSERT_EQ(bytes.size(), 14 + 40 + 1024 + 4 * 2u); // rows of 3 bytes padded to 4
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(static_cast<uint32_t>(bytes[2] | bytes[3] << 8), bytes.size());
  EXPECT_EQ(static_cast<uint32_t>(bytes[10] | bytes[11] << 8), 54u + 1024u);
  auto back = LoadBmpFile(target.c_str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->PixelValue(2, 1), 200u);
  EXPECT_EQ(back->PixelValue(0, 0), 7u);
  // Compares header, palette, pixels and row padding in one go.
  EXPECT_EQ(std::vector<uint8_t>(back->Block(), back->Block() + back->BlockSize()),
            std::vector<uint8_t>(dib->Block(), dib->Block() + dib->BlockSize()));
  // Saving again replaces the file.
  dib->SetPixelValue(0, 0, 9);
  ASSERT_TRUE(SaveBmp(*dib, target.c_str()));
  back = LoadBmpFile(target.c_str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->PixelValue(0, 0), 9u);
  std::remove(target.c_str());
  EXPECT_FALSE(SaveBmp(*dib, (stem + "-no-such-folder/x.bmp").c_str()));
}

TEST(Dib, CopyDibClipsAndKeepsThePalette)
{
  for (uint32_t bits : {1u, 4u, 8u, 24u, 32u}) {
    SCOPED_TRACE(bits);
    auto dib = CreateDib(10, 6, bits, 0);
    ASSERT_TRUE(dib);
    // Limits values to what a pixel can hold: 1, 15 or 255 for palette depths, and 24 bits of
    // colour above that, which also avoids shifting by 32.
    const uint32_t mask = bits >= 24 ? 0xFFFFFF : (1u << bits) - 1;
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 10; ++x)
        dib->SetPixelValue(x, y, static_cast<uint32_t>(x * 7 + y * 3) & mask);
    // Right and bottom are exclusive, so the copy is 10 - 3 = 7 wide and 4 - 1 = 3 high. At 1 and
    // 4 bits the left edge 3 falls inside a byte, so copying whole bytes would not do.
    DibRect r{3, 1, 12, 4}; // right edge clipped to 10
    auto copy = CopyDib(*dib, &r);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Width(), 7);
    EXPECT_EQ(copy->Height(), 3);
    EXPECT_EQ(copy->Bits(), bits);
    EXPECT_EQ(0, std::memcmp(copy->Palette(), dib->Palette(), 4 * dib->PaletteCount()));
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 7; ++x)
        ASSERT_EQ(copy->PixelValue(x, y), dib->PixelValue(x + 3, y + 1)) << x << "," << y;
    auto whole = CopyDib(*dib, nullptr);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->BlockSize(), dib->BlockSize());
    // Left equals right, so no column remains and there is no copy to return.
    DibRect empty{5, 5, 5, 9};
    EXPECT_FALSE(CopyDib(*dib, &empty));
  }
}
