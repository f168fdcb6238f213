#pragma once
// How a round skinned button looks in each state: rim colours, the shading around a rim ring, which
// state bitmap is shown and how the label is inked. Colours are 0x00BBGGRR; system colours stay
// symbolic here and are looked up by the drawing code.
#include <cstdint>
#include <vector>

#include "controls/RoundButtonGeometry.h"

enum class ERoundState { Normal, Pressed, Disabled };

enum class ESysColour { ButtonFace, ButtonHighlight, ButtonShadow, Light3D, DarkShadow3D, GrayText, ButtonText };

struct SRimColours {
  ESysColour innerLit, innerShade, outerLit, outerShade;
};
SRimColours RimColoursFor(ERoundState state);
ESysColour RimColour(const SRimColours& colours, ERimSlot slot);

// The colour of a rim pixel at angle theta (screen angle, see ForEachHalfRingPixel): light falls from
// the upper left, so f = (1 + cos(225 deg - theta)) / 2 is 1 there and 0 at the lower right, and each
// of red, green and blue is f * lit + (1 - f) * shade, truncated.
uint32_t ShadeRimPixel(uint32_t lit, uint32_t shade, double thetaRadians);

// State bitmaps by index.
enum { kBitmapNormal = 0, kBitmapHover = 1, kBitmapPressed = 2, kBitmapDisabled = 3 };
// The pixel shift of the normal bitmap when it stands in for a missing pressed bitmap.
constexpr int kPressedBitmapShift = 2;

// Which bitmap the state shows (-1: none, without a normal bitmap nothing is drawn). `offset`
// (optional) receives how far the bitmap moves right and down: kPressedBitmapShift while pressed
// without a pressed bitmap, else 0.
int ChooseStateBitmap(const bool has[4], bool disabled, bool pressed, bool hover, int* offset);

// The label's inks: the text colour, pressed text colour and hover text colour of the button, or a
// system colour for the embossed and highlighted copies.
enum class ETextInk { Text, Pressed, Hover, ButtonHighlight, ButtonShadow };

// One drawing of the label, moved (dx, dy) from its centred place.
struct STextPass {
  int dx, dy;
  ETextInk ink;
};
// The drawings of the label in order. Disabled: embossed (a highlight copy one pixel right and down
// under a shadow copy). Pressed: the label moves one pixel right and down, and a highlight copy one
// pixel up and left of it goes first. Otherwise hover or plain text colour.
std::vector<STextPass> RoundTextPasses(bool disabled, bool pressed, bool hover);
