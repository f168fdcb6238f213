/*
 * Keeps the live bubbles packed in the first m_active slots of a fixed array and computes each
 * height from start point, speed and age. ApplyAmount sets the target: a lower one cuts the tail
 * at once, a higher one is reached by Step a few spawns at a time. Spawn reads the emitter copy,
 * so SetEmitter belongs before the first fill. WriteBubbleVertices then turns the bubbles into
 * quads.
 */
#include "scene/BubbleSystem.h"

#include <algorithm>

#include "platform/Random.h"

void CBubbleSystem::ApplyAmount(int amount)
{
  amount = std::clamp(amount, 0, 100);
  // Truncates: amount 33 gives 422.4, so 422 bubbles.
  m_target = int(double(amount) * BUBBLE_CAPACITY * 0.01);
  m_target = std::clamp(m_target, 0, BUBBLE_CAPACITY);
  if (m_target < m_active)
    m_active = m_target;
}

void CBubbleSystem::Spawn(SBubble& b, const AppSettings& settings) const
{
  const SBubbleEmitter& e = m_emitter;
  b.x0 = e.ex;
  b.y0 = e.ey;
  b.z0 = e.ez;
  b.w = 0.0f;
  if (settings.bubblesRise) {
    if (RandUnit() > 0.6f) {
      b.s = RandUnit() * 0.15f + 0.05f;
    } else {
      b.s = (RandUnit() + 1.0f) * 0.2f;
      if (RandUnit() > 0.7f)
        b.w = RandUnit() * 0.15f + 0.05f;
    }
    if (b.w != 0.0f) {
      // Added once per step without dt, unlike the speeds below, which are multiplied by the age.
      b.vx = b.vz = (RandUnit() + 1.0f) * 0.2f;
      b.vy = float(int(RandUnit() * 20.0f + 30.0f));
    } else {
      // Named draws fix their order; inside one expression C++ leaves it open and a seeded run
      // could differ.
      const float r1 = RandUnit(), r2 = RandUnit(), r3 = RandUnit(), r4 = RandUnit();
      b.vx = (r1 - r2) * 1.5f;
      b.vz = (r3 - r4) * 1.5f;
      b.vy = b.s >= 0.2f ? b.s * 55.0f : b.s * 70.0f;
    }
  } else {
    b.s = RandUnit() * 0.25f + 0.05f;
    const float a = 2.0f - b.s * 3.3333333f;  // small bubbles scatter more
    const float r1 = RandUnit(), r2 = RandUnit(), r3 = RandUnit(), r4 = RandUnit();
    b.vx = (r1 - r2) * a;
    b.vz = a * (r3 - r4);
    // Example: size 0.3 makes a about 1, so amount 50 gives vy = -13; with the 4 t² lift in Step
    // the bubble is back at its start height after 3.25 s.
    b.vy = -(a * (float(settings.bubbleAmount) * 0.1f + 8.0f));
    // Just below the top, otherwise the next Step would respawn the bubble before it moved.
    b.y0 = e.top - 0.1f;
  }
  if (settings.bubbleCurtain) {
    const float r1 = RandUnit(), r2 = RandUnit();
    // Centred on x = 0, not on the emitter's x.
    b.x0 = (r1 - r2) * e.spread;
  } else if (b.w == 0.0f) {
    b.x0 += RandUnit() * 1.5f;
    b.z0 += RandUnit() * 1.5f;
  }
  b.t = 0.0f;
  b.x = b.x0;
  b.y = b.y0;
  b.z = b.z0;
}

void CBubbleSystem::FillOnFirstRestore(const AppSettings& settings)
{
  if (m_filled)
    return;
  m_filled = true;
  ApplyAmount(settings.bubbleAmount);
  m_active = m_target;
  for (int i = 0; i < m_active; ++i) {
    Spawn(m_bubbles[i], settings);
    m_bubbles[i].t = RandUnit() * BUBBLE_FIRST_AGE;
  }
  // Spawn leaves the bubbles at their start; this step of zero length moves them to where their
  // random ages put them.
  Step(0.0f, settings);
}

void CBubbleSystem::Step(float frameTime, const AppSettings& settings)
{
  const float dt = std::clamp(frameTime, 0.0f, BUBBLE_MAX_STEP);
  for (int i = 0; i < m_active; ++i) {
    SBubble& b = m_bubbles[i];
    b.t += dt;
    // Tests the height left by the previous step, so a bubble can stand above the top for one
    // step.
    if (b.y >= m_emitter.top) {
      Spawn(b, settings);
      continue;
    }
    // Rising bubbles barely slow; falling ones are pushed down, slow down and float back up.
    const float k = b.vy > 0.0f ? -0.0001f : 4.0f;
    b.y = b.vy * b.t + b.y0 + b.t * b.t * k;
    if (b.w != 0.0f) {
      b.w -= dt;
      b.x += b.vx;
      b.z += b.vz;
      if (b.w <= 0.0f) {
        // A fresh nonzero time keeps the bubble wobbling; w = 0 would switch it to the smooth
        // path.
        b.w = RandUnit() * 0.15f + 0.05f;
        b.vx = -b.vx;
        b.vz = -b.vz;
      }
    } else {
      b.x = b.x0 + b.t * b.vx;
      b.z = b.z0 + b.t * b.vz;
    }
  }
  if (m_active < m_target) {
    // Amount 50 adds up to 3 per step, never past the target.
    const int add = std::min(int(double(settings.bubbleAmount) * 0.04 + 1.0), m_target - m_active);
    for (int n = 0; n < add; ++n)
      Spawn(m_bubbles[m_active++], settings);
  }
}

void BubbleCornerTexCoord(int corner, float* u, float* v)
{
  // Corner order: (left, bottom), (left, top), (right, bottom), (right, bottom), (left, top), (right, top).
  static const float kU[BUBBLE_VERTICES] = {0, 0, 1, 1, 0, 1};
  // Must stay in step with the corner order of xs and ys in WriteBubbleVertices.
  static const float kV[BUBBLE_VERTICES] = {1, 0, 1, 1, 0, 0};
  *u = kU[corner];
  *v = kV[corner];
}

void WriteBubbleVertices(const SBubble* bubbles, size_t count, SBubbleVertex* out)
{
  for (size_t i = 0; i < count; ++i) {
    const SBubble& b = bubbles[i];
    const float left = b.x - b.s, right = b.x + b.s;
    // One draw serves both top corners, which keeps the upper edge level.
    const float bottom = b.y - b.s, top = b.y + RandUnit() * b.s;
    const float xs[BUBBLE_VERTICES] = {left, left, right, right, left, right};
    const float ys[BUBBLE_VERTICES] = {bottom, top, bottom, bottom, top, top};
    for (int c = 0; c < BUBBLE_VERTICES; ++c) {
      SBubbleVertex& v = out[i * BUBBLE_VERTICES + c];
      v.x = xs[c];
      v.y = ys[c];
      v.z = b.z;
      v.color = 0xFFFFFFFFu;
      BubbleCornerTexCoord(c, &v.u, &v.v);
    }
  }
}
