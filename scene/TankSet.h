#pragma once
// "TankSet": 14 little-endian floats (56 bytes) that place a tank's camera planes, bubble source, light,
// fish box and background split. A tank without the member gets 14 zeros.
#include <cstddef>
#include <cstdint>

#include "sim/Vec3.h"

constexpr size_t TANK_SET_COUNT = 14;
constexpr size_t TANK_SET_BYTES = TANK_SET_COUNT * 4;

enum ETankSetIndex : int {
  TANKSET_NEAR = 0,          // added to the camera distance
  TANKSET_FAR = 1,           // added to the camera distance
  TANKSET_BUBBLE_Y = 2,      // bubble source height (emitter y)
  TANKSET_BUBBLE_Z = 3,      // bubble source depth (emitter z)
  TANKSET_LIGHT_X = 4,       // light direction x, y, z
  TANKSET_LIGHT_Y = 5,
  TANKSET_LIGHT_Z = 6,
  TANKSET_BOX_MIN_X = 7,     // fish box
  TANKSET_BOX_MAX_X = 8,
  TANKSET_BOX_MIN_Y = 9,
  TANKSET_BOX_MAX_Y = 10,
  TANKSET_BOX_MIN_Z = 11,
  TANKSET_BOX_MAX_Z = 12,
  TANKSET_SPLIT_RATIO = 13,  // background split ratio
};

struct STankSet {
  float v[TANK_SET_COUNT] = {};

  float operator[](int i) const { return v[i]; }
  float& operator[](int i) { return v[i]; }
  // The light direction normalised; straight down when the stored vector has no length (a directional
  // light needs a direction, and a missing member stores zeros).
  Vec3 LightDirection() const;
};

enum class ETankSetResult { Ok, Missing, TooShort, NotFinite, OutOfRange };

// Tank coordinates are a few hundred units; a value beyond this is not a tank (and would overflow the
// camera and bubble maths built from it).
constexpr float TANK_SET_LIMIT = 1.0e6f;

// Reads the member's bytes into `out`. The first 56 bytes are used (longer members keep their extra
// bytes unread). A missing, short, non-finite or out-of-range record leaves 14 zeros in `out` and says
// why.
ETankSetResult ParseTankSet(const uint8_t* data, size_t size, STankSet* out);
