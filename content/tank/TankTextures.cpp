#include "content/tank/TankTextures.h"

#include "content/image/Noise.h"
#include "content/image/Paint.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr int N = kTankTextureSize;
constexpr float kPi = 3.14159265358979f;

// Tileable fBm over the texture: period 4 cells at the base octave.
float TileFbm(uint32_t seed, int x, int y, float scale, int octaves, float gain = 0.5f)
{
    const int period = int(scale);
    return Fbm(seed, x * scale / N, y * scale / N, octaves, gain, period);
}

float Smoothstep(float a, float b, float x)
{
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

template <typename Fn>
CImage Generate(Fn&& fn)
{
    CImage img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            img.Set(x, y, fn(x, y));
    return img;
}

// Pure red is the colour key: keep painted colours away from it.
uint32_t AvoidKey(uint32_t c)
{
    return (c & 0xFFFFFF) == 0xFF0000 ? Rgb(254, 0, 0) : c;
}
} // namespace

CImage SandTexture(uint32_t seed, uint32_t light, uint32_t dark, float ripples)
{
    return Generate([&](int x, int y) {
        // Ripples: wavy crests across the tank, warped by low noise so they meander.
        const float warp = TileFbm(seed, x, y, 2, 3) * 2.5f + TileFbm(seed + 1, x, y, 8, 2) * 0.35f;
        const float phase = (float(y) / N * 14.0f + warp) * 2.0f * kPi;
        const float crest = std::pow(0.5f + 0.5f * std::sin(phase + 0.9f * std::sin(phase)), 1.6f);
        const float grain = HashUnit(seed + 7, x, y);
        const float blotch = TileFbm(seed + 3, x, y, 8, 4);
        float t = 0.55f + ripples * (crest - 0.5f) * 0.55f + (blotch - 0.5f) * 0.6f + (grain - 0.5f) * 0.3f;
        uint32_t c = Mix(dark, light, t);
        // A few darker grains and pale shell specks.
        if (grain > 0.985f)
            c = Mix(c, Rgb(250, 246, 235), 0.6f);
        else if (grain < 0.012f)
            c = Mix(c, dark, 0.6f);
        return c;
    });
}

CImage RockTexture(uint32_t seed, uint32_t light, uint32_t dark, uint32_t accent)
{
    return Generate([&](int x, int y) {
        const float n = TileFbm(seed, x, y, 4, 6, 0.55f);
        const float cracks = std::fabs(TileFbm(seed + 11, x, y, 8, 3) - 0.5f);
        const float lichen = TileFbm(seed + 5, x, y, 8, 4);
        const float speck = HashUnit(seed + 9, x, y);
        uint32_t c = Mix(dark, light, Smoothstep(0.25f, 0.8f, n) * 0.9f + speck * 0.1f);
        c = Mix(c, Scale(dark, 0.8f), Smoothstep(0.012f, 0.0f, cracks) * 0.3f);
        c = Scale(c, 0.9f + 0.2f * TileFbm(seed + 13, x, y, 32, 2));
        c = Mix(c, accent, Smoothstep(0.58f, 0.72f, lichen) * 0.55f);
        return c;
    });
}

CImage BrainCoralTexture(uint32_t seed, uint32_t ridge, uint32_t groove)
{
    return Generate([&](int x, int y) {
        // Meandering grooves: where two warped noise fields cross their middle value.
        // Two contour sets of one field give the close, winding grooves of a brain coral.
        const float a = TileFbm(seed, x, y, 8, 3, 0.45f);
        const float bands = std::fabs(std::sin(a * 2.0f * kPi * 4.0f));
        const float ridgeT = Smoothstep(0.15f, 0.75f, bands);
        const float shade = TileFbm(seed + 4, x, y, 4, 3);
        uint32_t c = Mix(groove, ridge, ridgeT);
        return Scale(c, 0.85f + 0.3f * shade);
    });
}

