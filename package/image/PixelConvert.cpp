/*
 * Converts a decoded ARGB picture into the bytes of a packed pixel format or into DXT blocks, and
 * turns single packed pixels back into ARGB. ConvertPixels hands DXT formats to EncodeDxt, which
 * cuts the picture into 4 x 4 blocks for the colour and alpha encoders; other formats are written
 * pixel by pixel, the 16-bit ones through Pack16. UnpackPixel reverses the packed layouts but does
 * not read DXT blocks. No state is kept between calls.
 */
#include "package/image/PixelConvert.h"

#include "package/image/ByteOrder.h"
#include "package/image/PixelFormat.h"

namespace {

// Adding 127 rounds to nearest: 128 with a max of 31 gives 4095 / 255 = 16. The ends stay exact, 0
// to 0 and 255 to max.
uint32_t Scale(uint32_t v, uint32_t max)
{
  return (v * max + 127) / 255;
}
// The reverse of Scale; v must not exceed max, or the result passes 255. 16 of 31 gives 4095 / 31
// = 132, which Scale turns back into 16.
uint32_t Expand(uint32_t v, uint32_t max)
{
  return (v * 255 + max / 2) / max;
}

uint32_t Pack16(uint32_t format, uint32_t argb)
{
  const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  switch (format) {
  case PixelFormat::R5G6B5:
    return Scale(r, 31) << 11 | Scale(g, 63) << 5 | Scale(b, 31);
  // The unused X bits are written as ones, so a reader that takes them for alpha sees an opaque
  // pixel.
  case PixelFormat::X1R5G5B5:
    return 0x8000 | Scale(r, 31) << 10 | Scale(g, 31) << 5 | Scale(b, 31);
  case PixelFormat::A1R5G5B5:
    return (a >= 128 ? 0x8000 : 0) | Scale(r, 31) << 10 | Scale(g, 31) << 5 | Scale(b, 31);
  case PixelFormat::A4R4G4B4:
    return Scale(a, 15) << 12 | Scale(r, 15) << 8 | Scale(g, 15) << 4 | Scale(b, 15);
  default: // X4R4G4B4
    return 0xF000 | Scale(r, 15) << 8 | Scale(g, 15) << 4 | Scale(b, 15);
  }
}

uint32_t To565(uint32_t argb)
{
  return Pack16(PixelFormat::R5G6B5, argb);
}

// Weighs red, green and blue 2:4:1. The sum, at most 1785, only ranks pixels, so it is not scaled
// back to 0..255.
uint32_t Luma(uint32_t c)
{
  return ((c >> 16) & 255) * 2 + ((c >> 8) & 255) * 4 + (c & 255);
}

// A simple, deterministic colour block: the endpoints are the darkest and brightest pixels (by a luma
// weighting) of those that are visible, each pixel takes the nearest palette entry.
void EncodeColourBlock(const uint32_t px[16], bool dxt1, uint8_t* out)
{
  bool transparent = false;
  // Both stay -1 until the first visible pixel sets them together, so testing lo alone is enough
  // below.
  int lo = -1, hi = -1;
  for (int i = 0; i < 16; ++i) {
    if (dxt1 && (px[i] >> 24) < 128) {
      transparent = true;
      continue;
    }
    if (!dxt1 && (px[i] >> 24) == 0) // invisible: its colour need not be kept
      continue;
    if (lo < 0 || Luma(px[i]) < Luma(px[lo]))
      lo = i;
    if (hi < 0 || Luma(px[i]) > Luma(px[hi]))
      hi = i;
  }
  // Brightness order need not be numeric order: pure green (0x07E0) outranks pure red (0xF800) in
  // Luma but is the smaller number, hence the swap below. The palette must be built after the
  // swap, since the indices refer to the final order.
  uint32_t c0 = lo < 0 ? 0 : To565(px[hi]);
  uint32_t c1 = lo < 0 ? 0 : To565(px[lo]);
  // Four-colour mode needs c0 > c1, three-colour mode c0 <= c1.
  if (transparent ? c0 > c1 : c0 < c1) {
    uint32_t t = c0;
    c0 = c1;
    c1 = t;
  }
  if (!transparent && c0 == c1) {
    // Equal endpoints would select three-colour mode, so they are forced one step apart. The
    // block's colour survives in c0, or in c1 when it is 0 and c0 becomes 1.
    if (c1 > 0)
      --c1;
    else
      ++c0;
  }
  // Widens by repeating the high bits, which can differ from Expand: a 5-bit 3 becomes 24 here and
  // 25 there.
  auto expand = [](uint32_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return MakeArgb(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
  };
  uint32_t palette[4] = {expand(c0), expand(c1), 0, 0};
  int entries = 4;
  auto mix = [](uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t d) {
    uint32_t o = 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
      o |= ((((a >> s) & 255) * wa + ((b >> s) & 255) * wb) / d) << s;
    return o;
  };
  if (transparent) {
    palette[2] = mix(palette[0], palette[1], 1, 1, 2);
    entries = 3;
  } else {
    palette[2] = mix(palette[0], palette[1], 2, 1, 3);
    palette[3] = mix(palette[0], palette[1], 1, 2, 3);
  }
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    // In three-colour mode index 3 means transparent, so pixels with alpha below 128 keep it and
    // the others search only three entries.
    uint32_t index = 3;
    if (!(dxt1 && transparent && (px[i] >> 24) < 128)) {
      uint32_t best = ~0u;
      for (int e = 0; e < entries; ++e) {
        uint32_t d = 0;
        for (int s = 0; s < 24; s += 8) {
          int diff = static_cast<int>((px[i] >> s) & 255) - static_cast<int>((palette[e] >> s) & 255);
          d += static_cast<uint32_t>(diff * diff);
        }
        if (d < best) {
          best = d;
          index = static_cast<uint32_t>(e);
        }
      }
    }
    bits |= index << (2 * i);
  }
  PutLe16(out, c0);
  PutLe16(out + 2, c1);
  PutLe32(out + 4, bits);
}

void EncodeAlpha3(const uint32_t px[16], uint8_t* out)
{
  // Two pixels share a byte, the earlier one in the low four bits.
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<uint8_t>(Scale(px[2 * i] >> 24, 15) | Scale(px[2 * i + 1] >> 24, 15) << 4);
}

// Eight-value alpha block with the block's extremes as endpoints.
void EncodeAlpha5(const uint32_t px[16], uint8_t* out)
{
  uint32_t lo = 255, hi = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t a = px[i] >> 24;
    lo = a < lo ? a : lo;
    hi = a > hi ? a : hi;
  }
  uint32_t a[8] = {hi, lo};
  if (hi == lo) { // a0 > a1 selects the eight-value mode; equal endpoints decode every index to them
    out[0] = out[1] = static_cast<uint8_t>(hi);
    // Index 0 picks the first endpoint, which holds the block's single alpha value exactly.
    for (int i = 2; i < 8; ++i)
      out[i] = 0;
    return;
  }
  // Steps from hi towards lo: with 255 and 0, a[2] is 1530 / 7 = 218 and a[7] is 255 / 7 = 36.
  for (int i = 1; i < 7; ++i)
    a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t v = px[i] >> 24, best = ~0u, index = 0;
    for (uint32_t e = 0; e < 8; ++e) {
      uint32_t d = v > a[e] ? v - a[e] : a[e] - v;
      if (d < best) {
        best = d;
        index = e;
      }
    }
    // Sixteen 3-bit indices fill 48 bits, pixel 0 lowest, and leave below as six bytes, low byte
    // first.
    bits |= static_cast<uint64_t>(index) << (3 * i);
  }
  out[0] = static_cast<uint8_t>(hi);
  out[1] = static_cast<uint8_t>(lo);
  for (int i = 0; i < 6; ++i)
    out[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void EncodeDxt(const CImage& image, uint32_t format, std::vector<uint8_t>& bytes)
{
  const bool dxt1 = format == PixelFormat::DXT1;
  const uint32_t blockBytes = dxt1 ? 8 : 16;
  // Rounds up so that a partial block is still coded: a width of 5 takes two blocks, the second
  // repeating column 4.
  const uint32_t bw = (image.width + 3) / 4, bh = (image.height + 3) / 4;
  bytes.assign(static_cast<size_t>(bw) * bh * blockBytes, 0);
  uint8_t* out = bytes.data();
  for (uint32_t by = 0; by < bh; ++by) {
    for (uint32_t bx = 0; bx < bw; ++bx, out += blockBytes) {
      uint32_t px[16];
      for (uint32_t i = 0; i < 16; ++i) { // edge blocks repeat the last row and column
        uint32_t x = bx * 4 + (i & 3), y = by * 4 + i / 4;
        px[i] = image.At(x < image.width ? x : image.width - 1, y < image.height ? y : image.height - 1);
      }
      if (dxt1) {
        EncodeColourBlock(px, true, out);
      } else {
        if (format == PixelFormat::DXT2 || format == PixelFormat::DXT3)
          EncodeAlpha3(px, out);
        else
          EncodeAlpha5(px, out);
        EncodeColourBlock(px, false, out + 8);
      }
    }
  }
}

} // namespace

