/*
 * Places the camera from the screen size, the sand's measurements and the tank's numbers, then
 * fits the fishes' box to what that camera sees. SetCamera picks the field of view from the
 * aspect, backs the eye off until the sand fills the view, and builds the projection and view
 * matrices. FishBounds needs its result for the same screen size, and reads visible sizes back out
 * of the projection.
 */
#include "scene/TankCamera.h"

#include <algorithm>
#include <cmath>

// m[1][1] is the cotangent of half the vertical angle, so the height seen at distance d is 2d /
// cot and the width is that times the aspect: d 10, cot 2 and aspect 1.5 give 10 high and 15 wide.
float STankCamera::VisibleWidth(float d) const
{
  const float cot = projection.m[1][1];
  return cot != 0.0f ? 2.0f * d * aspect / cot : 0.0f;
}

float STankCamera::VisibleHeight(float d) const
{
  return aspect != 0.0f ? VisibleWidth(d) / aspect : 0.0f;
}

Matrix4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  const float xScale = yScale / aspect;
  Matrix4 p;
  p.m[0][0] = xScale;
  p.m[1][1] = yScale;
  // After the divide by w, which is the view depth, zNear maps to 0 and zFar to 1. The planes must
  // differ, or the division is by zero.
  p.m[2][2] = zFar / (zFar - zNear);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -zNear * zFar / (zFar - zNear);
  p.m[3][3] = 0.0f;
  return p;
}

// The axes fill the columns and the last row moves the eye to the origin. The up vector must not
// be parallel to the view direction, since their cross product gives xAxis.
Matrix4 LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up)
{
  const Vec3 zAxis = NormalisedAbove(at - eye, 0.0f);
  const Vec3 xAxis = NormalisedAbove(Cross(up, zAxis), 0.0f);
  const Vec3 yAxis = Cross(zAxis, xAxis);
  Matrix4 v;
  v.m[0][0] = xAxis.x; v.m[0][1] = yAxis.x; v.m[0][2] = zAxis.x; v.m[0][3] = 0.0f;
  v.m[1][0] = xAxis.y; v.m[1][1] = yAxis.y; v.m[1][2] = zAxis.y; v.m[1][3] = 0.0f;
  v.m[2][0] = xAxis.z; v.m[2][1] = yAxis.z; v.m[2][2] = zAxis.z; v.m[2][3] = 0.0f;
  v.m[3][0] = -Dot(xAxis, eye);
  v.m[3][1] = -Dot(yAxis, eye);
  v.m[3][2] = -Dot(zAxis, eye);
  v.m[3][3] = 1.0f;
  return v;
}

// At 16:9 the divisor is 1.333, leaving three quarters of the base angle; at 4:3 it is 1, so the
// branches meet without a jump.
float TankFieldOfView(float aspect)
{
  // Up to 4:3 the vertical angle stays; wider screens narrow it by 4 / (3 a) so the tank keeps its width.
  return aspect <= 4.0f / 3.0f ? TANK_BASE_FOV : TANK_BASE_FOV / (aspect * 0.75f);
}

namespace {
bool Finite(const Matrix4& m)
{
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v))
        return false;
  return true;
}
}  // namespace

