/*
 * Builds the fixed list of fish species that ships with the program, pairing each body shape with
 * a painter function that colours one surface point at a time. A painter receives a
 * FishPaintInput, branches on its part, and returns a packed colour; the eye is handled before
 * anything else, and the body falls through to the end. Colours are built in layers with Mix, so
 * later layers cover earlier ones and their order is part of the design. Along the fish, s runs
 * from the tail root at 0 towards the snout at 1, and the shape builders and painters share that
 * scale, so moving a fin or eye may mean moving its markings too. MakeSpecies joins shapes,
 * painters and swimming figures, and ShippedSpecies builds the list once and hands out a
 * reference.
 */
#include "content/fish/FishDesigns.h"

#include "content/fish/FishPaint.h"

using namespace fishpaint;

namespace {

// Position along a fin's root from 0 to 1 (the tail's p1 runs from -1 bottom to 1 top).
float FinAlong(const FishPaintInput& in) { return in.part == FishPart::Tail ? (in.p1 + 1.0f) * 0.5f : in.p1; }

// Translucent fin colour with rays and an optional edge colour.
uint32_t FinTexel(const FishPaintInput& in, Rgb base, float alpha, Rgb edge, float edgeFrom, float rayCount = 14) {
  // FinAlong keeps the rays spread from 0 to 1 on the tail as well, whose p1 of -1, 0 and 1
  // becomes 0, 0.5 and 1.
  const float ray = Rays(FinAlong(in), rayCount);
  Rgb c = Shade(base, 0.9f + 0.12f * ray);
  // The edge colour takes over within 0.08 past edgeFrom. An edgeFrom of 1.0, used for the plain
  // pectoral fins, puts that ramp at the very tip, so the edge colour has no visible part there.
  c = Mix(c, edge, Smooth(edgeFrom, edgeFrom + 0.08f, in.p2));
  // Rays are more solid than the skin between them, and the last tenth of the fin thins out. With
  // alpha 0.38, a full ray gives 0.38 and the gap between rays 0.323; at the tip the full ray
  // drops to about 0.266.
  const float a = alpha * (0.85f + 0.15f * ray) * (1.0f - Smooth(0.9f, 1.0f, in.p2) * 0.3f);
  return Out(c, a);
}

// ---------------------------------------------------------------- 1011 Neon tetra
uint32_t PaintNeon(const FishPaintInput& in) {
  // The eye must be handled first, because p1 and p2 are coordinates on the eye here and would be
  // misread as fin or body positions by the code below.
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0x9fb8c8), 0.55f);
  if (in.part != FishPart::Body) {
    Rgb base = Hex(0xd8dde0);
    // The tail is red at its root and blends into the pale fin colour by p2 = 0.35.
    if (in.part == FishPart::Tail) base = Mix(Hex(0xd04848), base, Smooth(0.0f, 0.35f, in.p2));
    return FinTexel(in, base, 0.38f, Hex(0xf0f0f0), 0.9f, 10);
  }
  // On the body p2 is the relative height, negative towards the belly and positive towards the
  // back, unlike on fins where it runs from root to tip.
  const float h = in.p2;
  Rgb back = Hex(0x6f6a4a), belly = Hex(0xe8ecef), red = Hex(0xe0283a), blue = Hex(0x2fc8ff);
  Rgb c = Mix(belly, back, Smooth(-0.1f, 0.7f, h));
  // Red lower rear half, fading out under the middle of the body.
  const float redArea = Smooth(0.58f, 0.45f, in.s) * Smooth(0.15f, -0.05f, h);
  c = Mix(c, red, redArea);
  // The electric stripe from the eye to the adipose fin, glowing at its edges.
  const float centre = 0.18f + 0.06f * (in.s - 0.5f);
  // The two s ramps cut the stripe off at both ends, starting it between 0.1 and 0.18 and ending
  // it between 0.86 and 0.93.
  const float stripe = Band(h, centre, 0.13f, 0.06f) * Smooth(0.1f, 0.18f, in.s) * Smooth(0.93f, 0.86f, in.s);
  c = Mix(c, blue, stripe);
  // A narrower band on the same centre lightens the core of the stripe. Multiplying by stripe
  // keeps this highlight from running past the stripe's ends.
  c = Mix(c, Hex(0x9ff0ff), stripe * Band(h, centre, 0.03f, 0.05f) * 0.6f);
  return Out(Shade(c, Scales(in.s, in.y, 90)));
}

// ---------------------------------------------------------------- 1021 Clownfish
// The three white bands (widen 0) or the black edges around them (widened).
float ClownStripes(float s, float h, float widen, float soft) {
  // The head band leans: its centre is s = 0.755 at the belly (h = -1) and 0.825 at the back (h =
  // 1).
  const float head = Band(s, 0.79f + 0.035f * h, 0.04f + widen, soft);
  // The middle band bows forward at mid-height, because 1 - h * h peaks at h = 0: the centre is s
  // = 0.545 there and returns to 0.5 at both the back and the belly.
  const float mid = Band(s, 0.5f + 0.045f * (1.0f - h * h), 0.045f + widen, soft);
  const float tail = Band(s, 0.06f, 0.025f + widen, soft);
  // Taking the maximum keeps the result a blend weight from a single band instead of a sum that
  // could pass 1.
  return std::fmax(head, std::fmax(mid, tail));
}
float ClownBands(float s, float h) { return ClownStripes(s, h, 0.0f, 0.006f); }
// The edges use the same centres as the bands, so changing a stripe in ClownStripes moves its
// white and black together. The extra 0.014 of width is what remains visible as the black rim.
float ClownEdges(float s, float h) { return ClownStripes(s, h, 0.014f, 0.005f); }
uint32_t PaintClown(const FishPaintInput& in) {
  const Rgb orange = Hex(0xff6a10), white = Hex(0xfbfbf6), black = Hex(0x121010);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0xe07018), 0.5f);
  if (in.part != FishPart::Body) {
    // This plain colour with a black rim is what the paired fins keep; the tail, dorsal and anal
    // fins replace it below.
    Rgb c = Mix(orange, black, Smooth(0.72f, 0.84f, in.p2));
    if (in.part == FishPart::Tail) c = Mix(orange, black, Smooth(0.76f, 0.86f, in.p2));
    if (in.part == FishPart::Dorsal || in.part == FishPart::Anal) {
      // A fin has no body height, so the stripes are sampled at the height of its root: the back
      // (1) for the dorsal fin, the belly (-1) for the anal fin. That makes body bands carry on
      // into the fin without a step.
      const float h = in.part == FishPart::Dorsal ? 1.0f : -1.0f;
      // Black edges go down before the white bands, as on the body. The white fades out between p2
      // = 0.6 and 0.75, just as the black rim of the next line sets in.
      c = Mix(Mix(orange, black, ClownEdges(in.s, h)), white, ClownBands(in.s, h) * (1.0f - Smooth(0.6f, 0.75f, in.p2)));
      c = Mix(c, black, Smooth(0.74f, 0.84f, in.p2));
    }
    const float ray = Rays(in.p1, 12);
    return Out(Shade(c, 0.92f + 0.1f * ray), 0.95f);
  }
  const float h = in.p2;
  Rgb c = Mix(Shade(orange, 1.05f), Hex(0xe85a08), Smooth(-0.5f, 0.8f, h));
  // The wider black must be drawn before the white. In the opposite order it would cover the white
  // bands completely.
  c = Mix(c, black, ClownEdges(in.s, h));
  c = Mix(c, white, ClownBands(in.s, h));
  return Out(Shade(c, Scales(in.s, in.y, 70)));
}

