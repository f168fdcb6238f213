// The help text object laid out and centred for the mode and the screen.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "package/text/AquariumTexts.h"
#include "package/text/FixedFontRasterizer.h"
#include "scene/HelpSprite.h"
#include "scene/HelpText.h"

namespace {

class HelpSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    font = rasterizer.OpenFont(AquariumTextFont(rasterizer.PixelsPerInchY()));
    ASSERT_NE(font, nullptr);
  }
  CFixedFontRasterizer rasterizer{4, 16, 96};
  std::unique_ptr<IRasterFont> font;
};

TEST_F(HelpSpriteTest, CentredOnScreensThatHoldIt)
{
  const struct {
    uint32_t w, h;
  } screens[] = {{1024, 768}, {800, 600}};
  for (const auto& s : screens) {
    auto device = MakeRecordingDevice(s.w, s.h);
    CTextSprite status(rasterizer), help(rasterizer);
    ASSERT_EQ(BuildStatusText(status, device.Get(), font.get()), GFX_OK);
    const std::string text = HelpTextFor(Windowed);
    ASSERT_EQ(BuildHelpText(help, device.Get(), font.get(), text.data(), text.size()), GFX_OK);
    ASSERT_EQ(PlaceHelpSprite(help, status, text, int(s.w), int(s.h)), GFX_OK);
    ASSERT_LE(help.Width(), float(s.w));
    ASSERT_LE(help.Height(), float(s.h));
    // Placed so that the laid-out text is centred.
    EXPECT_EQ(help.PenX(), float((int(s.w) - int(help.Width())) / 2));
    EXPECT_EQ(help.PenY(), float((int(s.h) - int(help.Height())) / 2));
    // The laid-out text moved so that it is centred: its first glyph quad lies in the middle band.
    const auto& pages = help.Layout().pages;
    ASSERT_FALSE(pages.empty());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& page : pages)
      for (const auto& v : page) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
      }
    EXPECT_NEAR((minX + maxX) / 2, float(s.w) / 2, help.Width() * 0.1f + 16) << s.w;
    EXPECT_NEAR((minY + maxY) / 2, float(s.h) / 2, help.Height() * 0.1f + 16) << s.h;
  }
}

TEST_F(HelpSpriteTest, TooSmallForTheTextContinuesInColumns)
{
  auto device = MakeRecordingDevice(320, 240);
  CTextSprite status(rasterizer), help(rasterizer);
  ASSERT_EQ(BuildStatusText(status, device.Get(), font.get()), GFX_OK);
  const std::string text = HelpTextFor(Config);
  ASSERT_EQ(BuildHelpText(help, device.Get(), font.get(), text.data(), text.size()), GFX_OK);
  ASSERT_EQ(PlaceHelpSprite(help, status, text, 320, 240), GFX_OK);
  // 27 lines of 16 pixels do not fit below the status line: a second column.
  EXPECT_LE(help.Height(), 240.0f);
  EXPECT_GT(help.Width(), 320.0f);
}

}  // namespace
