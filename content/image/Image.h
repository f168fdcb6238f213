#pragma once
// A plain picture for the content generator: ARGB pixels (0xAARRGGBB), rows from the top.
// Painting helpers that need coverage or noise live in Paint.h and Noise.h.
#include <cstdint>
#include <vector>

namespace content {

constexpr uint32_t Argb(int a, int r, int g, int b)
{
    return (uint32_t(a & 255) << 24) | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
constexpr uint32_t Rgb(int r, int g, int b) { return Argb(255, r, g, b); }
constexpr int AlphaOf(uint32_t c) { return int(c >> 24); }
constexpr int RedOf(uint32_t c) { return int((c >> 16) & 255); }
constexpr int GreenOf(uint32_t c) { return int((c >> 8) & 255); }
constexpr int BlueOf(uint32_t c) { return int(c & 255); }

// A colour as four floats 0..1, for mixing without rounding at every step.
struct Color4 {
    float r = 0, g = 0, b = 0, a = 1;
};
Color4 ToColor4(uint32_t c);
uint32_t ToArgb(const Color4& c);
// Linear mix a + (b - a) * t per channel (t clamped to 0..1).
uint32_t Mix(uint32_t a, uint32_t b, float t);
// Multiplies the colour channels by f (alpha kept), clamped.
uint32_t Scale(uint32_t c, float f);

class CImage {
public:
    CImage() = default;
    CImage(int width, int height, uint32_t fill = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width <= 0 || m_height <= 0; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Out-of-range reads give 0 and writes are ignored, so shapes may overhang the edges.
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t argb);
    // Wrapped read, for tiling textures.
    uint32_t GetWrapped(int x, int y) const;
    // Bilinear sample at pixel coordinates (pixel centres at +0.5), wrapping at the edges.
    uint32_t Sample(float x, float y) const;

    void Fill(uint32_t argb);
    void FillRect(int x, int y, int w, int h, uint32_t argb);
    // Source-over blend of colour c at coverage 0..1 (multiplied by c's own alpha).
    void Blend(int x, int y, uint32_t c, float coverage = 1.0f);
    // Blends another picture over this one with its top-left corner at (x, y).
    void Draw(const CImage& src, int x, int y);
    // Nearest-neighbour copy scaled to a new size.
    CImage Resized(int width, int height) const;
    // Box-filtered half size (for mip levels and supersampled drawing); odd sides round up.
    CImage Halved() const;

    const std::vector<uint32_t>& Pixels() const { return m_pixels; }
    std::vector<uint32_t>& Pixels() { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

} // namespace content
