/*
 * Turns the bubble settings, camera and tank into the emitter's position, and the emitter into the
 * column that pushes the fish. The setters clamp to 0-100 before storing a byte.
 */
#include "scene/BubbleEmitter.h"

#include <algorithm>

namespace {
uint8_t Percent(int v) { return uint8_t(std::clamp(v, 0, 100)); }
}  // namespace

SBubbleEmitter PlaceEmitter(AppSettings& settings, const STankCamera& camera, const STankSet& tank)
{
  SBubbleEmitter e;
  e.ez = tank[TANKSET_BUBBLE_Z];
  e.ey = tank[TANKSET_BUBBLE_Y];
  const float d = e.ez - camera.eye.z;
  const float w = camera.VisibleWidth(d);
  const float h = camera.VisibleHeight(d);
  e.top = h + camera.Raise();
  if (settings.bubbleLocation > 100)
    settings.bubbleLocation = 100;
  // Location 75 in a view 40 wide gives (75 - 50) x 40 x 0.01 = 10, right of the middle.
  e.ex = settings.bubbleCurtain ? 0.0f : (float(settings.bubbleLocation) - 50.0f) * w * 0.01f;
  e.spread = w;
  return e;
}

SBubbleColumn BubbleColumnFor(const AppSettings& settings, const SBubbleEmitter& emitter)
{
  // Power 100 and amount 50 give a flow of 0.5, or -0.5 when bubbles fall.
  float flow = float(settings.bubblePower) * float(settings.bubbleAmount) * 0.0001f;
  if (!settings.bubblesRise)
    flow = -flow;
  return {{emitter.ex, flow, emitter.ez}, settings.bubbleCurtain != 0};
}

void SetBubbleLocation(AppSettings& settings, int location) { settings.bubbleLocation = Percent(location); }

bool MoveBubbleLocation(AppSettings& settings, int delta)
{
  if (settings.bubbleCurtain)
    return false;
  const uint8_t before = settings.bubbleLocation;
  // The sum is formed as int, so -1 at location 0 clamps to 0 and reports no move instead of
  // wrapping to 255.
  SetBubbleLocation(settings, int(settings.bubbleLocation) + delta);
  return settings.bubbleLocation != before;
}

void SetBubbleAmount(AppSettings& settings, int amount) { settings.bubbleAmount = Percent(amount); }
void SetBubblePower(AppSettings& settings, int power) { settings.bubblePower = Percent(power); }
