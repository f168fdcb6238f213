/*
 * Paints cursor and tool-bar pictures from filled shapes and thick strokes. A drawing function
 * wraps the target image and placement in a Pen, gives coordinates in design units, and lets the
 * Pen turn them into pixels. Later shapes cover earlier ones, so dark outlines go down first and
 * slightly smaller or narrower fills follow. KeyOnRed is a separate last step that copies a
 * finished layer into a sheet and replaces soft transparency with a key colour.
 */
#include "content/system/Icons.h"

#include "content/image/Paint.h"

#include <cmath>
#include <vector>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kOutline = Rgb(24, 28, 40);
constexpr uint32_t kWhite = Rgb(252, 252, 250);

// Maps design units to pixels. Radii and stroke widths scale by the same factor as positions, so
// proportions hold at any size: with s = 46 / 32 and at.x = 0, x = 16 lands on pixel 23.
struct Pen {
    CImage& img;
    IconPlace at;
    float X(float x) const { return at.x + x * at.s; }
    float Y(float y) const { return at.y + y * at.s; }
    void Line(float ax, float ay, float bx, float by, float w, uint32_t c) const
    {
        StrokeLine(img, X(ax), Y(ay), X(bx), Y(by), w * at.s, c);
    }
    void Circle(float cx, float cy, float r, uint32_t c) const { FillCircle(img, X(cx), Y(cy), r * at.s, c); }
    void Ellipse(float cx, float cy, float rx, float ry, float angle, uint32_t c) const
    {
        FillEllipse(img, X(cx), Y(cy), rx * at.s, ry * at.s, c, angle);
    }
    // The points are taken by value because the loop overwrites them with pixel positions; callers
    // such as DrawArrow pass the same list to Stroke and then to Poly.
    void Poly(std::vector<Vec2> pts, uint32_t c) const
    {
        for (Vec2& p : pts)
            p = {X(p.x), Y(p.y)};
        FillPolygon(img, pts, c);
    }
    void Stroke(std::vector<Vec2> pts, float w, uint32_t c, bool closed = false) const
    {
        for (Vec2& p : pts)
            p = {X(p.x), Y(p.y)};
        StrokePolyline(img, pts, w * at.s, c, closed);
    }
};

// A finger or palm drawn twice: dark outline, then the fill inside it.
void Capsule(const Pen& p, float ax, float ay, float bx, float by, float w)
{
    // The extra 2 units leave a rim one unit wide on each side once CapsuleFill draws the same
    // segment at width w.
    p.Line(ax, ay, bx, by, w + 2.0f, kOutline);
}
void CapsuleFill(const Pen& p, float ax, float ay, float bx, float by, float w, uint32_t fill)
{
    p.Line(ax, ay, bx, by, w, fill);
}
} // namespace

void DrawArrow(CImage& img, IconPlace at)
{
    const Pen p{img, at};
    const std::vector<Vec2> arrow = {{1, 1}, {1, 22}, {6, 17}, {10, 26}, {13.5f, 24.5f}, {9.5f, 16}, {16, 16}};
    p.Stroke(arrow, 2.2f, kOutline, true);
    p.Poly(arrow, kOutline);
    const std::vector<Vec2> inner = {{2.4f, 4.2f}, {2.4f, 18.8f}, {6.4f, 14.9f}, {10.6f, 24.0f},
                                     {12.0f, 23.4f}, {7.8f, 14.6f}, {12.8f, 14.6f}};
    // This smaller polygon lies inside the dark arrow, so what stays uncovered around it forms the
    // border.
    p.Poly(inner, kWhite);
}

void DrawHand(CImage& img, IconPlace at, bool pressed)
{
    const Pen p{img, at};
    // Fingers from the palm's top edge (y 14) upwards; the hot spot is the top left corner, so the
    // index finger reaches towards it.
    struct Finger {
        float bx, by, tx, ty, w;
    };
    const Finger open[] = {{8.5f, 15, 6.5f, 2.5f, 4.2f}, {13, 14, 12.5f, 1.5f, 4.4f}, {17.5f, 14.5f, 18.5f, 3, 4.2f},
                           {21.5f, 16, 23.5f, 6.5f, 3.8f}};
    const Finger curled[] = {{8.5f, 15, 8, 9.5f, 4.4f}, {13, 14, 13, 8.5f, 4.6f}, {17.5f, 14.5f, 18, 9.5f, 4.4f},
                             {21.5f, 16, 22, 11.5f, 4.0f}};
    const Finger* f = pressed ? curled : open;
    const float thumbTx = pressed ? 10.0f : 2.5f, thumbTy = pressed ? 17.0f : 15.0f;
    // The outlines of fingers, thumb and palm are all drawn before the first fill. The white
    // shapes then merge into one hand; filling finger by finger would leave dark lines where the
    // parts meet.
    for (int i = 0; i < 4; ++i)
        Capsule(p, f[i].bx, f[i].by, f[i].tx, f[i].ty, f[i].w);
    Capsule(p, 8, 22, thumbTx, thumbTy, 4.6f);
    p.Ellipse(15, 20.5f, 8.6f, 8.0f, 0.0f, kOutline);
    for (int i = 0; i < 4; ++i)
        CapsuleFill(p, f[i].bx, f[i].by, f[i].tx, f[i].ty, f[i].w, kWhite);
    CapsuleFill(p, 8, 22, thumbTx, thumbTy, 4.6f, kWhite);
    p.Ellipse(15, 20.5f, 7.4f, 6.8f, 0.0f, kWhite);
    if (pressed) // knuckle creases
        for (int i = 0; i < 4; ++i)
            p.Line(f[i].tx - 1.2f, f[i].ty + 1.5f, f[i].tx + 1.2f, f[i].ty + 1.5f, 0.8f, Rgb(150, 150, 160));
}

