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

// The left edge of the k-th character laid out on the first page.
float CharacterLeft(const CTextSprite& sprite, size_t k)
{
  const auto& vertices = sprite.Layout().pages.at(0);
  float left = 1e9f;
  for (size_t i = k * kVerticesPerCharacter; i < (k + 1) * kVerticesPerCharacter && i < vertices.size(); ++i)
    left = std::min(left, vertices[i].x);
  return left;
}

// On a finer screen the pen's distance from the edge, the tab column and the margins grow with the
// resolution: the description after "=" starts the scaled column's distance from the key.
TEST_F(HelpSpriteTest, TabColumnAndPenFollowTheResolution)
{
  for (int dpi : {96, 120, 144, 192}) {
    auto device = MakeRecordingDevice(1920, 1200);
    CTextSprite status(rasterizer), help(rasterizer);
    ASSERT_EQ(BuildStatusText(status, device.Get(), font.get(), dpi), GFX_OK);
    EXPECT_EQ(status.PenX(), float(ScaleForDpi(4, dpi))) << dpi;
    EXPECT_EQ(status.PenY(), float(ScaleForDpi(2, dpi))) << dpi;
    const std::string text = HelpTextFor(Windowed);
    ASSERT_EQ(BuildHelpText(help, device.Get(), font.get(), text.data(), text.size()), GFX_OK);
    ASSERT_EQ(PlaceHelpSprite(help, status, text, 1920, 1200, dpi), GFX_OK);
    // " [F1]           = Help ": "[" is the first character drawn, "H" the fifth; both follow a space.
    EXPECT_EQ(CharacterLeft(help, 4) - CharacterLeft(help, 0), float(ScaleForDpi(120, dpi) - ScaleForDpi(4, dpi)))
        << dpi;
  }
}

}  // namespace