// ---------------------------------------------------------------- 1043 Blue tang
uint32_t PaintBlueTang(const FishPaintInput& in) {
  const Rgb blue = Hex(0x1a4fd0), deep = Hex(0x0c2a8a), black = Hex(0x0a0c1a), yellow = Hex(0xffd21e);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0x1a2040), 0.55f);
  if (in.part == FishPart::Tail) {
    // Using the absolute value of p1 blackens the upper and lower margins of the tail alike and
    // leaves a yellow wedge between them. The p2 factor keeps the black away from the root.
    Rgb c = Mix(yellow, black, Smooth(0.68f, 0.8f, std::fabs(in.p1)) * Smooth(0.15f, 0.5f, in.p2));
    // The tail starts in blue at its root, so that the yellow does not begin abruptly where it
    // meets the body, and reaches its own pattern by p2 = 0.18.
    c = Mix(Hex(0x2050c0), c, Smooth(0.0f, 0.18f, in.p2));
    return Out(Shade(c, 0.94f + 0.08f * Rays((in.p1 + 1) * 0.5f, 9)));
  }
  if (in.part == FishPart::Pectoral) return FinTexel(in, Hex(0x2a5ad0), 0.95f, yellow, 0.7f, 8);
  if (in.part != FishPart::Body) {
    Rgb c = Mix(blue, black, Smooth(0.62f, 0.78f, in.p2));
    return Out(Shade(c, 0.92f + 0.1f * Rays(in.p1, 20)));
  }
  const float h = in.p2;
  Rgb c = Mix(Hex(0x3068e0), blue, Smooth(-0.6f, 0.6f, h));
  // The "palette": a black band from the eye along the back to the tail, and a lower arc that
  // closes a blue window above the pectoral fin.
  const float upper = Band(h, 0.43f + 0.2f * (in.s - 0.5f), 0.15f, 0.03f) * Smooth(0.1f, 0.16f, in.s) * Smooth(0.86f, 0.8f, in.s);
  // A straight line that climbs from h = -0.4 at s = 0.17 to h = 0.35 at s = 0.62. The upper band
  // is centred near 0.45 at that point, so the arc runs into it and closes the window.
  const float arcCentre = -0.4f + (in.s - 0.17f) / 0.45f * 0.75f;
  // The arc narrows slightly on its way forward, from a width of about 0.098 at s = 0.17 to 0.08
  // at s = 0.62, and is faded out around there.
  const float lower = Band(h, arcCentre, 0.08f + 0.04f * (0.62f - in.s), 0.03f) * Smooth(0.15f, 0.2f, in.s) * Smooth(0.64f, 0.58f, in.s);
  // The maximum merges the band and the arc into one black shape with no darker patch where they
  // overlap.
  c = Mix(c, black, std::fmax(upper, lower));
  // The deep blue follows the black and so also tints the upper rim of the band wherever the two
  // meet.
  c = Mix(c, deep, Smooth(0.8f, 1.0f, h));
  // A yellow flash on the tail root.
  c = Mix(c, yellow, Smooth(0.06f, 0.0f, in.s) * Band(h, 0.0f, 0.4f, 0.2f));
  return Out(Shade(c, Scales(in.s, in.y, 80)));
}

// ---------------------------------------------------------------- 1052 Angelfish
float AngelBars(float s, float y) {
  // The bars are placed by s and y instead of relative height, so the same function continues them
  // from the body into the tall fins. They slant towards the tail with rising y: the middle bar is
  // centred at s = 0.656 for y = -0.4 and at 0.544 for y = 0.4. The front one passes s = 0.872 at
  // y = 0.06, where AngelShape puts the eye.
  const float eye = Band(s, 0.875f - 0.05f * y, 0.018f, 0.01f);
  const float mid = Band(s, 0.6f - 0.14f * y, 0.035f, 0.015f);
  const float rear = Band(s, 0.3f - 0.2f * y, 0.03f, 0.015f);
  return std::fmax(eye, std::fmax(mid, rear));
}
uint32_t PaintAngel(const FishPaintInput& in) {
  const Rgb silver = Hex(0xdcdcd2), black = Hex(0x16161a);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0xc83020), 0.45f);
  // Three rays are enough here, because AngelShape makes these fins mere threads, 0.6 long and
  // 0.025 wide.
  if (in.part == FishPart::Pelvic) return FinTexel(in, Hex(0xe8e6da), 0.9f, Hex(0xffffff), 0.8f, 3);
  if (in.part == FishPart::Pectoral) return FinTexel(in, silver, 0.35f, silver, 1.0f, 8);
  if (in.part != FishPart::Body) {
    Rgb c = Mix(Hex(0xc8c8be), black, AngelBars(in.s, in.y) * 0.9f);
    // The tail discards the body bars and gets one soft grey band across it at p2 = 0.45.
    if (in.part == FishPart::Tail) c = Mix(Hex(0xcfcfc5), Hex(0x606060), Band(in.p2, 0.45f, 0.04f, 0.04f) * 0.6f);
    const float ray = Rays(FinAlong(in), 16);
    c = Mix(c, Hex(0x8a8a84), Smooth(0.7f, 1.0f, in.p2) * 0.5f);
    // Dark bars are also more solid: opacity is 0.8 between them and 1.0 on them, and it falls by
    // up to 30 percent towards the fin tip.
    return Out(Shade(c, 0.9f + 0.12f * ray), (0.8f + 0.2f * AngelBars(in.s, in.y)) * (1.0f - 0.3f * Smooth(0.85f, 1.0f, in.p2)));
  }
  const float h = in.p2;
  Rgb c = Mix(Hex(0xf2f0e8), Hex(0xb8b49a), Smooth(-0.2f, 1.0f, h));
  c = Mix(c, black, AngelBars(in.s, in.y));
  return Out(Shade(c, Scales(in.s, in.y, 90)));
}

