/*
 * Decides from a button's state alone which symbolic rim colours, bitmap and label drawings it
 * gets, and blends the rim pixels. It keeps no state and paints nothing; the caller turns symbolic
 * colours and inks into real ones first.
 */
#include "controls/RoundButtonStyle.h"

#include <cmath>
#include <numbers>

SRimColours RimColoursFor(ERoundState state)
{
  using C = ESysColour;
  switch (state) {
  case ERoundState::Pressed:
    // The order is inner lit, inner shade, outer lit, outer shade. The lit slots get the dark
    // colours here, so the button looks sunken.
    return {C::ButtonShadow, C::Light3D, C::DarkShadow3D, C::ButtonHighlight};
  case ERoundState::Disabled:
    return {C::GrayText, C::Light3D, C::GrayText, C::ButtonHighlight};
  case ERoundState::Normal:
    break;
  }
  return {C::ButtonHighlight, C::ButtonShadow, C::Light3D, C::DarkShadow3D};
}

ESysColour RimColour(const SRimColours& colours, ERimSlot slot)
{
  switch (slot) {
  case ERimSlot::InnerLit: return colours.innerLit;
  case ERimSlot::InnerShade: return colours.innerShade;
  case ERimSlot::OuterLit: return colours.outerLit;
  case ERimSlot::OuterShade: return colours.outerShade;
  }
  return colours.outerLit;
}

uint32_t ShadeRimPixel(uint32_t lit, uint32_t shade, double thetaRadians)
{
  constexpr double kLightAngle = 225.0 * std::numbers::pi / 180.0;
  // At 135 degrees f is 0.5, so a lit channel of 255 and a shade of 0 give 127.
  double f = (1.0 + std::cos(kLightAngle - thetaRadians)) / 2.0;
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    double l = static_cast<double>((lit >> shift) & 0xFF);
    double s = static_cast<double>((shade >> shift) & 0xFF);
    auto channel = static_cast<uint32_t>(f * l + (1.0 - f) * s);
    result |= (channel > 0xFF ? 0xFF : channel) << shift;
  }
  return result;
}

int ChooseStateBitmap(const bool has[4], bool disabled, bool pressed, bool hover, int* offset)
{
  if (offset)
    *offset = 0;
  if (!has[kBitmapNormal])
    return -1;
  // Without a disabled bitmap this falls through, so a disabled button can still show its pressed,
  // hover or normal picture.
  if (disabled && has[kBitmapDisabled])
    return kBitmapDisabled;
  if (pressed) {
    if (has[kBitmapPressed])
      return kBitmapPressed;
    if (offset)
      *offset = kPressedBitmapShift;
    return kBitmapNormal;
  }
  if (hover && has[kBitmapHover])
    return kBitmapHover;
  return kBitmapNormal;
}

std::vector<STextPass> RoundTextPasses(bool disabled, bool pressed, bool hover)
{
  if (disabled)
    return {{1, 1, ETextInk::ButtonHighlight}, {0, 0, ETextInk::ButtonShadow}};
  if (pressed)
    return {{0, 0, ETextInk::ButtonHighlight}, {1, 1, ETextInk::Pressed}};
  return {{0, 0, hover ? ETextInk::Hover : ETextInk::Text}};
}