void DrawPaw(CImage& img, IconPlace at, bool dog, bool pressed)
{
    const Pen p{img, at};
    const uint32_t fur = dog ? Rgb(196, 150, 104) : Rgb(236, 232, 226);
    const uint32_t pad = dog ? Rgb(226, 128, 140) : Rgb(246, 156, 176);
    const float k = pressed ? 0.92f : 1.0f; // pressed: the paw squeezes a little
    const float cx = 15.0f, cy = 17.0f;
    // Scales about the paw's centre (15, 17), so a pressed paw shrinks in place: with k = 0.92, x
    // = 6.5 moves to 15 - 8.5 * 0.92 = 7.18.
    auto X = [&](float x) { return cx + (x - cx) * k; };
    auto Y = [&](float y) { return cy + (y - cy) * k; };
    const float toeR = dog ? 3.6f : 3.2f;
    const float toes[4][2] = {{6.5f, 10.5f}, {11.5f, 5.5f}, {18.5f, 5.5f}, {23.5f, 10.5f}};
    // Fur: one outline, then the fill.
    p.Ellipse(X(15), Y(21), 10.5f * k + 1.2f, 9.0f * k + 1.2f, 0.0f, kOutline);
    // The 1.2 rim is added after scaling by k, which keeps the outline equally thick in both
    // states.
    for (const auto& t : toes)
        p.Circle(X(t[0]), Y(t[1] + 1.0f), (toeR + 1.6f) * k + 1.2f, kOutline);
    p.Ellipse(X(15), Y(21), 10.5f * k, 9.0f * k, 0.0f, fur);
    for (const auto& t : toes)
        p.Circle(X(t[0]), Y(t[1] + 1.0f), (toeR + 1.6f) * k, fur);
    // Pads: the big heel pad and four toe beans.
    p.Ellipse(X(15), Y(22), 6.2f * k, (pressed ? 4.4f : 5.0f) * k, 0.0f, pad);
    // Relaxed toe pads are slightly taller than wide (1.05 to 1). Pressing cuts the height to 0.8
    // of that, so they become wider than tall.
    for (const auto& t : toes)
        p.Ellipse(X(t[0]), Y(t[1] + 1.0f), toeR * k, (pressed ? toeR * 0.8f : toeR) * k * 1.05f, 0.0f, pad);
    if (dog) // claws
        for (const auto& t : toes)
            p.Line(X(t[0]), Y(t[1] - 2.5f), X(t[0]), Y(t[1] - 4.5f), 1.2f, Rgb(70, 60, 50));
}

void DrawShaker(CImage& img, IconPlace at, bool pressed)
{
    const Pen p{img, at};
    // Designed upright with the lid at the top, then tilted towards the hot spot when pressed.
    const float a = pressed ? -0.7f : -0.35f;
    const float ca = std::cos(a), sa = std::sin(a);
    // Rotates about the box centre (16, 16). Since y grows downwards, a negative angle leans the
    // top to the left: at -0.7, the point (16, 8) goes to about (10.9, 9.9).
    auto R = [&](float x, float y) {
        const float dx = x - 16.0f, dy = y - 16.0f;
        return Vec2{16.0f + dx * ca - dy * sa, 16.0f + dx * sa + dy * ca};
    };
    // The corners are listed in order around the rectangle; swapping two would make the sides
    // cross.
    auto quad = [&](float x0, float y0, float x1, float y1) {
        return std::vector<Vec2>{R(x0, y0), R(x1, y0), R(x1, y1), R(x0, y1)};
    };
    p.Stroke(quad(10, 11, 22, 29), 2.4f, kOutline, true);
    p.Poly(quad(10, 11, 22, 29), Rgb(248, 196, 80));
    p.Poly(quad(10, 17, 22, 24), Rgb(226, 120, 60)); // label band
    p.Stroke(quad(9, 5, 23, 11), 2.2f, kOutline, true);
    p.Poly(quad(9, 5, 23, 11), Rgb(200, 206, 214)); // lid
    for (int i = 0; i < 3; ++i) {
        const Vec2 h = R(12.5f + i * 3.5f, 7.8f);
        // h is rotated but still in design units, so placement and scale are applied here by hand,
        // as Pen::Circle would do.
        FillCircle(img, at.x + h.x * at.s, at.y + h.y * at.s, 0.9f * at.s, kOutline);
    }
    if (pressed) { // flakes falling from the lid
        // These positions do not pass through R, so they stay put if the tilt angle is changed.
        const float flakes[4][2] = {{3.5f, 6}, {5.5f, 11}, {2.5f, 14}, {6.5f, 3}};
        for (const auto& f : flakes)
            p.Circle(f[0], f[1], 1.3f, Rgb(230, 120, 50));
    }
}