// ---------------------------------------------------------------- 1057 Veiltail goldfish
uint32_t PaintGoldfish(const FishPaintInput& in) {
  const Rgb gold = Hex(0xf4861c), deep = Hex(0xe0600c), white = Hex(0xfff6ea);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0xd8a040), 0.55f);
  if (in.part != FishPart::Body) {
    // The noise is sampled in fin coordinates with a constant seed, so the whitish clouds stay
    // with the fin instead of depending on its place in space.
    const float n = content::Fbm(31u, in.p1 * 3.0f, in.p2 * 4.0f, 3);
    Rgb c = Mix(Hex(0xf89a30), white, Smooth(0.45f, 1.0f, in.p2) * 0.8f + Smooth(0.55f, 0.7f, n) * 0.3f);
    const float ray = Rays(FinAlong(in), 18);
    // The fin grows steadily more transparent along its length: on a full ray opacity goes from
    // 0.62 at the root to about 0.4 at the tip.
    return Out(Shade(c, 0.9f + 0.12f * ray), 0.62f * (0.8f + 0.2f * ray) * (1.0f - 0.35f * in.p2));
  }
  const float h = in.p2;
  Rgb c = Mix(Hex(0xffb24a), deep, Smooth(-0.3f, 0.9f, h));
  // The narrow range from 0.6 to 0.68 turns smooth noise into patches with fairly crisp borders.
  // Lowering both numbers makes the white patches larger.
  const float patch = Smooth(0.6f, 0.68f, content::Fbm(17u, in.s * 5.0f, in.y * 7.0f, 4));
  c = Mix(c, white, patch * 0.85f);
  // A final 20 percent of gold ties the colours together. It also limits the white: a full patch
  // keeps 0.85 * 0.8 = 0.68 of its weight.
  c = Mix(c, gold, 0.2f);
  return Out(Shade(c, Scales(in.s, in.y, 55) * 1.02f));
}

// ---------------------------------------------------------------- 1058 Discus
uint32_t PaintDiscus(const FishPaintInput& in) {
  const Rgb turquoise = Hex(0x2ab8c0), brown = Hex(0x9a3a22);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0xd82818), 0.45f);
  // Wavy lines that run along the body. They repeat every 2 * pi / 70, about 0.09 in y, and the
  // two inner sines shift them by at most 1.3 / 70, about 0.019. Since the pattern depends on s
  // and y alone, it carries on from the body into the dorsal and anal fins.
  const float lines = std::sin(in.y * 70.0f + 0.8f * std::sin(in.s * 24.0f) + 0.5f * std::sin(in.s * 57.0f + in.y * 20.0f));
  // Cutting the sine around 0.5 instead of 0 makes the brown lines thinner than the turquoise
  // gaps: a sine stays above 0.5 for a third of its cycle.
  const float line = Smooth(0.35f, 0.65f, lines);
  if (in.part == FishPart::Pectoral || in.part == FishPart::Pelvic)
    return FinTexel(in, Hex(0x70a8b0), 0.45f, Hex(0xb05030), 0.8f, 8);
  if (in.part != FishPart::Body) {
    Rgb c = Mix(Mix(turquoise, brown, line * 0.8f), Hex(0x1a6a9a), Smooth(0.5f, 0.95f, in.p2));
    return Out(c, in.part == FishPart::Tail ? 0.55f : 0.95f);
  }
  Rgb c = Mix(turquoise, brown, line * 0.85f);
  // Faint dark bars and a warmer head.
  const float bars = 0.5f + 0.5f * std::cos(in.s * 9.0f * 6.2831853f);
  c = Shade(c, 1.0f - 0.1f * bars * Smooth(0.1f, 0.3f, in.s));
  c = Mix(c, Hex(0xc86a40), Smooth(0.8f, 0.95f, in.s) * 0.35f);
  return Out(Shade(c, Scales(in.s, in.y, 100)));
}

// ---------------------------------------------------------------- 1108 Pufferfish
uint32_t PaintPuffer(const FishPaintInput& in) {
  const Rgb sand = Hex(0xc8b07a), pale = Hex(0xf2eedc), spot = Hex(0x4a3a26);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0x8aa83a), 0.5f);
  if (in.part != FishPart::Body) return FinTexel(in, Hex(0xd8c490), 0.55f, Hex(0xe8dcb0), 0.9f, 10);
  const float h = in.p2;
  // A quick change from pale belly to sand just below mid-height; the next line darkens the sand
  // further towards the back.
  Rgb c = Mix(pale, sand, Smooth(-0.35f, 0.05f, h));
  c = Mix(c, Shade(sand, 0.8f), Smooth(0.3f, 1.0f, h));
  // The height ramp removes the spots below h = -0.25, which leaves the belly plain.
  const float spots = Spots(5u, in.s, in.y, 0.055f, 0.28f) * Smooth(-0.25f, 0.0f, h);
  c = Mix(c, spot, spots * 0.9f);
  return Out(Shade(c, Scales(in.s, in.y, 40)));
}

// ---------------------------------------------------------------- 1120 Yellow tang
uint32_t PaintYellowTang(const FishPaintInput& in) {
  const Rgb yellow = Hex(0xffdc14), white = Hex(0xffffff);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0x30302a), 0.6f);
  if (in.part != FishPart::Body) {
    Rgb c = Shade(yellow, 0.95f + 0.08f * Rays(FinAlong(in), 18));
    // The pectoral fins let more show through than the other fins, which are nearly opaque.
    return Out(c, in.part == FishPart::Pectoral ? 0.7f : 0.97f);
  }
  const float h = in.p2;
  Rgb c = Mix(Hex(0xffe84a), Hex(0xf2c800), Smooth(-0.5f, 0.9f, h));
  // The white spine on the tail root.
  c = Mix(c, white, Band(in.s, 0.07f, 0.022f, 0.01f) * Band(h, 0.05f, 0.12f, 0.06f));
  return Out(Shade(c, Scales(in.s, in.y, 80)));
}

// ---------------------------------------------------------------- 1151 Moorish idol
uint32_t PaintIdol(const FishPaintInput& in) {
  const Rgb white = Hex(0xf6f6f0), black = Hex(0x141414), yellow = Hex(0xffd02a), orange = Hex(0xf08a20);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0xc8a030), 0.5f);
  // Both black bands are computed before the branches because the body and the dorsal and anal
  // fins use them. They lean towards the tail with height: at y = 0.5 their centres are s = 0.675
  // and 0.33.
  const float bandA = Band(in.s, 0.71f - 0.07f * in.y, 0.075f, 0.01f);
  const float bandB = Band(in.s, 0.39f - 0.12f * in.y, 0.075f, 0.01f);
  if (in.part == FishPart::Tail) {
    Rgb c = Mix(black, white, Smooth(0.72f, 0.8f, in.p2));
    return Out(c, 1.0f - 0.3f * Smooth(0.8f, 1.0f, in.p2));
  }
  if (in.part == FishPart::Pectoral || in.part == FishPart::Pelvic) {
    Rgb c = in.part == FishPart::Pelvic ? black : Hex(0xe8e4d0);
    return Out(c, 0.85f);
  }
  if (in.part == FishPart::Dorsal || in.part == FishPart::Anal) {
    Rgb c = white;
    c = Mix(c, yellow, Smooth(0.32f, 0.22f, in.s));
    // On the dorsal fin the bands end between p2 = 0.35 and 0.5, and the next line turns
    // everything beyond that white, including the yellow at the rear. On the anal fin they run to
    // the tip.
    c = Mix(c, black, std::fmax(bandA, bandB) * (in.part == FishPart::Dorsal ? 1.0f - Smooth(0.35f, 0.5f, in.p2) : 1.0f));
    if (in.part == FishPart::Dorsal) c = Mix(c, white, Smooth(0.35f, 0.5f, in.p2));
    if (in.part == FishPart::Anal) c = Mix(c, yellow, Smooth(0.75f, 0.85f, in.p2) * 0.8f);
    return Out(c, in.part == FishPart::Dorsal ? 1.0f - 0.25f * Smooth(0.6f, 1.0f, in.p2) : 0.97f);
  }
  const float h = in.p2;
  Rgb c = Mix(white, Hex(0xe8e4d8), Smooth(-0.5f, 0.9f, h));
  // The falling and the rising ramp together leave a yellow zone that is full from s = 0.15 to
  // 0.2. Black follows, so the rear band stays dark where the two touch.
  c = Mix(c, yellow, Smooth(0.3f, 0.2f, in.s) * Smooth(0.05f, 0.15f, in.s));
  c = Mix(c, black, std::fmax(bandA, bandB));
  // The orange saddle on the snout.
  c = Mix(c, orange, Smooth(0.84f, 0.88f, in.s) * Smooth(0.94f, 0.9f, in.s) * Smooth(-0.1f, 0.3f, h));
  c = Mix(c, Hex(0x202020), Smooth(0.96f, 0.99f, in.s));
  return Out(Shade(c, Scales(in.s, in.y, 90)));
}

