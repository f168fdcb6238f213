/*
 * Holds ARGB pictures as one row-major pixel array, with the colour arithmetic they need. Reads
 * outside a picture give 0 and writes there are dropped, so drawing code may run over the edges
 * without clipping first. Draw goes through Blend pixel by pixel, and Sample builds on GetWrapped
 * and Mix. Alpha is straight throughout, not premultiplied.
 */
#include "content/image/Image.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
int ToByte(float v)
{
    // Rounds to nearest and clamps: 0.5 gives 128, and 1.2 gives 255.
    return std::clamp(int(std::lround(v * 255.0f)), 0, 255);
}
} // namespace

Color4 ToColor4(uint32_t c)
{
    return Color4{RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f, AlphaOf(c) / 255.0f};
}

uint32_t ToArgb(const Color4& c)
{
    return Argb(ToByte(c.a), ToByte(c.r), ToByte(c.g), ToByte(c.b));
}

uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    // Without the clamp, a `t` outside 0 to 1 could push a channel out of the byte range.
    t = std::clamp(t, 0.0f, 1.0f);
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return Argb(lerp(AlphaOf(a), AlphaOf(b)), lerp(RedOf(a), RedOf(b)), lerp(GreenOf(a), GreenOf(b)),
                lerp(BlueOf(a), BlueOf(b)));
}

uint32_t Scale(uint32_t c, float f)
{
    // Brightening saturates: 200 at factor 1.5 would be 300 and becomes 255. Alpha is left alone.
    auto s = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return Argb(AlphaOf(c), s(RedOf(c)), s(GreenOf(c)), s(BlueOf(c)));
}

// Negative sizes become 0. The pixel count is taken from the clamped members, so these must stay
// declared ahead of m_pixels.
CImage::CImage(int width, int height, uint32_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(size_t(m_width) * size_t(m_height), fill)
{
}

uint32_t CImage::Get(int x, int y) const
{
    return Inside(x, y) ? m_pixels[size_t(y) * m_width + x] : 0;
}

void CImage::Set(int x, int y, uint32_t argb)
{
    if (Inside(x, y))
        m_pixels[size_t(y) * m_width + x] = argb;
}

uint32_t CImage::GetWrapped(int x, int y) const
{
    // Guards the modulo below against a zero size.
    if (Empty())
        return 0;
    x %= m_width;
    y %= m_height;
    // In C++ the remainder keeps the sign: -1 in a width of 8 stays -1 and is moved to 7 here.
    if (x < 0)
        x += m_width;
    if (y < 0)
        y += m_height;
    return m_pixels[size_t(y) * m_width + x];
}

uint32_t CImage::Sample(float x, float y) const
{
    // Pixel centres lie at half coordinates: (0.5, 0.5) returns pixel (0, 0) unmixed, and (1.0,
    // 0.5) is halfway between pixels 0 and 1.
    x -= 0.5f;
    y -= 0.5f;
    // A plain cast would round -0.5 up to 0; floor gives -1, which keeps the weights between 0 and
    // 1.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float tx = x - fx, ty = y - fy;
    const uint32_t top = Mix(GetWrapped(x0, y0), GetWrapped(x0 + 1, y0), tx);
    const uint32_t bottom = Mix(GetWrapped(x0, y0 + 1), GetWrapped(x0 + 1, y0 + 1), tx);
    return Mix(top, bottom, ty);
}

void CImage::Fill(uint32_t argb)
{
    std::fill(m_pixels.begin(), m_pixels.end(), argb);
}

void CImage::FillRect(int x, int y, int w, int h, uint32_t argb)
{
    // A rectangle wholly outside leaves an empty range, so nothing is written.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            m_pixels[size_t(j) * m_width + i] = argb;
}

void CImage::Blend(int x, int y, uint32_t c, float coverage)
{
    if (!Inside(x, y) || coverage <= 0.0f)
        return;
    const float a = std::min(coverage, 1.0f) * (AlphaOf(c) / 255.0f);
    if (a <= 0.0f)
        return;
    uint32_t& d = m_pixels[size_t(y) * m_width + x];
    // Source-over with straight (not premultiplied) alpha.
    const float da = AlphaOf(d) / 255.0f;
    const float oa = a + da * (1.0f - a);
    if (oa <= 0.0f) {
        d = 0;
        return;
    }
    // Dividing by the resulting alpha keeps the colour straight. Half-covered opaque red over
    // opaque blue gives 128 red and 128 blue; over a transparent pixel the red stays 255 and only
    // alpha drops.
    auto ch = [&](int s, int t) { return (s * a + t * da * (1.0f - a)) / oa / 255.0f; };
    d = ToArgb(Color4{ch(RedOf(c), RedOf(d)), ch(GreenOf(c), GreenOf(d)), ch(BlueOf(c), BlueOf(d)), oa});
}

void CImage::Draw(const CImage& src, int x, int y)
{
    for (int j = 0; j < src.Height(); ++j)
        for (int i = 0; i < src.Width(); ++i)
            Blend(x + i, y + j, src.Get(i, j));
}

CImage CImage::Resized(int width, int height) const
{
    CImage out(width, height);
    if (Empty())
        return out;
    // Nearest pixel, rounded down: going from 4 to 2 columns picks 0 and 2. The 64-bit product
    // prevents overflow.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            out.Set(i, j, Get(int(int64_t(i) * m_width / width), int(int64_t(j) * m_height / height)));
    return out;
}

CImage CImage::Halved() const
{
    // Odd sizes round up: 5 columns become 3, and the last one reads column 4 twice through the
    // clamp below. An empty picture yields a single transparent pixel.
    const int w = std::max(1, (m_width + 1) / 2), h = std::max(1, (m_height + 1) / 2);
    CImage out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(i * 2 + dx, m_width - 1), sy = std::min(j * 2 + dy, m_height - 1);
                    const uint32_t c = Get(sx, sy);
                    sum[0] += AlphaOf(c);
                    sum[1] += RedOf(c);
                    sum[2] += GreenOf(c);
                    sum[3] += BlueOf(c);
                    ++n;
                }
            }
            // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
            out.Set(i, j, Argb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n, (sum[3] + n / 2) / n));
        }
    }
    return out;
}

} // namespace content