CImage BranchCoralTexture(uint32_t seed, uint32_t base, uint32_t tip)
{
    CImage img = Generate([&](int x, int y) {
        const float n = TileFbm(seed, x, y, 8, 4);
        // v (y) runs from the base (0) to the tip (1): colour brightens towards the tips.
        const float t = float(y) / N;
        return Scale(Mix(base, tip, t * t), 0.85f + 0.3f * n);
    });
    // Polyp cups: small dark rings with pale centres on a jittered lattice (wrapping in u).
    CSeededRandom rnd(seed + 99);
    for (int gy = 0; gy < 22; ++gy)
        for (int gx = 0; gx < 16; ++gx) {
            const float cx = (gx + 0.5f + rnd.Range(-0.3f, 0.3f)) * N / 16.0f;
            const float cy = (gy + 0.5f + rnd.Range(-0.3f, 0.3f)) * N / 22.0f;
            for (float off : {-float(N), 0.0f, float(N)}) {
                FillCircle(img, cx + off, cy, 3.2f, Argb(150, 60, 30, 40));
                FillCircle(img, cx + off, cy, 1.6f, Argb(200, 255, 240, 220));
            }
        }
    return img;
}

CImage SeaFanTexture(uint32_t seed, uint32_t color)
{
    // Painted on a transparent layer first; each pixel then becomes either fan (coverage above
    // one half) or key red, so no reddish fringe is left at the edges.
    CImage layer(N, N, 0);
    // A branching fan from the base at the bottom centre: each branch forks a few times, then a fine
    // lattice of short links fills the fan's outline.
    CSeededRandom rnd(seed);
    struct Branch {
        float x, y, angle, width;
        int depth;
    };
    std::vector<Branch> stack{{N * 0.5f, N - 4.0f, -kPi / 2, 7.0f, 0}};
    const uint32_t dark = Scale(color, 0.7f);
    while (!stack.empty()) {
        Branch b = stack.back();
        stack.pop_back();
        const float len = (b.depth == 0 ? 50.0f : 60.0f / (1.0f + b.depth * 0.35f)) * rnd.Range(0.8f, 1.2f);
        float x = b.x, y = b.y, a = b.angle;
        const int steps = 8;
        for (int s = 0; s < steps; ++s) {
            a += rnd.Range(-0.12f, 0.12f);
            const float nx = x + std::cos(a) * len / steps, ny = y + std::sin(a) * len / steps;
            StrokeLine(layer, x, y, nx, ny, b.width, dark);
            x = nx;
            y = ny;
        }
        if (b.depth < 4 && y > 12) {
            const float spread = 0.55f - b.depth * 0.06f;
            stack.push_back({x, y, a - spread * rnd.Range(0.6f, 1.0f), std::max(b.width * 0.72f, 1.6f), b.depth + 1});
            stack.push_back({x, y, a + spread * rnd.Range(0.6f, 1.0f), std::max(b.width * 0.72f, 1.6f), b.depth + 1});
        }
    }
    for (int k = 0; k < 1100; ++k) {
        const float ang = rnd.Range(-kPi * 0.93f, -kPi * 0.07f);
        const float r = std::sqrt(rnd.Range(0.04f, 1.0f)) * N * 0.46f;
        const float x = N * 0.5f + std::cos(ang) * r, y = N - 8.0f + std::sin(ang) * r * 1.05f;
        const float la = rnd.Range(0.0f, kPi);
        const float l = rnd.Range(4.0f, 9.0f);
        StrokeLine(layer, x, y, x + std::cos(la) * l, y + std::sin(la) * l, 1.5f, color);
    }
    CImage img(N, N, kColorKeyRed);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const uint32_t c = layer.Get(x, y);
            if (AlphaOf(c) >= 128)
                img.Set(x, y, AvoidKey(c | 0xFF000000u));
        }
    return img;
}

