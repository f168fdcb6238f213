// The banner of the settings dialog: "Lumareef" in rounded bold strokes over sunlit water with a
// reef silhouette. Fine caustic light and small bubbles give the ripple effect detail to bend.
#include "content/image/Noise.h"
#include "content/image/Paint.h"
#include "content/system/SystemArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;

// Glyphs as stroke paths in units of the cap height (x to the right, y up from the baseline).
using Path = std::vector<Vec2>;
struct Glyph {
    float width;
    std::vector<Path> strokes;
};

Path Arc(float cx, float cy, float r, float a0, float a1, int steps = 16)
{
    Path p;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * i / steps;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Path Join(Path a, const Path& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr float X = 0.66f; // x-height

Glyph MakeGlyph(char c)
{
    switch (c) {
    case 'L':
        return {0.52f, {{{0, 1}, {0, 0}, {0.52f, 0}}}};
    case 'u':
        return {0.56f, {Join(Join({{0, X}}, Arc(0.28f, 0.28f, 0.28f, kPi, 2 * kPi)), {{0.56f, X}}), {{0.56f, X}, {0.56f, 0}}}};
    case 'm':
        return {0.9f,
                {{{0, 0}, {0, X}},
                 Join(Join({{0, X - 0.22f}}, Arc(0.225f, X - 0.22f, 0.225f, kPi, 0)), {{0.45f, 0}}),
                 Join(Join({{0.45f, X - 0.22f}}, Arc(0.675f, X - 0.22f, 0.225f, kPi, 0)), {{0.9f, 0}})}};
    case 'a':
        return {0.6f, {Arc(0.29f, 0.31f, 0.3f, 0, 2 * kPi, 24), {{0.6f, X}, {0.6f, 0}}}};
    case 'r':
        return {0.46f, {{{0, 0}, {0, X}}, Join({{0, X - 0.24f}}, Arc(0.25f, X - 0.24f, 0.25f, kPi, kPi * 0.28f, 10))}};
    case 'e':
        return {0.62f, {Join({{0.01f, 0.33f}, {0.62f, 0.33f}}, Arc(0.31f, 0.33f, 0.31f, 0, 2 * kPi - 0.75f, 22))}};
    case 'f':
        return {0.46f, {Join({{0.16f, 0}}, Arc(0.38f, 0.8f, 0.22f, kPi, kPi * 0.2f, 10)), {{0.0f, X}, {0.42f, X}}}};
    default:
        return {0.4f, {}};
    }
}

void DrawWater(CImage& img)
{
    const int w = img.Width(), h = img.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = float(y) / h;
            uint32_t c = Mix(Rgb(92, 206, 226), Rgb(14, 76, 140), std::pow(t, 0.9f));
            // Sun shafts slanting down from the upper left.
            const float shaft = 0.5f + 0.5f * std::sin((x * 0.9f + y * 0.55f) * 0.045f +
                                                       3.0f * Fbm(7, x * 0.01f, 0.5f, 2));
            c = Mix(c, Rgb(210, 250, 255), std::pow(shaft, 6.0f) * 0.35f * (1.0f - t));
            // Fine caustic light near the surface.
            const float n = Fbm(11, x * 0.09f, y * 0.09f, 3);
            const float net = std::pow(1.0f - std::fabs(n - 0.5f) * 2.0f, 8.0f);
            c = Mix(c, Rgb(230, 255, 255), net * 0.45f * (1.0f - t * 0.8f));
            img.Set(x, y, c);
        }
}

void DrawReef(CImage& img)
{
    const int w = img.Width(), h = img.Height();
    // Two silhouettes: a pale far reef and a darker near one with branching coral tops.
    for (int layer = 0; layer < 2; ++layer) {
        const uint32_t colour = layer ? Rgb(18, 40, 78) : Rgb(40, 92, 140);
        std::vector<Vec2> outline{{0, float(h)}};
        for (int x = 0; x <= w; x += 3) {
            const float base = layer ? 0.86f : 0.78f;
            const float bump = Fbm(20 + layer, x * (layer ? 0.025f : 0.015f), 1.0f, 4);
            outline.push_back({float(x), h * (base - (bump - 0.4f) * (layer ? 0.35f : 0.3f))});
        }
        outline.push_back({float(w), float(h)});
        FillPolygon(img, outline, colour);
        if (layer) {
            CSeededRandom rnd(33);
            for (int k = 0; k < 16; ++k) { // small coral branches on the near reef
                const float x = rnd.Range(0.0f, float(w)), y = h * rnd.Range(0.78f, 0.9f);
                for (int b = 0; b < 3; ++b) {
                    const float a = -kPi / 2 + (b - 1) * 0.5f + rnd.Range(-0.2f, 0.2f);
                    const float l = rnd.Range(5.0f, 10.0f);
                    StrokeLine(img, x, y, x + std::cos(a) * l, y + std::sin(a) * l, 2.0f, colour);
                }
            }
        }
    }
    // Bubbles rising on the right.
    CSeededRandom rnd(44);
    for (int i = 0; i < 22; ++i) {
        const float x = rnd.Range(480.0f, 600.0f) + std::sin(i * 0.8f) * 6.0f, y = rnd.Range(6.0f, 60.0f);
        const float r = rnd.Range(1.2f, 3.2f);
        FillCircle(img, x, y, r, Argb(120, 230, 250, 255));
        FillCircle(img, x - r * 0.3f, y - r * 0.3f, r * 0.4f, Argb(200, 255, 255, 255));
    }
}

void DrawTitle(CImage& img)
{
    const char* text = "Lumareef";
    const float size = 50.0f, gap = 0.27f, stroke = 0.22f;
    float total = 0.0f;
    for (const char* c = text; *c; ++c)
        total += MakeGlyph(*c).width + (c[1] ? gap : 0.0f);
    const float left = (img.Width() - total * size) * 0.5f, base = 62.0f;
    auto paths = [&](float dx, float dy) {
        std::vector<Path> out;
        float x = left;
        for (const char* c = text; *c; ++c) {
            const Glyph g = MakeGlyph(*c);
            for (const Path& s : g.strokes) {
                Path p;
                for (const Vec2& v : s)
                    p.push_back({x + v.x * size + dx, base - v.y * size + dy});
                out.push_back(p);
            }
            x += (g.width + gap) * size;
        }
        return out;
    };
    for (const Path& p : paths(3.0f, 3.0f)) // soft shadow
        StrokePolyline(img, p, stroke * size + 4.0f, Argb(90, 0, 20, 50));
    for (const Path& p : paths(0, 0)) // outline
        StrokePolyline(img, p, stroke * size + 4.0f, Rgb(14, 44, 92));
    // Fill: white at the top fading to pale gold, drawn into a mask first so it can be shaded.
    CImage mask(img.Width(), img.Height(), 0);
    for (const Path& p : paths(0, 0))
        StrokePolyline(mask, p, stroke * size, Rgb(255, 255, 255));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const int a = AlphaOf(mask.Get(x, y));
            if (!a)
                continue;
            const float t = std::clamp((y - 14.0f) / 50.0f, 0.0f, 1.0f);
            const uint32_t c = Mix(Rgb(255, 255, 255), Rgb(255, 214, 120), t);
            img.Blend(x, y, c, a / 255.0f);
        }
}
} // namespace

CImage LogoBanner()
{
    CImage img(kLogoWidth, kLogoHeight);
    DrawWater(img);
    DrawReef(img);
    DrawTitle(img);
    return img;
}

} // namespace content
