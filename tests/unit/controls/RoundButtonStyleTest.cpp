#include "controls/RoundButtonStyle.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(RoundButtonStyle, RimColoursByState)
{
  using C = ESysColour;
  struct Case {
    ERoundState state;
    SRimColours expected;
  } cases[] = {
    {ERoundState::Normal, {C::ButtonHighlight, C::ButtonShadow, C::Light3D, C::DarkShadow3D}},
    {ERoundState::Pressed, {C::ButtonShadow, C::Light3D, C::DarkShadow3D, C::ButtonHighlight}},
    {ERoundState::Disabled, {C::GrayText, C::Light3D, C::GrayText, C::ButtonHighlight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    SRimColours rim = RimColoursFor(c.state);
    EXPECT_EQ(RimColour(rim, ERimSlot::InnerLit), c.expected.innerLit);
    EXPECT_EQ(RimColour(rim, ERimSlot::InnerShade), c.expected.innerShade);
    EXPECT_EQ(RimColour(rim, ERimSlot::OuterLit), c.expected.outerLit);
    EXPECT_EQ(RimColour(rim, ERimSlot::OuterShade), c.expected.outerShade);
  }
}

TEST(RoundButtonStyle, RimShadingFromUpperLeftToLowerRight)
{
  auto rad = [](double degrees) { return degrees * std::numbers::pi / 180.0; };
  struct Case {
    uint32_t lit, shade;
    double degrees;
    uint32_t expected;
  } cases[] = {
    {0x00FFFFFF, 0x00000000, 225, 0x00FFFFFF},  // straight into the light: all lit
    {0x00FFFFFF, 0x00000000, 45, 0x00000000},   // away from it: all shade
    {0x00FFFFFF, 0x00000000, 135, 0x007F7F7F},  // at right angles: half, 127.5 truncated
    {0x00FFFFFF, 0x00000000, 315, 0x007F7F7F},
    {0x00FFFFFF, 0x00000000, 180, 0x00D9D9D9},  // f = (1 + cos 45) / 2 = 0.853..., 217.6 truncated
    {0x00FFFFFF, 0x00000000, 90, 0x00252525},   // f = (1 - cos 45) / 2 = 0.146..., 37.3 truncated
    // Each channel mixes on its own: red from lit, blue from shade.
    {0x000000FF, 0x00FF0000, 225, 0x000000FF},
    {0x000000FF, 0x00FF0000, 45, 0x00FF0000},
    {0x000000FF, 0x00FF0000, 135, 0x007F007F},
    // Equal colours stay themselves at any angle (the top byte never leaks in).
    {0x00C0C0C0, 0x00C0C0C0, 10, 0x00C0C0C0},
    {0xFF404040, 0xFF404040, 300, 0x00404040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lit << " " << c.shade << std::dec << " at " << c.degrees);
    EXPECT_EQ(ShadeRimPixel(c.lit, c.shade, rad(c.degrees)), c.expected);
  }
  // A full turn later the colour is the same.
  EXPECT_EQ(ShadeRimPixel(0x00FFFFFF, 0, rad(135 + 360)), ShadeRimPixel(0x00FFFFFF, 0, rad(135)));
}

TEST(RoundButtonStyle, StateBitmapChoice)
{
  struct Case {
    bool has[4];  // normal, hover, pressed, disabled
    bool disabled, pressed, hover;
    int expected, offset;
  } cases[] = {
    // Without the normal bitmap nothing is drawn, whatever else exists.
    {{false, true, true, true}, false, false, false, -1, 0},
    {{false, true, true, true}, true, true, true, -1, 0},
    {{true, false, false, false}, false, false, false, 0, 0},
    // Pressed: the pressed bitmap, else the normal one two pixels right and down.
    {{true, false, true, false}, false, true, true, 2, 0},
    {{true, true, false, false}, false, true, true, 0, 2},
    {{true, false, false, false}, false, true, false, 0, 2},
    // Hover only when there is a hover bitmap.
    {{true, true, false, false}, false, false, true, 1, 0},
    {{true, false, true, true}, false, false, true, 0, 0},
    // Disabled wins when its bitmap exists; otherwise the other rules apply.
    {{true, true, true, true}, true, true, true, 3, 0},
    {{true, true, false, false}, true, false, true, 1, 0},
    {{true, false, false, false}, true, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.has[0] << c.has[1] << c.has[2] << c.has[3] << " d" << c.disabled
                                    << " p" << c.pressed << " h" << c.hover);
    int offset = -7;
    EXPECT_EQ(ChooseStateBitmap(c.has, c.disabled, c.pressed, c.hover, &offset), c.expected);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(ChooseStateBitmap(c.has, c.disabled, c.pressed, c.hover, nullptr), c.expected);
  }
}

TEST(RoundButtonStyle, LabelInksByState)
{
  struct Case {
    bool disabled, pressed, hover;
    std::vector<STextPass> expected;
  } cases[] = {
    {false, false, false, {{0, 0, ETextInk::Text}}},
    {false, false, true, {{0, 0, ETextInk::Hover}}},
    {false, true, true, {{0, 0, ETextInk::ButtonHighlight}, {1, 1, ETextInk::Pressed}}},
    {false, true, false, {{0, 0, ETextInk::ButtonHighlight}, {1, 1, ETextInk::Pressed}}},
    {true, false, true, {{1, 1, ETextInk::ButtonHighlight}, {0, 0, ETextInk::ButtonShadow}}},
    {true, true, false, {{1, 1, ETextInk::ButtonHighlight}, {0, 0, ETextInk::ButtonShadow}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d" << c.disabled << " p" << c.pressed << " h" << c.hover);
    std::vector<STextPass> passes = RoundTextPasses(c.disabled, c.pressed, c.hover);
    ASSERT_EQ(passes.size(), c.expected.size());
    for (size_t i = 0; i < passes.size(); ++i) {
      EXPECT_EQ(passes[i].dx, c.expected[i].dx);
      EXPECT_EQ(passes[i].dy, c.expected[i].dy);
      EXPECT_EQ(passes[i].ink, c.expected[i].ink);
    }
  }
}
