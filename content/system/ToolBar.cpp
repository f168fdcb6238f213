/*
 * Paints the tool bar texture and the cursor sheets. The bar is painted twice into one image,
 * normal in the top half and lit in the bottom half, with the glass before the icons that lie on
 * it. One table of button ranges places both separators and icons, so they move together. Cursors
 * are drawn one cell at a time on separate layers and then keyed onto a red sheet.
 */
#include "content/image/Paint.h"
#include "content/system/Icons.h"
#include "content/system/SystemArt.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
// Button ranges in texture pixels: the bar's centre is at u = 128.
struct Button {
    int x0, x1;
};
// Each range starts where the previous one ends, so the separators need only x0.
constexpr Button kButtons[4] = {{34, 78}, {78, 126}, {126, 178}, {178, 228}};

void DrawBar(CImage& img, int top, bool lit)
{
    // Soft rounded glass, 216 x 60 inside the 256 x 64 half (the hit area is +-108 by +-32): a
    // dark rim, a body gradient and a sheen on the upper half, all from one distance field.
    const float x = 20.0f, y = top + 2.0f, w = 216.0f, h = 60.0f, r = 24.0f;
    for (int j = top; j < top + 64; ++j)
        for (int i = 0; i < kToolBarWidth; ++i) {
            // Measured at the pixel's centre and negative inside the shape. The next line turns it
            // into coverage: 0 on the outline gives 0.5, and half a pixel inside gives 1.
            const float d = RoundRectDistance(i + 0.5f, j + 0.5f, x, y, w, h, r);
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                continue;
            const float t = (j + 0.5f - y) / h;
            uint32_t col = Mix(lit ? Rgb(120, 210, 250) : Rgb(80, 150, 200), lit ? Rgb(30, 110, 190) : Rgb(20, 60, 120), t);
            float a = lit ? 215.0f : 175.0f;
            // The sheen is strongest at the top and gone at 45 percent of the height. At t = 0 the
            // lit bar mixes in 0.45 white and its alpha rises from 215 to 242.
            if (t < 0.45f) {
                col = Mix(col, Rgb(255, 255, 255), (0.45f - t) * (lit ? 1.0f : 0.8f));
                a += (0.45f - t) * 60.0f;
            }
            const float rim = std::clamp(1.0f - (-d - 0.5f) / 1.5f, 0.0f, 1.0f); // the outer 2 pixels
            col = Mix(col, Rgb(20, 50, 90), rim * 0.85f);
            // Pulls alpha towards 235 at the rim in both states, so the normal bar's edge is
            // denser than its body.
            a = a + (235.0f - a) * rim;
            img.Set(i, j, Argb(int(std::min(a, 255.0f) * cover), RedOf(col), GreenOf(col), BlueOf(col)));
        }
    // Thin separators between the buttons.
    for (int b = 1; b < 4; ++b)
        StrokeLine(img, float(kButtons[b].x0), y + 12.0f, float(kButtons[b].x0), y + h - 12.0f, 1.0f, Argb(90, 255, 255, 255));
}

void DrawIcons(CImage& img, int top, bool lit)
{
    // Icons are designed on a 32-unit grid and shown 30 pixels wide. The first button's centre is
    // x = 56, so its icon spans 41 to 71.
    const float s = 30.0f / 32.0f, cy = top + 32.0f;
    auto place = [&](int b) {
        const float cx = (kButtons[b].x0 + kButtons[b].x1) * 0.5f;
        return IconPlace{cx - 16.0f * s, cy - 16.0f * s, s};
    };
    // The glow goes under the icons; drawn later it would wash them out.
    if (lit)
        for (int b = 0; b < 4; ++b) {
            const float cx = (kButtons[b].x0 + kButtons[b].x1) * 0.5f;
            RadialGlow(img, cx, cy, 22.0f, Argb(200, 255, 255, 220));
        }
    const uint32_t white = Rgb(252, 252, 255);
    DrawHand(img, place(0), false);
    DrawFoodPinch(img, place(1));
    DrawGear(img, place(2), white);
    DrawPower(img, place(3), lit ? Rgb(255, 236, 200) : white);
}
} // namespace

CImage ToolBarImage()
{
    // Starts fully transparent, because DrawBar skips pixels outside the rounded shape.
    CImage img(kToolBarWidth, kToolBarHeight, 0);
    DrawBar(img, 0, false);
    DrawIcons(img, 0, false);
    DrawBar(img, 64, true);
    DrawIcons(img, 64, true);
    return img;
}

CImage CursorSheet(int cell)
{
    CImage sheet(cell * 5, cell * 2, Rgb(255, 0, 0));
    const float s = cell / 32.0f;
    for (int row = 0; row < 2; ++row) {
        const bool pressed = row == 1;
        for (int col = 0; col < 5; ++col) {
            // A fresh layer per cell keeps a shape that overruns its edge out of the neighbouring
            // cells.
            CImage layer(cell, cell, 0);
            const IconPlace at{0.0f, 0.0f, s};
            switch (col) {
            case 0:
                DrawArrow(layer, at);
                break;
            case 1:
                DrawHand(layer, at, pressed);
                break;
            case 2:
                DrawPaw(layer, at, false, pressed);
                break;
            case 3:
                DrawPaw(layer, at, true, pressed);
                break;
            default:
                DrawShaker(layer, at, pressed);
                break;
            }
            // The last two arguments are the cell's top left corner: with 46-pixel cells, column 3
            // of the pressed row lands at (138, 46).
            KeyOnRed(layer, sheet, col * cell, row * cell);
        }
    }
    return sheet;
}

} // namespace content
