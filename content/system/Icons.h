#pragma once
// The small pictures of the tool bar and the cursors, drawn with shapes. Coordinates are in a
// 32 x 32 design box placed at (x, y) and scaled by s (a 46-pixel cell uses s = 46 / 32).
#include "content/image/Image.h"

namespace content {

struct IconPlace {
    float x = 0, y = 0, s = 1;
};

void DrawArrow(CImage& img, IconPlace at);
// An open hand, or with pressed a closed grip with curled fingers.
void DrawHand(CImage& img, IconPlace at, bool pressed);
// A paw with pink pads; dog paws are larger and browner, pressed paws squeeze their pads.
void DrawPaw(CImage& img, IconPlace at, bool dog, bool pressed);
// A food shaker; pressed tilts it and lets flakes fall.
void DrawShaker(CImage& img, IconPlace at, bool pressed);
// Tool-bar symbols (white, drawn to fill the design box).
void DrawFoodPinch(CImage& img, IconPlace at);
void DrawGear(CImage& img, IconPlace at, uint32_t colour);
void DrawPower(CImage& img, IconPlace at, uint32_t colour);

// Turns a picture painted on transparent black into a cursor cell on pure red: pixels more than
// half covered keep their colour (made opaque), the rest become the key colour. No pixel of the
// picture itself is pure red.
void KeyOnRed(const CImage& layer, CImage& sheet, int x, int y);

} // namespace content