bool ConvertPixels(const CImage& image, uint32_t format, std::vector<uint8_t>& bytes)
{
  // Cleared first, so a false return leaves the output empty.
  bytes.clear();
  if (image.width == 0 || image.height == 0)
    return false;
  if (IsDxtFormat(format)) {
    EncodeDxt(image, format, bytes);
    return true;
  }
  const uint32_t size = PixelFormatBytes(format);
  if (size < 2)
    return false;
  // Pixels are packed without padding between rows.
  bytes.resize(image.pixels.size() * size);
  uint8_t* out = bytes.data();
  for (uint32_t p : image.pixels) {
    switch (format) {
    case PixelFormat::A8R8G8B8:
      PutLe32(out, p);
      break;
    case PixelFormat::X8R8G8B8:
      PutLe32(out, p | 0xFF000000u);
      break;
    case PixelFormat::R8G8B8:
      // Blue comes first in memory, the order a little-endian 24-bit value would have.
      out[0] = static_cast<uint8_t>(p);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p >> 16);
      break;
    default:
      PutLe16(out, Pack16(format, p));
      break;
    }
    out += size;
  }
  return true;
}

uint32_t UnpackPixel(uint32_t format, uint32_t v)
{
  switch (format) {
  case PixelFormat::A8R8G8B8:
    return v;
  case PixelFormat::X8R8G8B8:
  case PixelFormat::R8G8B8:
    return v | 0xFF000000u;
  case PixelFormat::R5G6B5:
    return MakeArgb(255, Expand((v >> 11) & 31, 31), Expand((v >> 5) & 63, 63), Expand(v & 31, 31));
  case PixelFormat::X1R5G5B5:
  case PixelFormat::A1R5G5B5: {
    // One alpha bit gives only 0 or 255, so the threshold of 128 in Pack16 is not reversible.
    uint32_t a = format == PixelFormat::X1R5G5B5 || (v & 0x8000) ? 255 : 0;
    return MakeArgb(a, Expand((v >> 10) & 31, 31), Expand((v >> 5) & 31, 31), Expand(v & 31, 31));
  }
  case PixelFormat::A4R4G4B4:
  case PixelFormat::X4R4G4B4: {
    uint32_t a = format == PixelFormat::X4R4G4B4 ? 255 : Expand((v >> 12) & 15, 15);
    return MakeArgb(a, Expand((v >> 8) & 15, 15), Expand((v >> 4) & 15, 15), Expand(v & 15, 15));
  }
  default:
    return 0;
  }
}
