// The display page's mode list: texts and the selection from the record.
#include <gtest/gtest.h>

#include "dialog/ModeList.h"

namespace {

// Tests how a device's display modes become list entries, how an entry is worded and how the
// settings record picks one. The helpers build a device by hand, so no graphics hardware is
// needed. ModeEntries turns the device's modes into entries, and SelectModeEntry finds the
// record's entry by index and may rewrite the record.
SD3DDeviceInfo DeviceWith(std::initializer_list<SD3DModeInfo> modes)
{
  SD3DDeviceInfo device;
  device.modes = modes;
  return device;
}

SD3DModeInfo Mode(uint32_t width, uint32_t height, GfxFormat format)
{
  SD3DModeInfo m;
  m.width = width;
  m.height = height;
  m.format = format;
  return m;
}

TEST(ModeListTest, EntriesAndTexts)
{
  // Entries keep the device's order. Width and height are padded to four places so the columns
  // line up. GFX_FMT_R8G8B8 is listed with 0 bits rather than left out.
  const SD3DDeviceInfo device = DeviceWith({Mode(640, 480, GFX_FMT_R5G6B5), Mode(1024, 768, GFX_FMT_X8R8G8B8),
                                            Mode(800, 600, GFX_FMT_R8G8B8), Mode(1600, 1200, GFX_FMT_A1R5G5B5)});
  const std::vector<SModeEntry> entries = ModeEntries(device);
  const char* texts[] = {"(16 bit)  640 x  480", "(32 bit) 1024 x  768", "(0 bit)  800 x  600",
                         "(16 bit) 1600 x 1200"};
  // Must stop the test on a mismatch, because the loop indexes both arrays with the same counter.
  ASSERT_EQ(entries.size(), std::size(texts));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].width, device.modes[i].width);
    EXPECT_EQ(entries[i].height, device.modes[i].height);
    EXPECT_EQ(ModeEntryText(entries[i]), texts[i]) << i;
  }
  EXPECT_TRUE(ModeEntries(SD3DDeviceInfo{}).empty());
}

TEST(ModeListTest, Selection)
{
  // The two 800 x 600 entries differ only in depth, so a match on size alone would return 1 where
  // 2 is expected.
  const std::vector<SModeEntry> modes = {{640, 480, 16}, {800, 600, 16}, {800, 600, 32}, {1024, 768, 32}};
  const struct {
    uint16_t width, height, bits;
    int expected;
    uint16_t storedWidth, storedHeight, storedBits;  // the record afterwards
  } cases[] = {
      {800, 600, 32, 2, 800, 600, 32},  // the first mode of that size and bits, not of that size
      {1024, 768, 32, 3, 1024, 768, 32},
      {800, 600, 24, 0, 640, 480, 16},  // no match: the first mode, written into the record
      {1024, 768, 16, 0, 640, 480, 16},
  };
  for (const auto& c : cases) {
    AppSettings s{};
    s.screenWidth = c.width;
    s.screenHeight = c.height;
    s.bitsPerPixel = c.bits;
    EXPECT_EQ(SelectModeEntry(modes, s), c.expected) << c.width << "x" << c.height << "x" << c.bits;
    EXPECT_EQ(s.screenWidth, c.storedWidth);
    EXPECT_EQ(s.screenHeight, c.storedHeight);
    EXPECT_EQ(s.bitsPerPixel, c.storedBits);
  }

  // With an empty list there is no first mode to fall back on: the result is -1 and the record
  // keeps its values.
  AppSettings s{};
  s.screenWidth = 800;
  s.screenHeight = 600;
  s.bitsPerPixel = 24;
  EXPECT_EQ(SelectModeEntry({}, s), -1);
  EXPECT_EQ(s.screenWidth, 800);
  EXPECT_EQ(s.screenHeight, 600);
  EXPECT_EQ(s.bitsPerPixel, 24);

  // Overwrites the same record, whose three fields all differ from the entry's.
  ApplyModeEntry(modes[3], s);
  EXPECT_EQ(s.screenWidth, 1024);
  EXPECT_EQ(s.screenHeight, 768);
  EXPECT_EQ(s.bitsPerPixel, 32);
}

}  // namespace
