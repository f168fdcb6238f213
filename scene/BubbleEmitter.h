#pragma once
// Where the bubble stream stands: the emitter near the tank floor, the height at which bubbles end, and
// the column the fish world pushes fish with.
#include "scene/TankCamera.h"
#include "scene/TankSet.h"
#include "settings/AppSettings.h"
#include "sim/Vec3.h"

struct SBubbleEmitter {
  float spread = 0.0f;  // full view width at the emitter's depth (curtain spawns spread over it)
  float top = 0.0f;     // bubbles that reach this height are spawned anew
  float ex = 0.0f, ey = 0.0f, ez = 0.0f;
};

// What the fish world gets (its SetBubbleColumn): x and z of the column, the flow in y
// (power x amount x 0.0001, negative when the bubbles fall), and whether it is a curtain (then only the
// depth counts).
struct SBubbleColumn {
  Vec3 point;
  bool curtain = false;
};

// PlaceEmitter's maths. Clamps the location byte to at most 100 (it is stored that way). The emitter
// stands at the tank's bubble source (TankSet 2 and 3); across the view it sits at (location - 50) % of
// the view width, or in the middle for the curtain.
SBubbleEmitter PlaceEmitter(AppSettings& settings, const STankCamera& camera, const STankSet& tank);
SBubbleColumn BubbleColumnFor(const AppSettings& settings, const SBubbleEmitter& emitter);

// The bubble settings as the keys and the settings dialog change them: each value is clamped to 0-100
// and stored. The caller then places the emitter (and re-aims the water after a location change, applies
// the target count after an amount change).
void SetBubbleLocation(AppSettings& settings, int location);
// Left and Right: location -1 / +1; nothing with the curtain on. Returns whether it moved.
bool MoveBubbleLocation(AppSettings& settings, int delta);
void SetBubbleAmount(AppSettings& settings, int amount);
void SetBubblePower(AppSettings& settings, int power);
