// The camera fit and the background over screens of every common shape: the tank fills the screen,
// fish keep their proportions and stay where they can be seen.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/BackgroundLight.h"
#include "scene/TankCamera.h"
#include "tests/unit/scene/TestSupport.h"

namespace {

constexpr float kEps = 1e-4f;

struct Screen {
  const char* name;
  uint32_t w, h;
  bool written;  // a shape the written rules were made for (they stay exactly as they are)
};
const Screen kScreens[] = {
    {"4:3", 1024, 768, true},    {"16:10", 1920, 1200, true}, {"16:9", 1920, 1080, true},
    {"21:9", 2560, 1080, false}, {"32:9", 3840, 1080, false}, {"9:16", 1080, 1920, false},
};
struct Tank {
  const char* name;
  STankSandMeasures sand;
  STankSet set;
  // The written fish box rule keeps this tank's box in view on the written shapes too. (With the
  // 100-wide tank it does not at 16:10, where the camera is not raised: the box's top reaches about
  // 2.4 above the view at the middle depth, as it always has.)
  bool boxInViewOnWrittenShapes;
} const kTanks[] = {
    {"110 wide", Sand(110, 10, 20), ExampleTank(), true},
    {"100 wide, sand above the view (raised on wide screens)", Sand(100, 10, 60), ExampleTank(48), false},
};

TEST(ScreenShape, TheTankCoversTheScreenWithoutStretching)
{
  for (const Tank& t : kTanks) {
    const STankSet& set = t.set;
    const float l = t.sand.frontMaxX - t.sand.frontMinX;
    for (const Screen& s : kScreens) {
      const std::string at = std::string(s.name) + ", " + t.name;
      const STankCamera cam = SetCamera(s.w, s.h, t.sand, set);
      // The same scale across and up, in pixels: x_scale * w / 2 == y_scale * h / 2.
      EXPECT_NEAR(cam.projection.m[0][0] * float(s.w), cam.projection.m[1][1] * float(s.h),
                  1e-5f * cam.projection.m[1][1] * float(s.h))
          << at;
      // The screen's edges lie inside the front square (L wide, L high, on the floor) at z = 0.
      const Matrix4 vp = Multiply(cam.view, cam.projection);
      EXPECT_LE(ProjectPoint({-l / 2, 0, 0}, vp).x, -1 + kEps) << at;
      EXPECT_GE(ProjectPoint({l / 2, 0, 0}, vp).x, 1 - kEps) << at;
      EXPECT_LE(ProjectPoint({0, 0, 0}, vp).y, -1 + kEps) << at;
      EXPECT_GE(ProjectPoint({0, l, 0}, vp).y, 1 - kEps) << at;
      if (s.w >= s.h) {
        // Landscape: the front fills the width exactly, as on every screen the tanks were made for.
        EXPECT_NEAR(ProjectPoint({l / 2, 0, 0}, vp).x, 1.0f, kEps) << at;
      } else {
        // Portrait: the square screen's view, cut at the sides (floor at the bottom, L high).
        const STankCamera square = SetCamera(s.w, s.w, t.sand, set);
        EXPECT_FLOAT_EQ(cam.distance, square.distance) << at;
        EXPECT_FLOAT_EQ(cam.viewHeight, l) << at;
        EXPECT_NEAR(ProjectPoint({0, 0, 0}, vp).y, -1.0f, kEps) << at;
        EXPECT_NEAR(ProjectPoint({0, l, 0}, vp).y, 1.0f, kEps) << at;
        EXPECT_NEAR(ProjectPoint({l / 2, 0, 0}, vp).x, float(s.h) / float(s.w), 1e-3f) << at;
      }
    }
  }
}

TEST(ScreenShape, TheFishBoxStaysInTheViewAtItsMiddleDepth)
{
  for (const Tank& t : kTanks) {
    const STankSet& set = t.set;
    for (const Screen& s : kScreens) {
      if (s.written && !t.boxInViewOnWrittenShapes)
        continue;
      const std::string at = std::string(s.name) + ", " + t.name;
      const STankCamera cam = SetCamera(s.w, s.h, t.sand, set);
      const SFishBox box = FishBounds(s.w, s.h, cam, set);
      const Matrix4 vp = Multiply(cam.view, cam.projection);
      const float middle = (box.min.z + box.max.z) / 2;
      for (float x : {box.min.x, box.max.x}) {
        const Vec3 top = ProjectPoint({x, box.max.y, middle}, vp);
        EXPECT_LE(std::fabs(top.x), 1 + kEps) << at;
        EXPECT_LE(top.y, 1 + kEps) << at;
        EXPECT_GE(ProjectPoint({x, box.min.y, middle}, vp).y, -1 - kEps) << at;
      }
      // Room to swim is left: a third of the tank's height at least, and on landscapes the whole width.
      EXPECT_GE(box.max.y - box.min.y, (68.55f - 12.67f) / 3) << at;
      if (s.w >= s.h) {
        EXPECT_FLOAT_EQ(box.min.x, set[TANKSET_BOX_MIN_X]) << at;
        EXPECT_FLOAT_EQ(box.max.x, set[TANKSET_BOX_MAX_X]) << at;
      } else {
        EXPECT_GT(box.max.x - box.min.x, 0.5f * cam.VisibleWidth(middle - cam.eye.z)) << at;
      }
    }
  }
}

TEST(ScreenShape, UpTo16By9TheWrittenFishBoxStays)
{
  const STankSet set = ExampleTank();
  for (const Screen& s : {kScreens[0], kScreens[1], kScreens[2]}) {
    const STankCamera cam = SetCamera(s.w, s.h, kTanks[0].sand, set);
    const float g = float(s.w) * 3 / (float(s.h) * 4);
    EXPECT_NEAR(FishBounds(s.w, s.h, cam, set).max.y, g > 1 ? 68.55f / g + 10 : 68.55f, 1e-4f) << s.name;
  }
}

TEST(ScreenShape, BackgroundSplitKeepsTheSandsShareOfTheHeight)
{
  struct Case {
    const char* name;
    float w, h;
    float split;
  } cases[] = {
      {"4:3", 1024, 768, 768 * 0.85f},
      {"32:9 (wider than 4:3)", 3840, 1080, 1080 * 0.85f},
      {"5:4", 1280, 1024, 1024 - 0.15f * 0.75f * 1280},
      {"square", 1080, 1080, 1080 - 0.15f * 0.75f * 1080},
      {"9:16: a square's share", 1080, 1920, 1920 - 0.15f * 0.75f * 1920},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BackgroundSplit(c.w, c.h, 0.85f, false), c.split, 1e-2f) << c.name;
}

}  // namespace