// ---------------------------------------------------------------- 1247 Copperband butterflyfish
float CopperBand(float s, float y, float& edge) {
  const float centres[4] = {0.835f, 0.64f, 0.45f, 0.25f};
  float band = 0;
  edge = 0;
  for (int i = 0; i < 4; ++i) {
    // One slant serves all four bands: at y = 0.3 each centre moves 0.018 towards the tail.
    const float c = centres[i] - 0.06f * y;
    band = std::fmax(band, Band(s, c, 0.045f, 0.006f));
    // The edge weight is wider than the band by 0.012 and includes the band itself, so callers
    // must paint it first and put the band on top to get a rim.
    edge = std::fmax(edge, Band(s, c, 0.057f, 0.006f));
  }
  return band;
}
uint32_t PaintCopperband(const FishPaintInput& in) {
  const Rgb silver = Hex(0xf2f2ee), copper = Hex(0xe8781e), black = Hex(0x121212);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0x201810), 0.6f);
  float edge = 0;
  const float band = CopperBand(in.s, in.y, edge);
  if (in.part == FishPart::Tail) {
    Rgb c = Mix(Hex(0xf0f0ea), black, Band(in.p2, 0.35f, 0.05f, 0.03f));
    // Opacity is 0.6 at the root, rises to 1.0 between p2 = 0.3 and 0.5 where the black bar lies,
    // and returns to 0.6 from p2 = 0.6 on.
    return Out(c, 0.5f + 0.4f * Smooth(0.0f, 0.3f, in.p2) * (1.0f - Smooth(0.5f, 0.6f, in.p2)) + 0.1f);
  }
  if (in.part == FishPart::Pectoral) return FinTexel(in, silver, 0.35f, silver, 1.0f, 8);
  if (in.part == FishPart::Pelvic) return FinTexel(in, copper, 0.9f, Hex(0xf8f0e0), 0.75f, 5);
  Rgb c = Mix(silver, Hex(0xdad8cc), Smooth(-0.5f, 1.0f, in.p2));
  // From here the dorsal and anal fins share the layers of the body, which lets the bands cross
  // from one to the other unbroken.
  c = Mix(c, black, edge);
  c = Mix(c, copper, band);
  if (in.part == FishPart::Dorsal || in.part == FishPart::Anal) {
    c = Mix(c, Hex(0x3a4a70), Smooth(0.78f, 0.9f, in.p2) * 0.7f);
    if (in.part == FishPart::Dorsal) {
      // The false eye-spot near the tail: a black spot in a white ring.
      const float d = std::hypot((in.s - 0.18f) * 1.0f, (in.p2 - 0.55f) * 0.18f);
      c = Mix(c, Hex(0xffffff), 1.0f - Smooth(0.03f, 0.036f, d));
      // The smaller black disc goes over the white one, leaving the ring.
      c = Mix(c, black, 1.0f - Smooth(0.022f, 0.027f, d));
    }
    return Out(c, 0.96f);
  }
  // The copper line along the snout.
  c = Mix(c, copper, Smooth(0.88f, 0.9f, in.s) * Band(in.p2, 0.1f, 0.35f, 0.2f));
  return Out(Shade(c, Scales(in.s, in.y, 90)));
}

// ---------------------------------------------------------------- 1300 Banggai cardinalfish
float CardinalBars(float s, float y) {
  // This bar passes through the eye: at y = 0.05 its centre is s = 0.883, and CardinalShape places
  // the eye at 0.875.
  const float eye = Band(s, 0.885f - 0.04f * y, 0.025f, 0.008f);
  const float front = Band(s, 0.63f - 0.08f * y, 0.04f, 0.008f);
  const float rear = Band(s, 0.3f - 0.1f * y, 0.035f, 0.01f);
  return std::fmax(eye, std::fmax(front, rear));
}
uint32_t PaintCardinal(const FishPaintInput& in) {
  const Rgb silver = Hex(0xd4d8d8), black = Hex(0x141618), pearl = Hex(0xffffff);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0xd8c060), 0.55f);
  // Pearls appear on the rear half of the body, fading out between s = 0.5 and 0.55.
  const float pearls = Spots(9u, in.s, in.y, 0.05f, 0.2f) * Smooth(0.55f, 0.5f, in.s);
  if (in.part == FishPart::Pelvic) {
    // The pelvic fins take their pearls from p1 and p2, so the pattern belongs to the fin itself.
    // The unequal factors adapt it to the fin's proportions.
    Rgb c = Mix(black, pearl, Spots(9u, in.p1 * 0.2f, in.p2 * 0.3f, 0.07f, 0.3f));
    return Out(c, 0.95f);
  }
  if (in.part == FishPart::Pectoral) return FinTexel(in, Hex(0xd8dcdc), 0.35f, silver, 1.0f, 8);
  if (in.part != FishPart::Body) {
    Rgb c = Hex(0x2a2c30);
    // CardinalShape has two dorsal fins, at s = 0.22 to 0.46 and 0.56 to 0.7. The test at 0.5
    // tells them apart and darkens the front one; it must stay in the gap if the fins are moved.
    if (in.part == FishPart::Dorsal && in.s > 0.5f) c = Hex(0x18181a);
    c = Mix(c, pearl, Spots(11u, in.s, in.y, 0.05f, 0.22f) * 0.9f);
    if (in.part == FishPart::Tail) c = Mix(Mix(Hex(0x707478), black, Smooth(0.6f, 0.8f, std::fabs(in.p1))), pearl, Spots(13u, in.s, in.y, 0.045f, 0.2f));
    return Out(c, 0.82f);
  }
  Rgb c = Mix(Hex(0xe8ecea), Hex(0xa8acaa), Smooth(-0.6f, 1.0f, in.p2));
  c = Mix(c, black, CardinalBars(in.s, in.y));
  // The pearls are suppressed where a black bar lies, so they do not break up the bars although
  // they are painted later.
  c = Mix(c, pearl, pearls * (1.0f - CardinalBars(in.s, in.y)) * 0.95f);
  return Out(Shade(c, Scales(in.s, in.y, 80)));
}