STankCamera SetCamera(uint32_t width, uint32_t height, const STankSandMeasures& sand, const STankSet& tank)
{
  STankCamera c;
  c.aspect = float(width) / float(height ? height : 1);
  c.fov = TankFieldOfView(c.aspect);
  c.projection = PerspectiveFovLH(c.fov, c.aspect, TANK_MEASURE_NEAR, TANK_MEASURE_FAR);

  c.sandWidth = sand.frontPresent ? sand.frontMaxX - sand.frontMinX : 0.0f;
  const float cot = 1.0f / std::tan(c.fov * 0.5f);
  // A portrait screen stands the eye where a square one has it: the view's height stays L.
  const float fitAspect = std::max(c.aspect, TANK_PORTRAIT_ASPECT);
  // Solves VisibleWidth(distance) = sandWidth, at z = 0: sand 400 wide, cot 2 and aspect 2 give
  // distance 200 and view height 200. Below the portrait limit the sand's sides fall outside the
  // view.
  c.distance = c.sandWidth * cot * 0.5f / fitAspect;
  c.viewHeight = fitAspect != 0.0f ? c.sandWidth / fitAspect : 0.0f;

  bool sandAbove = false;
  if (sand.frontPresent && sand.frontMaxY > c.viewHeight)
    sandAbove = true;
  if (sand.backPresent && sand.backMaxY > c.viewHeight)
    sandAbove = true;
  c.wideScreen = c.sandWidth == TANK_WIDE_SAND_WIDTH && sandAbove && c.aspect > TANK_WIDE_ASPECT;

  // The tank's values are world z positions: with the eye at z = -200, a near value of -150
  // becomes a plane 50 in front of it.
  c.nearPlane = c.distance + tank[TANKSET_NEAR];
  c.farPlane = c.distance + tank[TANKSET_FAR];
  // Written as negated comparisons so that NaN also ends up in the fallback.
  if (!(c.nearPlane > 0.0f) || !(c.farPlane > c.nearPlane)) {
    c.nearPlane = TANK_MEASURE_NEAR;
    c.farPlane = TANK_MEASURE_FAR;
  }
  c.projection = PerspectiveFovLH(c.fov, c.aspect, c.nearPlane, c.farPlane);
  if (!Finite(c.projection)) {
    // Planes so far out (or so close together) that the depth terms overflow.
    c.nearPlane = TANK_MEASURE_NEAR;
    c.farPlane = TANK_MEASURE_FAR;
    c.projection = PerspectiveFovLH(c.fov, c.aspect, c.nearPlane, c.farPlane);
  }

  // Half the view height puts the view's lower edge at y = 0 in the z = 0 plane, before Raise() is
  // added. Eye and target share this height, so the view is level.
  const float y = c.viewHeight * 0.5f + c.Raise();
  c.eye = {0.0f, y, -c.distance};
  c.at = {0.0f, y, 0.0f};
  c.view = LookAtLH(c.eye, c.at, {0.0f, 1.0f, 0.0f});
  return c;
}

SFishBox FishBounds(uint32_t width, uint32_t height, const STankCamera& camera, const STankSet& tank)
{
  SFishBox box;
  box.min = {tank[TANKSET_BOX_MIN_X], tank[TANKSET_BOX_MIN_Y], tank[TANKSET_BOX_MIN_Z]};
  box.max = {tank[TANKSET_BOX_MAX_X], tank[TANKSET_BOX_MAX_Y], tank[TANKSET_BOX_MAX_Z]};
  // The aspect relative to 4:3. At 16:9 it is 1.333, which turns a top of 200 into 200 / 1.333 +
  // 10 = 160; at exactly 4:3 the tank's own top stays.
  const float g = float(width) * 3.0f / (float(height ? height : 1) * 4.0f);
  if (g > 1.0f) {
    box.max.y = tank[TANKSET_BOX_MAX_Y] / g + 10.0f;
  } else if (g < 1.0f) {
    const float middle = (tank[TANKSET_BOX_MIN_Z] + tank[TANKSET_BOX_MAX_Z]) * 0.5f;
    box.max.y = camera.VisibleHeight(middle - camera.eye.z);
  }
  const float middle = (box.min.z + box.max.z) * 0.5f;
  const float depth = middle - camera.eye.z;
  const bool portrait = camera.aspect < TANK_PORTRAIT_ASPECT;
  if ((camera.aspect > TANK_ULTRA_WIDE_ASPECT || portrait) && depth > 0.0f) {
    // A flat view shows less water than the rule above leaves room for; a tall one's top is centred on
    // the eye, not on the floor.
    const float viewTop = camera.eye.y + camera.VisibleHeight(depth) * 0.5f;
    // The view can only lower the top, and never below the box's floor, so the box cannot turn
    // inside out.
    box.max.y = std::max(box.min.y, std::min(box.max.y, viewTop));
  }
  if (portrait && depth > 0.0f) {
    const float half = camera.VisibleWidth(depth) * 0.5f;
    // Sides are only pulled inwards: -100 to 100 with half 60 becomes -60 to 60. Limiting each
    // side by the other keeps min.x from passing max.x, even if the view misses the box.
    box.min.x = std::min(std::max(box.min.x, camera.eye.x - half), box.max.x);
    box.max.x = std::max(std::min(box.max.x, camera.eye.x + half), box.min.x);
  }
  return box;
}
