#include "content/system/WaterArt.h"

#include "content/image/Noise.h"
#include "content/image/Paint.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr int N = 256;

// Caustic intensity 0..1 at a pixel: light gathers where a warped cellular pattern has its edges.
// Worley-style distance to the nearest and second-nearest jittered point on a wrapping 8 x 8 grid;
// the ridge where both are equal forms the familiar light net.
float Caustic(int x, int y, uint32_t seed, int cells)
{
    const float warpX = (Fbm(seed + 1, x * 4.0f / N, y * 4.0f / N, 3, 0.5f, 4) - 0.5f) * 0.9f;
    const float warpY = (Fbm(seed + 2, x * 4.0f / N, y * 4.0f / N, 3, 0.5f, 4) - 0.5f) * 0.9f;
    const float px = x * float(cells) / N + warpX, py = y * float(cells) / N + warpY;
    const int cx = int(std::floor(px)), cy = int(std::floor(py));
    float d1 = 9.0f, d2 = 9.0f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i, gy = cy + j;
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            const float fx = gx + 0.15f + 0.7f * HashUnit(seed, wx, wy, 0);
            const float fy = gy + 0.15f + 0.7f * HashUnit(seed, wx, wy, 1);
            const float d = std::hypot(px - fx, py - fy);
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    const float edge = d2 - d1; // 0 on the ridge
    return std::pow(std::clamp(1.0f - edge * 3.2f, 0.0f, 1.0f), 2.2f);
}

CImage CausticMap(uint32_t seed, int cells)
{
    CImage img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float a = Caustic(x, y, seed, cells);
            const float b = Caustic(x, y, seed + 17, cells * 2) * 0.45f;
            const int v = int(std::clamp(a + b, 0.0f, 1.0f) * 255.0f + 0.5f);
            img.Set(x, y, Argb(255, v, v, v));
        }
    return img;
}
} // namespace

CImage WaterCausticColour()
{
    CImage m = CausticMap(501, 6);
    for (uint32_t& c : m.Pixels()) {
        const float t = RedOf(c) / 255.0f;
        c = Rgb(int(t * 170), int(t * 215), int(t * 235));
    }
    return m;
}

CImage WaterCausticAlpha()
{
    CImage m = CausticMap(501, 6);
    for (uint32_t& c : m.Pixels()) {
        const int a = int(RedOf(c) * 0.8f);
        c = Argb(a, 200, 236, 255);
    }
    return m;
}

CImage WaterDetail()
{
    CImage m = CausticMap(733, 5);
    for (uint32_t& c : m.Pixels()) {
        const float t = RedOf(c) / 255.0f;
        c = Rgb(int(196 + 59 * t), int(204 + 51 * t), int(210 + 45 * t));
    }
    return m;
}

namespace {
// Bubble brightness 0..1 at a pixel of a 64 x 64 picture: a thin bright rim, a faint body and a
// highlight at the upper left.
float BubbleLight(float x, float y)
{
    const float c = 32.0f, r = 29.0f;
    const float d = std::hypot(x - c, y - c);
    if (d > r + 1.0f)
        return 0.0f;
    const float edge = std::clamp(r + 0.5f - d, 0.0f, 1.0f); // anti-aliased outer edge
    const float rim = std::pow(std::clamp(d / r, 0.0f, 1.0f), 6.0f);
    const float highlight = std::exp(-(std::pow(x - 22.0f, 2.0f) + std::pow(y - 20.0f, 2.0f)) / 30.0f);
    const float lower = std::exp(-(std::pow(x - 41.0f, 2.0f) + std::pow(y - 45.0f, 2.0f)) / 60.0f) * 0.25f;
    return std::clamp((0.08f + 0.8f * rim + highlight + lower) * edge, 0.0f, 1.0f);
}
} // namespace

CImage BubbleAdditive()
{
    CImage img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float l = BubbleLight(x + 0.5f, y + 0.5f);
            img.Set(x, y, Rgb(int(l * 220), int(l * 240), int(l * 255)));
        }
    return img;
}

CImage BubbleAlpha()
{
    CImage img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float l = BubbleLight(x + 0.5f, y + 0.5f);
            img.Set(x, y, Argb(int(l * 255), 230, 245, 255));
        }
    return img;
}

} // namespace content