// ---------------------------------------------------------------- 3265 Royal gramma
uint32_t PaintGramma(const FishPaintInput& in) {
  const Rgb violet = Hex(0x8a2ac8), yellow = Hex(0xffc814), black = Hex(0x101010);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0x402060), 0.55f);
  // The change from yellow to violet is slanted. Its middle is at s = 0.37 on the belly (p2 = -1)
  // and at 0.53 on the back (p2 = 1), so yellow reaches further forward above.
  const float t = Smooth(0.38f, 0.52f, in.s - 0.08f * in.p2);
  Rgb c = Mix(yellow, violet, t);
  if (in.part == FishPart::Pectoral || in.part == FishPart::Pelvic) return FinTexel(in, violet, 0.85f, Hex(0xb060e0), 0.8f, 7);
  if (in.part != FishPart::Body) {
    // A dark spot on the dorsal fin, centred at s = 0.62. The factor 0.1 stands in for the fin's
    // height, as p2 counts from 0 to 1 over it; the radius of 0.03 is therefore 0.3 in p2.
    if (in.part == FishPart::Dorsal) c = Mix(c, black, 1.0f - Smooth(0.025f, 0.035f, std::hypot(in.s - 0.62f, (in.p2 - 0.5f) * 0.1f)));
    if (in.part == FishPart::Tail) c = yellow;
    return Out(Shade(c, 0.92f + 0.1f * Rays(FinAlong(in), 14)), 0.9f);
  }
  // Mixing with a darker version of the same colour shades the back without shifting yellow or
  // violet in hue.
  c = Mix(c, Shade(c, 0.8f), Smooth(0.2f, 1.0f, in.p2));
  // Two thin yellow lines across the head through the eye.
  const float lines = Band(in.p2, 0.15f + 0.8f * (in.s - 0.88f), 0.025f, 0.02f) * Smooth(0.8f, 0.85f, in.s);
  c = Mix(c, Hex(0xffe060), lines * 0.8f);
  return Out(Shade(c, Scales(in.s, in.y, 80)));
}

// ---------------------------------------------------------------- 7001 Blacktip reef shark
uint32_t PaintShark(const FishPaintInput& in) {
  const Rgb grey = Hex(0x7c8690), dark = Hex(0x5a646e), white = Hex(0xf0f0ea), black = Hex(0x0e0e10);
  if (in.part == FishPart::Eye) return Eye(in.p1, in.p2, Hex(0x303840), 0.55f);
  if (in.part == FishPart::Tail) {
    // In the upper lobe the black depends on p2 * (p1 + 0.2), which confines it to the outer tip:
    // at p1 = 1 it begins near p2 = 0.52, at p1 = 0.5 near 0.89, and below p1 = 0.42 not at all.
    // The lower lobe darkens by p2 alone.
    const float tip = in.p1 > 0 ? Smooth(0.62f, 0.72f, in.p2 * in.p1 + 0.2f * in.p2) : Smooth(0.55f, 0.68f, in.p2);
    return Out(Mix(Mix(dark, grey, 0.3f), black, tip));
  }
  if (in.part != FishPart::Body) {
    // SharkShape uses the part Fin for the small second fin on the back; its black begins lower,
    // at half height instead of 0.7.
    const float from = in.part == FishPart::Fin ? 0.5f : 0.7f;
    return Out(Mix(dark, black, Smooth(from, from + 0.1f, in.p2)));
  }
  const float h = in.p2;
  // The line between white and grey waves between h = -0.23 and -0.07, a little over two waves
  // along the body.
  const float boundary = -0.15f + 0.08f * std::sin(in.s * 14.0f);
  Rgb c = Mix(white, grey, Smooth(boundary - 0.06f, boundary + 0.06f, h));
  c = Mix(c, dark, Smooth(0.4f, 1.0f, h));
  c = Mix(c, grey, Smooth(0.93f, 0.99f, in.s) * 0.8f);  // no white beak at the snout tip
  // The pale flank stripe reaching forward from the pelvic fins.
  c = Mix(c, Hex(0xe8e8e2), Band(h, -0.05f, 0.06f, 0.05f) * Smooth(0.2f, 0.3f, in.s) * Smooth(0.55f, 0.45f, in.s) * 0.8f);
  // Fine noise takes the place of the scale pattern used by the other bodies; subtracting 0.5 lets
  // it both lighten and darken.
  return Out(Shade(c, 1.0f + 0.04f * (content::ValueNoise(3u, in.s * 30, in.y * 30) - 0.5f)));
}

// Like the other builders, this starts from a default FishShape, so a field not assigned keeps its
// default. Positions given as s must fit the markings in the matching painter.
FishShape NeonShape() {
  FishShape f;
  f.length = 4.2f;
  f.exponent = 2.0f;
  // Each profile row starts with its s, followed by the upper and lower outline and a fourth
  // value. Rows are listed from tail to head in rising s, and the lower outline is negative.
  f.profile = {{0.0f, 0.05f, -0.05f, 0.03f}, {0.2f, 0.09f, -0.09f, 0.05f}, {0.45f, 0.13f, -0.13f, 0.07f},
               {0.65f, 0.14f, -0.13f, 0.075f}, {0.82f, 0.12f, -0.1f, 0.07f}, {0.9f, 0.09f, -0.075f, 0.06f}};
  // A fin entry holds its part, a flag that is true on the back and false on the belly, the start
  // and end in s, five values along the fin and one last number. The part decides which branch of
  // the painter colours it.
  f.fins = {{FishPart::Dorsal, true, 0.44f, 0.6f, {0.05f, 0.1f, 0.13f, 0.12f, 0.03f}, 0.5f},
            {FishPart::Fin, true, 0.12f, 0.18f, {0.01f, 0.035f, 0.045f, 0.03f, 0.005f}, 0.3f},
            {FishPart::Anal, false, 0.2f, 0.46f, {0.03f, 0.06f, 0.08f, 0.09f, 0.04f}, 0.4f}};
  f.tail = TailKind::Forked;
  f.tailLength = 0.33f;
  f.tailHeight = 0.36f;
  f.pectoralS = 0.74f, f.pectoralY = -0.05f, f.pectoralLength = 0.1f, f.pectoralHeight = 0.05f;
  f.pelvicS = 0.55f, f.pelvicLength = 0.07f, f.pelvicWidth = 0.04f;
  f.eyeS = 0.89f, f.eyeY = 0.02f, f.eyeRadius = 0.05f;
  f.gillS = 0.8f, f.gillY = -0.02f;
  f.mouthY = 0.0f;
  f.mouthGape = 0.02f;
  return f;
}