CImage LeafTexture(uint32_t seed, uint32_t base, uint32_t edge)
{
    // u across the leaf (0..1), v from the tip (0) to the base (1).
    CImage img = Generate([&](int x, int y) {
        const float u = (x + 0.5f) / N, v = (y + 0.5f) / N;
        const float half = 0.5f * std::min(1.0f, std::sqrt(v * 3.0f)); // pointed tip
        const float d = std::fabs(u - 0.5f);
        if (d > half * 0.96f)
            return kColorKeyRed;
        const float vein = Smoothstep(0.03f, 0.0f, d) * 0.5f;
        const float n = TileFbm(seed, x, y, 8, 3);
        const float stripes = 0.5f + 0.5f * std::sin(u * 40.0f + n * 3.0f);
        uint32_t c = Mix(base, edge, d / std::max(half, 1e-3f));
        c = Scale(c, 0.85f + 0.15f * stripes + 0.2f * (n - 0.5f) + vein);
        return AvoidKey(c);
    });
    return img;
}

CImage StoneTexture(uint32_t seed, uint32_t stone, uint32_t moss, float mossAmount, bool fluted)
{
    return Generate([&](int x, int y) {
        const float n = TileFbm(seed, x, y, 4, 6, 0.55f);
        const float pits = HashUnit(seed + 2, x / 2, y / 2);
        float shade = 0.8f + 0.35f * (n - 0.5f) * 2.0f;
        if (fluted) // vertical flutes of a column: 16 grooves around
            shade *= 0.82f + 0.18f * std::fabs(std::sin(float(x) / N * 16.0f * kPi));
        if (pits > 0.992f)
            shade *= 0.8f;
        uint32_t c = Scale(stone, shade);
        // Moss gathers on the upper parts (small v) and in noisy patches.
        const float m = TileFbm(seed + 8, x, y, 8, 4) + (1.0f - float(y) / N) * 0.25f;
        c = Mix(c, Scale(moss, 0.8f + 0.4f * n), 0.8f * Smoothstep(0.7f - mossAmount * 0.3f, 0.95f - mossAmount * 0.3f, m));
        return c;
    });
}

CImage TerracottaTexture(uint32_t seed)
{
    return Generate([&](int x, int y) {
        const float n = TileFbm(seed, x, y, 4, 5);
        const float band = std::fabs(std::sin(float(y) / N * kPi * 7.0f));
        uint32_t c = Mix(Rgb(150, 78, 44), Rgb(196, 112, 66), n);
        if (y > N * 0.25f && y < N * 0.35f)
            c = Mix(c, Rgb(60, 34, 24), Smoothstep(0.8f, 0.95f, band) * 0.8f);
        const float crust = TileFbm(seed + 3, x, y, 8, 4);
        return Mix(c, Rgb(120, 130, 100), Smoothstep(0.6f, 0.75f, crust) * 0.6f);
    });
}

CImage AnemoneTexture(uint32_t seed, uint32_t glow, uint32_t deep)
{
    return Generate([&](int x, int y) {
        // Tentacles run along v; bright tips at v = 1.
        const float stripe = 0.5f + 0.5f * std::sin(float(x) / N * 2.0f * kPi * 24.0f);
        const float t = float(y) / N;
        const float n = TileFbm(seed, x, y, 8, 3);
        uint32_t c = Mix(deep, glow, std::clamp(t * 1.2f * (0.6f + 0.4f * stripe) + (n - 0.5f) * 0.3f, 0.0f, 1.0f));
        return c;
    });
}

CImage ShellTexture(uint32_t seed, uint32_t light, uint32_t band)
{
    return Generate([&](int x, int y) {
        const float n = TileFbm(seed, x, y, 8, 3);
        const float rib = 0.5f + 0.5f * std::sin(float(x) / N * 2.0f * kPi * 12.0f);
        const float bands = Smoothstep(0.55f, 0.7f, 0.5f + 0.5f * std::sin(float(y) / N * kPi * 9.0f + n * 2.0f));
        return Scale(Mix(light, band, bands * 0.7f), 0.85f + 0.15f * rib);
    });
}

} // namespace content
