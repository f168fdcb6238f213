#pragma once
// The camera that fits a tank to the screen, and the fish box that follows from it. Left-handed view
// (the camera looks along +z, y up), projections as Direct3D's perspective-fov helper builds them, all
// in the row-vector convention of sim/Matrix4.h.
//
// The tank's front (z = 0) fills the width of the screen with its floor on the bottom edge: the camera
// stands at the distance where the front sand's width L fills the view.
//
// Screens of any shape: the view always lies inside the tank's front square (L wide, L high, on the
// floor), with the same scale across and up, so the tank fills the screen without stretched fish and
// without empty bands. Wide and ultra-wide screens keep the front filling the width and show less of
// the water's height; portrait screens (narrower than square) see what a square screen sees, cut at
// both sides, rather than a tall column of empty water above the tank.
#include <cstdint>

#include "scene/TankSet.h"
#include "sim/Matrix4.h"

constexpr float TANK_BASE_FOV = 0.5235988f;         // 30 degrees, for screens up to 4:3
constexpr float TANK_MEASURE_NEAR = 1.0f;
constexpr float TANK_MEASURE_FAR = 333.0f;
constexpr float TANK_WIDE_ASPECT = 1.7066667f;      // wider than this may raise the camera
constexpr float TANK_WIDE_SAND_WIDTH = 100.0f;      // only for a front sand exactly this wide
constexpr float TANK_WIDE_RAISE = 7.5f;             // camera and bubble top lift
constexpr float TANK_PORTRAIT_ASPECT = 1.0f;        // narrower than this fits the height, not the width
constexpr float TANK_ULTRA_WIDE_ASPECT = 2.0f;      // wider than this keeps the fish box's top in view

// What the camera needs of the tank's sand meshes; a missing mesh has `present` false.
struct STankSandMeasures {
  bool frontPresent = false;
  float frontMinX = 0.0f, frontMaxX = 0.0f, frontMaxY = 0.0f;
  bool backPresent = false;
  float backMaxY = 0.0f;
};

struct STankCamera {
  float aspect = 1.0f;        // back-buffer width / height
  float fov = TANK_BASE_FOV;  // vertical field of view, radians
  float sandWidth = 0.0f;     // L
  float distance = 0.0f;      // D: eye distance in front of z = 0
  float viewHeight = 0.0f;    // Hv: view height at that distance
  bool wideScreen = false;    // camera (and bubble top) raised by TANK_WIDE_RAISE
  float nearPlane = TANK_MEASURE_NEAR, farPlane = TANK_MEASURE_FAR;
  Vec3 eye, at;
  Matrix4 view, projection;

  // Raise of the eye: TANK_WIDE_RAISE with the wide-screen camera, else 0.
  float Raise() const { return wideScreen ? TANK_WIDE_RAISE : 0.0f; }
  // Full width and height of the view at distance d from the eye: W = 2 d a / cot(fov / 2), H = W / a.
  float VisibleWidth(float d) const;
  float VisibleHeight(float d) const;
};

// Direct3D's left-handed perspective projection (D3DXMatrixPerspectiveFovLH).
Matrix4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Direct3D's left-handed look-at view (D3DXMatrixLookAtLH).
Matrix4 LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);

// The field of view for an aspect: the base angle up to 4:3, narrower beyond so that the width stays.
float TankFieldOfView(float aspect);

// SetCamera's maths for a back buffer of width x height. Below TANK_PORTRAIT_ASPECT the eye stands where
// it stands for a square screen (D = L cot(fov / 2) / 2, Hv = L) and the projection keeps the true
// aspect, so the sides are cut instead of the scale changing. A zero height counts as 1. When the tank's
// planes give no usable depth range (near not above 0, or far not above near: a tank without front
// sand or "TankSet"), or planes so extreme that the projection overflows, the measuring planes 1 and
// 333 are used instead of a degenerate projection.
STankCamera SetCamera(uint32_t width, uint32_t height, const STankSandMeasures& sand, const STankSet& tank);

struct SFishBox {
  Vec3 min, max;
};

// SetFishBounds: the box of "TankSet" 7-12; on screens wider than 4:3 its top is lowered to
// TankSet[10] / g + 10 (g = 3 width / 4 height), on narrower ones it follows the visible height at the
// box's middle depth. On screens wider than TANK_ULTRA_WIDE_ASPECT and portrait ones that top is lowered
// where needed to the view's top at the middle depth; portrait screens also narrow the box to the view's
// width there, so
// that no fish swims where nobody can see it.
SFishBox FishBounds(uint32_t width, uint32_t height, const STankCamera& camera, const STankSet& tank);