FishShape ClownShape() {
  FishShape f;
  f.length = 7.0f;
  f.exponent = 2.1f;
  f.profile = {{0.0f, 0.08f, -0.08f, 0.05f}, {0.2f, 0.2f, -0.19f, 0.09f}, {0.45f, 0.28f, -0.26f, 0.12f},
               {0.65f, 0.28f, -0.25f, 0.12f}, {0.82f, 0.22f, -0.19f, 0.1f}, {0.91f, 0.15f, -0.13f, 0.08f}};
  // Two overlapping entries (s = 0.2 to 0.5 and 0.48 to 0.8) form the dorsal fin. Both are marked
  // Dorsal, so the painter runs the stripes across them as if they were one.
  f.fins = {{FishPart::Dorsal, true, 0.2f, 0.5f, {0.06f, 0.15f, 0.17f, 0.14f, 0.09f}, 0.3f},
            {FishPart::Dorsal, true, 0.48f, 0.8f, {0.1f, 0.11f, 0.12f, 0.1f, 0.03f}, 0.3f},
            {FishPart::Anal, false, 0.17f, 0.42f, {0.06f, 0.14f, 0.16f, 0.12f, 0.04f}, 0.3f}};
  f.tail = TailKind::Rounded;
  f.tailLength = 0.3f;
  f.tailHeight = 0.46f;
  f.pectoralS = 0.7f, f.pectoralY = -0.07f, f.pectoralLength = 0.16f, f.pectoralHeight = 0.11f;
  f.pelvicS = 0.62f, f.pelvicLength = 0.13f, f.pelvicWidth = 0.06f;
  f.eyeS = 0.875f, f.eyeY = 0.06f, f.eyeRadius = 0.055f;
  f.gillS = 0.78f, f.gillY = -0.04f;
  f.mouthY = -0.01f;
  f.mouthGape = 0.03f;
  return f;
}

// Shared by the blue and the yellow tang. depth scales the outline and the tail height, fins
// scales the height of the dorsal and anal fins.
FishShape TangShape(float length, float depth, float fins) {
  FishShape f;
  f.length = length;
  f.exponent = 1.8f;
  const float d = depth;
  // The first row and the fourth column are not multiplied by d, so a deeper fish keeps the same
  // tail root and does not change in its last value.
  f.profile = {{0.0f, 0.06f, -0.06f, 0.03f},         {0.15f, 0.2f * d, -0.19f * d, 0.05f},
               {0.4f, 0.33f * d, -0.31f * d, 0.08f}, {0.6f, 0.34f * d, -0.31f * d, 0.085f},
               {0.76f, 0.28f * d, -0.24f * d, 0.075f}, {0.86f, 0.2f * d, -0.16f * d, 0.06f},
               {0.93f, 0.11f * d, -0.08f * d, 0.045f}, {0.975f, 0.05f * d, -0.03f * d, 0.025f}};
  // The last height is left unscaled, so the front end of the fin stays low whatever the factor.
  // With 1.7, as for the yellow tang, the second value grows from 0.11 to 0.187.
  f.fins = {{FishPart::Dorsal, true, 0.12f, 0.8f, {0.05f * fins, 0.11f * fins, 0.1f * fins, 0.08f * fins, 0.03f}, 0.25f},
            {FishPart::Anal, false, 0.12f, 0.55f, {0.05f * fins, 0.1f * fins, 0.1f * fins, 0.07f * fins, 0.02f}, 0.25f}};
  f.tail = TailKind::Lunate;
  f.tailLength = 0.26f;
  f.tailHeight = 0.5f * d;
  f.pectoralS = 0.7f, f.pectoralY = -0.02f, f.pectoralLength = 0.16f, f.pectoralHeight = 0.08f;
  f.pelvicS = 0.66f, f.pelvicLength = 0.12f, f.pelvicWidth = 0.05f;
  f.eyeS = 0.86f, f.eyeY = 0.07f, f.eyeRadius = 0.045f;
  f.gillS = 0.78f, f.gillY = 0.0f;
  f.mouthY = -0.02f;
  f.mouthGape = 0.025f;
  return f;
}

FishShape AngelShape() {
  FishShape f;
  f.length = 11.0f;
  f.exponent = 1.7f;
  f.profile = {{0.0f, 0.07f, -0.07f, 0.03f}, {0.2f, 0.28f, -0.28f, 0.045f}, {0.45f, 0.41f, -0.41f, 0.06f},
               {0.65f, 0.37f, -0.37f, 0.06f}, {0.82f, 0.22f, -0.2f, 0.05f}, {0.91f, 0.13f, -0.11f, 0.04f}};
  // The fins rise higher than the body: up to 0.58 and 0.62, against an outline of 0.41. AngelBars
  // therefore has to work far outside the body's own range of y.
  f.fins = {{FishPart::Dorsal, true, 0.26f, 0.7f, {0.26f, 0.58f, 0.46f, 0.24f, 0.04f}, 0.5f},
            {FishPart::Anal, false, 0.24f, 0.62f, {0.26f, 0.62f, 0.5f, 0.26f, 0.04f}, 0.5f}};
  f.tail = TailKind::Streamers;
  f.tailLength = 0.32f;
  f.tailHeight = 0.55f;
  f.pectoralS = 0.72f, f.pectoralY = 0.0f, f.pectoralLength = 0.12f, f.pectoralHeight = 0.06f;
  f.pelvicS = 0.72f, f.pelvicLength = 0.6f, f.pelvicWidth = 0.025f;
  f.eyeS = 0.87f, f.eyeY = 0.06f, f.eyeRadius = 0.05f;
  f.gillS = 0.78f, f.gillY = 0.0f;
  f.mouthY = 0.0f;
  f.mouthGape = 0.025f;
  return f;
}

FishShape GoldfishShape() {
  FishShape f;
  f.length = 9.0f;
  f.exponent = 2.2f;
  f.profile = {{0.0f, 0.08f, -0.08f, 0.06f}, {0.2f, 0.21f, -0.2f, 0.14f}, {0.45f, 0.33f, -0.33f, 0.22f},
               {0.65f, 0.34f, -0.31f, 0.22f}, {0.82f, 0.26f, -0.21f, 0.18f}, {0.91f, 0.18f, -0.13f, 0.14f}};
  f.fins = {{FishPart::Dorsal, true, 0.42f, 0.78f, {0.18f, 0.32f, 0.3f, 0.25f, 0.06f}, 0.5f},
            {FishPart::Anal, false, 0.2f, 0.38f, {0.12f, 0.22f, 0.22f, 0.15f, 0.03f}, 0.6f}};
  f.tail = TailKind::Veil;
  // A tail of 0.9 is by far the longest here; the falling opacity in PaintGoldfish is spread over
  // this length.
  f.tailLength = 0.9f;
  f.tailHeight = 0.85f;
  f.pectoralS = 0.72f, f.pectoralY = -0.12f, f.pectoralLength = 0.2f, f.pectoralHeight = 0.12f;
  f.pelvicS = 0.56f, f.pelvicLength = 0.22f, f.pelvicWidth = 0.08f;
  f.eyeS = 0.86f, f.eyeY = 0.06f, f.eyeRadius = 0.065f;
  f.gillS = 0.76f, f.gillY = -0.03f;
  f.mouthY = 0.0f;
  f.mouthGape = 0.035f;
  return f;
}

