#pragma once
// The life of up to 1280 bubbles: spawning at the emitter with random constants, the per-frame step,
// the target count that follows the amount setting, and the quads they are drawn with. Fixed storage,
// nothing is allocated per frame. Every random number is a fresh RandUnit() draw, in the order the
// comments give, so a seeded run repeats exactly.
#include <cstddef>
#include <cstdint>

#include "scene/BubbleEmitter.h"
#include "settings/AppSettings.h"

constexpr int BUBBLE_CAPACITY = 1280;
constexpr float BUBBLE_MAX_STEP = 0.03f;  // seconds; longer frames advance the bubbles by this much
constexpr float BUBBLE_FIRST_AGE = 3.5f;  // the first fill spreads ages over 0..3.5 s

struct SBubble {
  float x, y, z;     // position
  float x0, y0, z0;  // start position
  float vx, vy, vz;  // velocity (a wobbling bubble moves vx, vz per frame)
  float t;           // age
  float s;           // size (half width of the quad)
  float w;           // wobble timer; 0 = a smooth path
  float spare;
};
static_assert(sizeof(SBubble) == 13 * 4);

// One corner of a bubble quad: position, diffuse colour, one texture pair (24 bytes).
struct SBubbleVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(SBubbleVertex) == 24);
constexpr uint32_t BUBBLE_VERTEX_FVF = 0x142;  // XYZ | DIFFUSE | TEX1
constexpr int BUBBLE_VERTICES = 6;             // two triangles per bubble

class CBubbleSystem {
 public:
  // The emitter the bubbles spawn at and end below (copied; call again after every PlaceEmitter).
  void SetEmitter(const SBubbleEmitter& emitter) { m_emitter = emitter; }
  const SBubbleEmitter& Emitter() const { return m_emitter; }

  // target = trunc(amount x 1280 x 0.01); fewer active bubbles than that are cut at once.
  void ApplyAmount(int amount);
  // The first restore after creation: the stream is full at once, each bubble of a random age, then
  // one step. Later calls do nothing.
  void FillOnFirstRestore(const AppSettings& settings);
  // One frame: age, respawn at the top, move; then up to trunc(amount x 0.04 + 1) new bubbles while
  // fewer than the target are active. dt is clamped to 0..BUBBLE_MAX_STEP.
  void Step(float frameTime, const AppSettings& settings);
  // A bubble starts anew at the emitter, by the rules for rising, falling and the curtain.
  void Spawn(SBubble& b, const AppSettings& settings) const;

  int Active() const { return m_active; }
  int Target() const { return m_target; }
  const SBubble& Bubble(int i) const { return m_bubbles[i]; }
  SBubble& Bubble(int i) { return m_bubbles[i]; }
  const SBubble* Bubbles() const { return m_bubbles; }

 private:
  SBubble m_bubbles[BUBBLE_CAPACITY] = {};
  int m_active = 0;
  int m_target = 0;
  bool m_filled = false;
  SBubbleEmitter m_emitter;
};

// The texture corner of each of a quad's six vertices: (0, 1) bottom-left, (0, 0) top-left,
// (1, 1) bottom-right, (1, 0) top-right.
void BubbleCornerTexCoord(int corner, float* u, float* v);
// Writes 6 vertices per bubble into `out` (room for count x 6): a quad in the plane z = bubble z from
// x - s to x + s and y - s to y + r x s, with r a fresh draw per bubble (the bubble shimmers in height);
// corners (left, bottom), (left, top), (right, bottom), (right, bottom), (left, top), (right, top);
// opaque white.
void WriteBubbleVertices(const SBubble* bubbles, size_t count, SBubbleVertex* out);