void DrawFoodPinch(CImage& img, IconPlace at)
{
    const Pen p{img, at};
    // Flakes of food drifting down in a loose heap.
    const float flakes[][4] = {{9, 8, 3.2f, 0.4f},   {16, 5, 3.0f, -0.6f}, {23, 9, 3.4f, 1.0f},  {12, 15, 3.6f, -0.2f},
                               {20, 16, 3.3f, 0.7f}, {7, 22, 3.0f, 1.3f},  {15, 24, 3.8f, 0.1f}, {24, 23, 3.1f, -0.9f}};
    const uint32_t colours[] = {Rgb(255, 200, 90), Rgb(245, 130, 60), Rgb(255, 236, 160), Rgb(230, 96, 70)};
    int i = 0;
    for (const auto& f : flakes) {
        p.Ellipse(f[0], f[1], f[2] + 0.9f, f[2] * 0.6f + 0.9f, f[3], Argb(160, 20, 30, 50));
        // The index advances once per flake and wraps at 4, so the eight flakes use each colour
        // twice.
        p.Ellipse(f[0], f[1], f[2], f[2] * 0.6f, f[3], colours[i++ % 4]);
    }
}

void DrawGear(CImage& img, IconPlace at, uint32_t colour)
{
    const Pen p{img, at};
    std::vector<Vec2> outline;
    const int teeth = 8;
    for (int t = 0; t < teeth * 4; ++t) {
        const float a = 2.0f * kPi * (t + 0.5f) / (teeth * 4);
        // Four points make one tooth: two at the outer radius 14, then two at the inner radius
        // 10.5. Eight teeth give 32 points, 11.25 degrees apart.
        const float r = (t % 4 == 0 || t % 4 == 1) ? 14.0f : 10.5f;
        outline.push_back({16 + r * std::cos(a), 16 + r * std::sin(a)});
    }
    p.Stroke(outline, 2.0f, Argb(160, 20, 30, 50), true);
    p.Poly(outline, colour);
    // The hub is an opaque disc painted over the gear, not a hole, so the background does not show
    // through it.
    p.Circle(16, 16, 4.6f, Argb(255, 60, 110, 150));
}

void DrawPower(CImage& img, IconPlace at, uint32_t colour)
{
    const Pen p{img, at};
    std::vector<Vec2> arc;
    for (int i = 0; i <= 24; ++i) {
        // Straight up is -pi / 2 here. The arc starts 0.75 radians past it and sweeps 2 pi - 1.5,
        // from about -0.82 to 3.96, leaving a gap centred on the top for the vertical bar.
        const float a = -kPi / 2 + 0.75f + (2.0f * kPi - 1.5f) * i / 24.0f;
        arc.push_back({16 + 11.5f * std::cos(a), 17 + 11.5f * std::sin(a)});
    }
    p.Stroke(arc, 5.6f, Argb(160, 20, 30, 50));
    p.Line(16, 3, 16, 15, 5.6f, Argb(160, 20, 30, 50));
    // The coloured strokes repeat the same paths at 3.8 instead of 5.6, leaving 0.9 units of dark
    // rim on each side.
    p.Stroke(arc, 3.8f, colour);
    p.Line(16, 3, 16, 15, 3.8f, colour);
}

void KeyOnRed(const CImage& layer, CImage& sheet, int x, int y)
{
    for (int j = 0; j < layer.Height(); ++j)
        for (int i = 0; i < layer.Width(); ++i) {
            uint32_t c = layer.Get(i, j);
            // A cell pixel is either fully opaque or the key colour, so antialiased edges are cut
            // at alpha 128: 128 is kept, 127 becomes key.
            if (AlphaOf(c) >= 128) {
                c |= 0xFF000000u;
                // A kept pixel that is exactly the key colour would be indistinguishable from
                // background, so its red drops by one step to 254.
                if ((c & 0xFFFFFF) == 0xFF0000)
                    c = Rgb(254, 0, 0);
            } else {
                c = Rgb(255, 0, 0);
            }
            // Key pixels are written too, so the layer's whole rectangle in the sheet is replaced,
            // not blended with what was there.
            sheet.Set(x + i, y + j, c);
        }
}

} // namespace content