FishShape DiscusShape() {
  FishShape f;
  f.length = 10.0f;
  f.exponent = 1.8f;
  // The outline reaches 0.44 both above and below at s = 0.5, which makes the body nearly as tall
  // as it is long.
  f.profile = {{0.0f, 0.06f, -0.06f, 0.03f}, {0.1f, 0.24f, -0.24f, 0.05f}, {0.3f, 0.4f, -0.4f, 0.07f},
               {0.5f, 0.44f, -0.44f, 0.08f}, {0.7f, 0.39f, -0.38f, 0.075f}, {0.85f, 0.25f, -0.22f, 0.06f}};
  f.fins = {{FishPart::Dorsal, true, 0.06f, 0.82f, {0.05f, 0.12f, 0.1f, 0.07f, 0.02f}, 0.35f},
            {FishPart::Anal, false, 0.06f, 0.72f, {0.05f, 0.11f, 0.1f, 0.07f, 0.02f}, 0.35f}};
  f.tail = TailKind::Rounded;
  f.tailLength = 0.16f;
  f.tailHeight = 0.3f;
  f.pectoralS = 0.72f, f.pectoralY = -0.02f, f.pectoralLength = 0.13f, f.pectoralHeight = 0.07f;
  f.pelvicS = 0.7f, f.pelvicLength = 0.16f, f.pelvicWidth = 0.03f;
  f.eyeS = 0.88f, f.eyeY = 0.08f, f.eyeRadius = 0.05f;
  f.gillS = 0.8f, f.gillY = 0.0f;
  f.mouthY = -0.02f;
  f.mouthGape = 0.025f;
  return f;
}

FishShape PufferShape() {
  FishShape f;
  f.length = 8.0f;
  f.exponent = 2.0f;
  // The fourth value climbs to 0.31, close to the outline height of 0.35, where the flat-bodied
  // fish stay below 0.1.
  f.profile = {{0.0f, 0.08f, -0.07f, 0.06f}, {0.2f, 0.2f, -0.2f, 0.18f}, {0.45f, 0.33f, -0.33f, 0.3f},
               {0.65f, 0.35f, -0.33f, 0.31f}, {0.82f, 0.31f, -0.27f, 0.28f}, {0.92f, 0.24f, -0.18f, 0.22f}};
  f.fins = {{FishPart::Dorsal, true, 0.1f, 0.22f, {0.04f, 0.12f, 0.13f, 0.09f, 0.02f}, 0.4f},
            {FishPart::Anal, false, 0.1f, 0.2f, {0.04f, 0.1f, 0.11f, 0.08f, 0.02f}, 0.4f}};
  f.tail = TailKind::Rounded;
  f.tailLength = 0.22f;
  f.tailHeight = 0.3f;
  f.pectoralS = 0.72f, f.pectoralY = 0.0f, f.pectoralLength = 0.1f, f.pectoralHeight = 0.09f;
  f.pelvicS = 0.55f, f.pelvicLength = 0.05f, f.pelvicWidth = 0.04f;
  f.eyeS = 0.85f, f.eyeY = 0.15f, f.eyeRadius = 0.075f;
  f.gillS = 0.74f, f.gillY = -0.02f;
  f.mouthY = -0.03f;
  f.mouthGape = 0.04f;
  return f;
}

FishShape IdolShape() {
  FishShape f;
  f.length = 10.0f;
  f.exponent = 1.7f;
  // The outline drops sharply from 0.35 at s = 0.72 to 0.065 at 0.9, forming the thin snout. This
  // is why the eye sits as far back as 0.78.
  f.profile = {{0.0f, 0.05f, -0.05f, 0.03f},   {0.15f, 0.22f, -0.2f, 0.05f}, {0.35f, 0.42f, -0.37f, 0.07f},
               {0.55f, 0.45f, -0.38f, 0.08f},  {0.72f, 0.35f, -0.27f, 0.07f}, {0.82f, 0.16f, -0.1f, 0.05f},
               {0.9f, 0.065f, -0.035f, 0.035f}, {0.95f, 0.045f, -0.025f, 0.025f}};
  f.fins = {{FishPart::Dorsal, true, 0.36f, 0.68f, {0.5f, 1.0f, 0.6f, 0.22f, 0.05f}, 0.6f},
            {FishPart::Anal, false, 0.2f, 0.52f, {0.1f, 0.34f, 0.32f, 0.2f, 0.03f}, 0.6f}};
  f.tail = TailKind::Lunate;
  f.tailLength = 0.22f;
  f.tailHeight = 0.42f;
  f.pectoralS = 0.66f, f.pectoralY = -0.05f, f.pectoralLength = 0.12f, f.pectoralHeight = 0.06f;
  f.pelvicS = 0.62f, f.pelvicLength = 0.14f, f.pelvicWidth = 0.04f;
  f.eyeS = 0.78f, f.eyeY = 0.1f, f.eyeRadius = 0.045f;
  f.gillS = 0.7f, f.gillY = 0.0f;
  f.mouthY = 0.0f;
  f.mouthGape = 0.015f;
  return f;
}

FishShape CopperbandShape() {
  FishShape f;
  f.length = 9.0f;
  f.exponent = 1.8f;
  // The last two rows form a long, narrow snout, and the copper line in PaintCopperband starts on
  // it at s = 0.88.
  f.profile = {{0.0f, 0.05f, -0.05f, 0.03f},   {0.15f, 0.22f, -0.2f, 0.05f},  {0.35f, 0.34f, -0.31f, 0.07f},
               {0.55f, 0.35f, -0.31f, 0.075f}, {0.7f, 0.27f, -0.21f, 0.065f}, {0.79f, 0.12f, -0.07f, 0.04f},
               {0.84f, 0.045f, -0.025f, 0.025f}, {0.95f, 0.03f, -0.02f, 0.018f}};
  f.fins = {{FishPart::Dorsal, true, 0.12f, 0.7f, {0.12f, 0.22f, 0.17f, 0.12f, 0.04f}, 0.3f},
            {FishPart::Anal, false, 0.12f, 0.5f, {0.1f, 0.2f, 0.17f, 0.1f, 0.03f}, 0.3f}};
  f.tail = TailKind::Truncate;
  f.tailLength = 0.2f;
  f.tailHeight = 0.36f;
  f.pectoralS = 0.64f, f.pectoralY = -0.05f, f.pectoralLength = 0.12f, f.pectoralHeight = 0.06f;
  f.pelvicS = 0.6f, f.pelvicLength = 0.13f, f.pelvicWidth = 0.04f;
  f.eyeS = 0.76f, f.eyeY = 0.07f, f.eyeRadius = 0.04f;
  f.gillS = 0.68f, f.gillY = 0.0f;
  f.mouthY = 0.0f;
  f.mouthGape = 0.012f;
  return f;
}

FishShape CardinalShape() {
  FishShape f;
  f.length = 6.0f;
  f.exponent = 1.9f;
  f.profile = {{0.0f, 0.07f, -0.07f, 0.03f}, {0.2f, 0.17f, -0.17f, 0.06f}, {0.45f, 0.25f, -0.25f, 0.08f},
               {0.65f, 0.25f, -0.24f, 0.08f}, {0.82f, 0.19f, -0.16f, 0.07f}, {0.91f, 0.13f, -0.1f, 0.055f}};
  f.fins = {{FishPart::Dorsal, true, 0.56f, 0.7f, {0.06f, 0.2f, 0.34f, 0.3f, 0.05f}, 0.45f},
            {FishPart::Dorsal, true, 0.22f, 0.46f, {0.08f, 0.25f, 0.38f, 0.3f, 0.04f}, 0.5f},
            {FishPart::Anal, false, 0.2f, 0.42f, {0.08f, 0.22f, 0.33f, 0.26f, 0.04f}, 0.5f}};
  f.tail = TailKind::Forked;
  f.tailLength = 0.42f;
  f.tailHeight = 0.55f;
  f.pectoralS = 0.72f, f.pectoralY = -0.02f, f.pectoralLength = 0.12f, f.pectoralHeight = 0.07f;
  f.pelvicS = 0.64f, f.pelvicLength = 0.26f, f.pelvicWidth = 0.05f;
  f.eyeS = 0.875f, f.eyeY = 0.05f, f.eyeRadius = 0.06f;
  f.gillS = 0.79f, f.gillY = -0.02f;
  f.mouthY = -0.01f;
  f.mouthGape = 0.03f;
  return f;
}

