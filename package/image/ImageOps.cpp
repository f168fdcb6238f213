/*
 * Clears colour-keyed pixels and resizes pictures with a tent filter. The resize first works out,
 * for each output column and row, which source pixels contribute and by how much. It then blends
 * across into a float buffer and down from that buffer into the result, rounding to bytes once at
 * the end.
 */
#include "package/image/ImageOps.h"

#include <cmath>

size_t ApplyColourKey(CImage& image, uint32_t key)
{
  // Key 0 means no key, so nothing is searched.
  if (key == 0)
    return 0;
  size_t count = 0;
  for (uint32_t& p : image.pixels) {
    // Compares all 32 bits, alpha included: key 0xFFFF00FF clears opaque magenta but leaves
    // 0x00FF00FF alone.
    if (p == key) {
      p = 0;
      ++count;
    }
  }
  return count;
}

namespace {

struct Tap
{
  uint32_t index;
  float weight;
};

// For each output position: the source taps and their normalised weights.
std::vector<std::vector<Tap>> TentTaps(uint32_t from, uint32_t to)
{
  std::vector<std::vector<Tap>> taps(to);
  const double scale = static_cast<double>(from) / to;
  // When shrinking, the tent widens to cover the source pixels being merged; when enlarging it
  // stays at 1, which blends neighbouring pixels linearly.
  const double radius = scale > 1.0 ? scale : 1.0;
  for (uint32_t i = 0; i < to; ++i) {
    // Pixel centres lie at half positions. Going from 4 to 2, output 0 has centre 0.5 and radius
    // 2, so s runs from -1 to 2 with weights 0.25, 0.75, 0.75 and 0.25.
    const double centre = (i + 0.5) * scale - 0.5;
    const long first = static_cast<long>(std::floor(centre - radius)) + 1;
    const long last = static_cast<long>(std::ceil(centre + radius)) - 1;
    double sum = 0;
    for (long s = first; s <= last; ++s) {
      double w = 1.0 - std::fabs(s - centre) / radius;
      if (w <= 0)
        continue;
      // Positions beyond the border reuse the edge pixel, so an index can occur in several taps.
      long clamped = s < 0 ? 0 : (s >= static_cast<long>(from) ? static_cast<long>(from) - 1 : s);
      taps[i].push_back({static_cast<uint32_t>(clamped), static_cast<float>(w)});
      sum += w;
    }
    if (taps[i].empty()) { // centre exactly on a source pixel with radius 1
      long c = std::lround(centre);
      c = c < 0 ? 0 : (c >= static_cast<long>(from) ? static_cast<long>(from) - 1 : c);
      taps[i].push_back({static_cast<uint32_t>(c), 1.0f});
      sum = 1.0;
    }
    // Makes the weights sum to 1, so an area of one colour keeps its value; the example's sum of 2
    // turns 0.75 into 0.375.
    for (Tap& t : taps[i])
      t.weight = static_cast<float>(t.weight / sum);
  }
  return taps;
}

uint32_t Pack(const float c[4])
{
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    // Adding a half makes the cast round to nearest: 127.5 becomes 128. Clamping keeps a channel
    // from spilling into the next one.
    float v = c[k] + 0.5f;
    uint32_t b = v <= 0 ? 0 : (v >= 255 ? 255 : static_cast<uint32_t>(v));
    out |= b << (8 * k);
  }
  return out;
}

} // namespace

bool ResizeTriangle(const CImage& source, uint32_t width, uint32_t height, CImage& target)
{
  if (!ImageSizeAllowed(width, height) || source.width == 0 || source.height == 0)
    return false;
  // The horizontal pass keeps width x source height pixels of four floats.
  if (static_cast<uint64_t>(width) * source.height > kMaxImagePixels)
    return false;
  // The result is built apart and moved at the end, so source and target may be the same image,
  // and a refused size leaves target untouched.
  CImage out;
  out.Allocate(width, height);
  out.sourceFormat = source.sourceFormat;
  out.mipLevels = source.mipLevels;
  out.fileType = source.fileType;
  if (width == source.width && height == source.height) {
    out.pixels = source.pixels;
    target = std::move(out);
    return true;
  }
  const auto xTaps = TentTaps(source.width, width);
  const auto yTaps = TentTaps(source.height, height);
  // Horizontal pass into floats (4 channels, byte order b, g, r, a), then vertical.
  std::vector<float> row(static_cast<size_t>(width) * source.height * 4, 0.0f);
  for (uint32_t y = 0; y < source.height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      float* acc = &row[(static_cast<size_t>(y) * width + x) * 4];
      for (const Tap& t : xTaps[x]) {
        uint32_t p = source.At(t.index, y);
        for (int k = 0; k < 4; ++k)
          acc[k] += t.weight * static_cast<float>((p >> (8 * k)) & 255);
      }
    }
  }
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : yTaps[y]) {
        // The buffer already has the target's width but still the source's height, so the row tap
        // selects a line and x needs no mapping.
        const float* p = &row[(static_cast<size_t>(t.index) * width + x) * 4];
        for (int k = 0; k < 4; ++k)
          acc[k] += t.weight * p[k];
      }
      out.At(x, y) = Pack(acc);
    }
  }
  target = std::move(out);
  return true;
}
