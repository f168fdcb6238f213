#include "content/system/MakerLogo.h"

#include "content/image/Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;

// The badge: a disc of sunlit water centred at (kCx, kCy).
constexpr float kCx = kMakerLogoWidth * 0.5f, kCy = 34.0f, kRadius = 29.0f;
constexpr uint32_t kSky = Rgb(150, 214, 240), kDeep = Rgb(8, 52, 110);
constexpr uint32_t kBackWave = Rgb(28, 104, 176), kFrontWave = Rgb(22, 150, 204);
constexpr uint32_t kFoam = Rgb(244, 252, 255), kRim = Rgb(132, 210, 236);
constexpr uint32_t kWordInk = Rgb(214, 238, 248);

using Path = std::vector<Vec2>;

// A breaking wave's upper edge: it rises from the left, crests right of centre and curls over into
// a spiral. Coordinates relative to the badge's centre, in units of its radius.
Path WaveCrest()
{
    Path p;
    for (int i = 0; i <= 16; ++i) {  // the rising face
        const float t = i / 16.0f;
        p.push_back({-1.1f + 1.35f * t, 0.5f - 0.95f * t * t});
    }
    // The curl: from the crest forward and down, winding inwards.
    const float cx = 0.25f, cy = -0.13f;
    for (int i = 1; i <= 22; ++i) {
        const float t = i / 22.0f;
        const float a = -kPi * 0.5f + t * kPi * 1.55f;
        const float r = 0.32f * (1.0f - 0.55f * t);
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Path ToPixels(const Path& unit, float dx, float dy, float scale)
{
    Path p;
    for (const Vec2& v : unit)
        p.push_back({kCx + (v.x + dx) * kRadius * scale, kCy + (v.y + dy) * kRadius * scale});
    return p;
}

// The water under a crest: the crest's rising face closed along the bottom of the badge.
Path WaterBody(const Path& crest)
{
    Path body(crest.begin(), crest.begin() + 17);
    body.push_back({body.back().x + kRadius * 0.2f, body.back().y + kRadius * 0.35f});
    body.push_back({kCx + kRadius * 1.2f, kCy + kRadius * 0.2f});
    body.push_back({kCx + kRadius * 1.2f, kCy + kRadius * 1.2f});
    body.push_back({kCx - kRadius * 1.2f, kCy + kRadius * 1.2f});
    return body;
}

void DrawBadge(CImage& img)
{
    CImage badge(img.Width(), img.Height());
    FillLinearGradient(badge, 0, kCy - kRadius, 0, kCy + kRadius, kSky, kDeep);
    // A low sun behind the waves.
    RadialGlow(badge, kCx - kRadius * 0.35f, kCy - kRadius * 0.45f, kRadius * 0.7f, Argb(200, 255, 246, 214));
    // The wave behind, smaller and darker, and the one in front with its foam edge.
    const Path back = ToPixels(WaveCrest(), -0.55f, 0.22f, 0.8f);
    FillPolygon(badge, WaterBody(back), kBackWave);
    StrokePolyline(badge, back, 2.2f, Mix(kFoam, kBackWave, 0.35f));
    const Path front = ToPixels(WaveCrest(), 0.05f, 0.25f, 1.0f);
    FillPolygon(badge, WaterBody(front), kFrontWave);
    // The curl's hollow, darker than the face: the wave breaks over it.
    FillPolygon(badge, Path(front.begin() + 16, front.end()), Mix(kFrontWave, kDeep, 0.35f));
    // Shade the front wave towards the bottom so the two read apart.
    for (int y = 0; y < badge.Height(); ++y) {
        const float t = std::clamp((y - kCy) / kRadius, 0.0f, 1.0f);
        for (int x = 0; x < badge.Width(); ++x)
            if (badge.Get(x, y) == kFrontWave)
                badge.Set(x, y, Mix(kFrontWave, kDeep, t * 0.7f));
    }
    StrokePolyline(badge, front, 3.4f, kFoam);
    // Only the disc of the badge is kept.
    for (int y = 0; y < badge.Height(); ++y)
        for (int x = 0; x < badge.Width(); ++x) {
            const float coverage = std::clamp(0.5f - CircleDistance(x + 0.5f, y + 0.5f, kCx, kCy, kRadius), 0.0f, 1.0f);
            const uint32_t c = badge.Get(x, y);
            badge.Set(x, y, (c & 0x00FFFFFFu) | uint32_t(AlphaOf(c) * coverage + 0.5f) << 24);
        }
    img.Draw(badge, 0, 0);
    Path rim;
    for (int i = 0; i < 64; ++i)
        rim.push_back({kCx + (kRadius + 1.5f) * std::cos(i * kPi / 32), kCy + (kRadius + 1.5f) * std::sin(i * kPi / 32)});
    StrokePolyline(img, rim, 2.0f, kRim, true);
}

// Capital letters as stroke paths in units of the cap height (x to the right, y up from the baseline).
struct Glyph {
    float width;
    std::vector<Path> strokes;
};

Path Arc(float cx, float cy, float r, float a0, float a1, int steps)
{
    Path p;
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * i / steps;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Glyph Letter(char c)
{
    switch (c) {
    case 'T':
        return {0.62f, {{{0, 1}, {0.62f, 1}}, {{0.31f, 1}, {0.31f, 0}}}};
    case 'I':
        return {0.0f, {{{0, 1}, {0, 0}}}};
    case 'D': {
        Path d = {{0.22f, 0}, {0, 0}, {0, 1}, {0.22f, 1}};
        const Path bow = Arc(0.22f, 0.5f, 0.5f, kPi * 0.5f, -kPi * 0.5f, 16);
        d.insert(d.end(), bow.begin(), bow.end());
        return {0.72f, {d}};
    }
    case 'E':
        return {0.5f, {{{0.5f, 1}, {0, 1}, {0, 0}, {0.5f, 0}}, {{0, 0.5f}, {0.42f, 0.5f}}}};
    case 'W':
        return {0.9f, {{{0, 1}, {0.22f, 0}, {0.45f, 0.78f}, {0.68f, 0}, {0.9f, 1}}}};
    case 'C':
        return {0.78f, {Arc(0.5f, 0.5f, 0.5f, kPi * 0.27f, kPi * 1.73f, 20)}};
    case 'K':
        return {0.56f, {{{0, 1}, {0, 0}}, {{0.56f, 1}, {0, 0.4f}}, {{0.17f, 0.56f}, {0.58f, 0}}}};
    default:
        return {0.4f, {}};
    }
}

void DrawWord(CImage& img, const char* text, float capHeight, float baseline)
{
    const float gap = 0.34f, stroke = 0.15f;
    float total = 0.0f;
    for (const char* c = text; *c; ++c)
        total += Letter(*c).width + (c[1] ? gap : 0.0f);
    float x = (img.Width() - total * capHeight) * 0.5f;
    for (const char* c = text; *c; ++c) {
        const Glyph g = Letter(*c);
        for (const Path& s : g.strokes) {
            Path p;
            for (const Vec2& v : s)
                p.push_back({x + v.x * capHeight, baseline - v.y * capHeight});
            StrokePolyline(img, p, stroke * capHeight, kWordInk);
        }
        x += (g.width + gap) * capHeight;
    }
}
} // namespace

CImage MakerLogo()
{
    CImage img(kMakerLogoWidth, kMakerLogoHeight, Rgb(0, 0, 0));
    DrawBadge(img);
    DrawWord(img, "TIDEWICK", 15.0f, 88.0f);
    // A thin line under the word, fading out to both sides.
    for (int x = 0; x < img.Width(); ++x) {
        const float t = 1.0f - std::abs(x - kCx) / 60.0f;
        if (t > 0)
            img.Blend(x, 94, kRim, t * 0.8f);
    }
    for (uint32_t& c : img.Pixels())
        c |= 0xFF000000u;
    return img;
}

} // namespace content