FishShape GrammaShape() {
  FishShape f;
  f.length = 5.0f;
  f.exponent = 2.0f;
  f.profile = {{0.0f, 0.06f, -0.06f, 0.03f}, {0.2f, 0.14f, -0.14f, 0.05f}, {0.45f, 0.2f, -0.2f, 0.065f},
               {0.65f, 0.2f, -0.19f, 0.065f}, {0.82f, 0.15f, -0.13f, 0.06f}, {0.91f, 0.1f, -0.08f, 0.05f}};
  // The dorsal fin must cover s = 0.62, since PaintGramma places its dark spot there.
  f.fins = {{FishPart::Dorsal, true, 0.14f, 0.76f, {0.07f, 0.13f, 0.11f, 0.09f, 0.04f}, 0.3f},
            {FishPart::Anal, false, 0.14f, 0.42f, {0.06f, 0.12f, 0.12f, 0.08f, 0.03f}, 0.3f}};
  f.tail = TailKind::Lunate;
  f.tailLength = 0.28f;
  f.tailHeight = 0.36f;
  f.pectoralS = 0.72f, f.pectoralY = -0.03f, f.pectoralLength = 0.12f, f.pectoralHeight = 0.06f;
  f.pelvicS = 0.66f, f.pelvicLength = 0.16f, f.pelvicWidth = 0.04f;
  f.eyeS = 0.885f, f.eyeY = 0.035f, f.eyeRadius = 0.05f;
  f.gillS = 0.8f, f.gillY = -0.02f;
  f.mouthY = 0.0f;
  f.mouthGape = 0.025f;
  return f;
}

FishShape SharkShape() {
  FishShape f;
  f.length = 28.0f;
  f.exponent = 2.1f;
  f.profile = {{0.0f, 0.03f, -0.03f, 0.03f}, {0.15f, 0.06f, -0.055f, 0.05f}, {0.4f, 0.1f, -0.085f, 0.085f},
               {0.6f, 0.11f, -0.085f, 0.09f}, {0.8f, 0.08f, -0.065f, 0.075f}, {0.88f, 0.055f, -0.04f, 0.06f}};
  f.fins = {{FishPart::Dorsal, true, 0.44f, 0.6f, {0.02f, 0.1f, 0.16f, 0.14f, 0.04f}, 0.7f},
            {FishPart::Fin, true, 0.13f, 0.18f, {0.01f, 0.03f, 0.04f, 0.035f, 0.01f}, 0.6f},
            {FishPart::Anal, false, 0.12f, 0.17f, {0.01f, 0.03f, 0.04f, 0.035f, 0.01f}, 0.6f}};
  f.tail = TailKind::Shark;
  f.tailLength = 0.3f;
  f.tailHeight = 0.3f;
  f.pectoralS = 0.66f, f.pectoralY = -0.06f, f.pectoralLength = 0.17f, f.pectoralHeight = 0.06f;
  // Set for the shark alone; the other shapes keep the default.
  f.pectoralFlat = true;
  f.pelvicS = 0.3f, f.pelvicLength = 0.07f, f.pelvicWidth = 0.05f;
  f.eyeS = 0.9f, f.eyeY = 0.015f, f.eyeRadius = 0.012f;
  f.gillS = 0.8f, f.gillY = -0.01f;
  f.mouthY = -0.03f;
  f.mouthGape = 0.015f;
  return f;
}

std::vector<FishSpecies> MakeSpecies() {
  std::vector<FishSpecies> list;
  // number, group, name, shape, painter, {count, cruise, frequency, amplitude, height, spacing, strength}
  list.push_back({1011, 1, "Neon tetra", NeonShape(), PaintNeon, {7, 0.6f, 0.9f, 0.5f, 1.0f, 0.3f, 0.8f}});
  list.push_back({1021, 3, "Clownfish", ClownShape(), PaintClown, {2, 0.3f, 0.65f, 0.55f, 0.45f, 0.0f, 0.0f}});
  list.push_back({1043, 4, "Blue tang", TangShape(10.0f, 1.0f, 1.0f), PaintBlueTang, {2, 0.45f, 0.45f, 0.55f, 1.0f, 0.0f, 0.0f}});
  list.push_back({1052, 2, "Angelfish", AngelShape(), PaintAngel, {2, 0.25f, 0.3f, 0.4f, 1.0f, 0.0f, 0.0f}});
  list.push_back({1057, 1, "Veiltail goldfish", GoldfishShape(), PaintGoldfish, {2, 0.25f, 0.5f, 0.8f, 1.0f, 0.0f, 0.0f}});
  list.push_back({1058, 2, "Discus", DiscusShape(), PaintDiscus, {2, 0.25f, 0.35f, 0.4f, 1.0f, 0.5f, 0.2f}});
  list.push_back({1108, 5, "Pufferfish", PufferShape(), PaintPuffer, {1, 0.2f, 0.5f, 0.4f, 0.4f, 0.0f, 0.0f}});
  list.push_back({1120, 4, "Yellow tang", TangShape(9.0f, 1.0f, 1.7f), PaintYellowTang, {3, 0.45f, 0.45f, 0.55f, 1.0f, 0.0f, 0.0f}});
  list.push_back({1151, 4, "Moorish idol", IdolShape(), PaintIdol, {2, 0.4f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f}});
  list.push_back({1247, 3, "Copperband butterflyfish", CopperbandShape(), PaintCopperband, {2, 0.25f, 0.4f, 0.45f, 0.8f, 0.0f, 0.0f}});
  list.push_back({1300, 3, "Banggai cardinalfish", CardinalShape(), PaintCardinal, {3, 0.2f, 0.35f, 0.4f, 0.7f, 0.2f, 0.3f}});
  list.push_back({3265, 3, "Royal gramma", GrammaShape(), PaintGramma, {2, 0.5f, 0.8f, 0.5f, 0.6f, 0.0f, 0.0f}});
  list.push_back({7001, 7, "Blacktip reef shark", SharkShape(), PaintShark, {1, 0.35f, 0.25f, 0.5f, 1.0f, 0.0f, 0.0f}});
  return list;
}

}  // namespace

const std::vector<FishSpecies>& ShippedSpecies() {
  // The list is built on the first call, and C++ guarantees that this happens once even if several
  // threads arrive together. Later calls return the same constant vector, so references and
  // pointers to its entries stay valid until the program shuts down.
  static const std::vector<FishSpecies> species = MakeSpecies();
  return species;
}
