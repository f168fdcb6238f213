// "TankSet", the camera that fits the tank to the screen, the fish box, flow tables and water.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "scene/FlowTable.h"
#include "scene/TankCamera.h"
#include "scene/TankSet.h"
#include "scene/WaterSurface.h"

namespace {

// Checks the calculations behind a tank from numbers alone, without a package or a device. The
// tank set gives the planes, emitter depth, light and fish box; the camera is fitted from it
// together with the sand width and screen size, and the fish bounds then need that camera. Flow
// tables are parsed, aimed at the bubble column and handed to a water surface, which moves its
// texture coordinates along them. Broken input must give a named result, an empty object or finite
// numbers, so most groups pair good cases with bad ones.
TEST(TankSet, ParsesTheRecordAndRejectsBadOnes)
{
  const std::vector<uint8_t> good = Floats({-60, 60, 9.38f, 36, 0, -1, 0.5f, -55, 55, 12.67f, 68.55f, -25, 45, 0.85f});
  std::vector<uint8_t> longer = good;
  longer.push_back(0xAB);
  std::vector<uint8_t> nan = good;
  const float q = std::numeric_limits<float>::quiet_NaN();
  // Byte offset 4 x 8 is the ninth float, so the check has to look past the first fields.
  std::memcpy(&nan[4 * 8], &q, 4);
  std::vector<uint8_t> huge = good;
  const float big = -2.5e38f;
  // This value is finite, so only the range check can refuse it.
  std::memcpy(&huge[4 * 3], &big, 4);
  std::vector<uint8_t> inf = good;
  const float i = std::numeric_limits<float>::infinity();
  std::memcpy(&inf[0], &i, 4);

  // A null pointer means the member is missing, while a valid pointer with size 0 is a record that
  // is too short.
  struct Case {
    const char* name;
    const uint8_t* data;
    size_t size;
    ETankSetResult result;
  } cases[] = {
      {"exact", good.data(), good.size(), ETankSetResult::Ok},
      {"longer keeps the first 56 bytes", longer.data(), longer.size(), ETankSetResult::Ok},
      {"missing", nullptr, 0, ETankSetResult::Missing},
      {"one byte short", good.data(), good.size() - 1, ETankSetResult::TooShort},
      {"empty", good.data(), 0, ETankSetResult::TooShort},
      {"NaN", nan.data(), nan.size(), ETankSetResult::NotFinite},
      {"infinity", inf.data(), inf.size(), ETankSetResult::NotFinite},
      {"emitter depth beyond any tank", huge.data(), huge.size(), ETankSetResult::OutOfRange},
  };
  for (const Case& c : cases) {
    STankSet t;
    // A leftover value, so that a rejected record is seen to clear the field.
    t.v[3] = 99.0f;
    EXPECT_EQ(ParseTankSet(c.data, c.size, &t), c.result) << c.name;
    if (c.result == ETankSetResult::Ok) {
      EXPECT_FLOAT_EQ(t[TANKSET_NEAR], -60.0f) << c.name;
      EXPECT_FLOAT_EQ(t[TANKSET_BOX_MAX_Y], 68.55f) << c.name;
      EXPECT_FLOAT_EQ(t[TANKSET_SPLIT_RATIO], 0.85f) << c.name;
    } else {
      // Every rejected record leaves all fields at zero, including those that came before the bad
      // one.
      for (size_t k = 0; k < TANK_SET_COUNT; ++k)
        EXPECT_EQ(t.v[k], 0.0f) << c.name << " index " << k;
    }
  }
}

TEST(TankSet, LightDirectionIsNormalisedAndNeverZero)
{
  STankSet t = ExampleTank();
  const Vec3 d = t.LightDirection();
  EXPECT_NEAR(Length(d), 1.0f, 1e-6f);
  // The direction (0, -1, 0.5) has length sqrt(1.25) = 1.118, which gives y = -0.894 and z =
  // 0.447.
  EXPECT_NEAR(d.y, -1.0f / std::sqrt(1.25f), 1e-6f);
  EXPECT_NEAR(d.z, 0.5f / std::sqrt(1.25f), 1e-6f);
  // A zero vector cannot be normalised, so the light falls back to straight down.
  EXPECT_EQ(STankSet{}.LightDirection(), Vec3(0, -1, 0));
  // Components near the float range do not overflow the length; tiny ones still give a unit vector.
  const float extremes[] = {3e38f, -2e34f, 1e-30f};
  for (float e : extremes) {
    STankSet x;
    x[TANKSET_LIGHT_X] = e;
    // Squaring 3e38 overflows a float and squaring 1e-30 gives zero, so a plain float length would
    // fail at both ends.
    x[TANKSET_LIGHT_Y] = e / 2;
    EXPECT_NEAR(Length(x.LightDirection()), 1.0f, 1e-5f) << e;
    // The product is positive only if x kept the sign of its input.
    EXPECT_GT(x.LightDirection().x * e, 0.0f) << e;
  }
}

// The vertical angle stays at 0.5235988 up to 4:3 and is divided by aspect x 0.75 on wider
// screens. For 1920x1200 that is 0.5235988 / 1.2 = 0.4363.
TEST(TankCamera, FieldOfViewByAspect)
{
  struct Case {
    uint32_t w, h;
    float fov;
  } cases[] = {
      {1024, 768, 0.5235988f},   // 4:3
      {800, 600, 0.5235988f},
      {1280, 1024, 0.5235988f},  // 5:4 is narrower than 4:3
      {1280, 720, 0.3926991f},   // 16:9: 0.5235988 / (1.7777778 x 0.75)
      {1920, 1200, 0.5235988f / (1.6f * 0.75f)},
  };
  for (const Case& c : cases) {
    const STankCamera cam = SetCamera(c.w, c.h, Sand(110, 10, 20), ExampleTank());
    EXPECT_NEAR(cam.fov, c.fov, 1e-6f) << c.w << "x" << c.h;
    EXPECT_NEAR(cam.projection.m[1][1], 1.0f / std::tan(c.fov / 2), 1e-4f) << c.w << "x" << c.h;
  }
}

TEST(TankCamera, TheFrontFillsTheWidthWithTheFloorOnTheBottomEdge)
{
  const uint32_t sizes[][2] = {{1024, 768}, {1280, 720}, {1280, 1024}, {320, 240}};
  for (const auto& s : sizes) {
    const STankCamera cam = SetCamera(s[0], s[1], Sand(110, 10, 20), ExampleTank());
    // Points are row vectors multiplied from the left, so the view matrix comes first and the
    // projection second.
    const Matrix4 vp = Multiply(cam.view, cam.projection);
    // Sand 110 wide and centred ends at x = -55 and 55, and its front plane is z = 0.
    const Vec3 left = ProjectPoint({-55, 0, 0}, vp);
    const Vec3 right = ProjectPoint({55, 0, 0}, vp);
    EXPECT_NEAR(left.x, -1.0f, 1e-4f) << s[0] << "x" << s[1];
    EXPECT_NEAR(right.x, 1.0f, 1e-4f);
    EXPECT_NEAR(left.y, -1.0f, 1e-4f);  // floor at the bottom edge
    EXPECT_NEAR(ProjectPoint({0, cam.viewHeight, 0}, vp).y, 1.0f, 1e-4f);
    // Tank planes: the near plane at D - 60, the far plane at D + 60.
    EXPECT_FLOAT_EQ(cam.nearPlane, cam.distance - 60.0f);
    EXPECT_FLOAT_EQ(cam.farPlane, cam.distance + 60.0f);
    // The eye is at z = -distance, so the far plane's tank depth is farPlane - distance, here 60,
    // and it must project to depth 1.
    EXPECT_NEAR(ProjectPoint({0, 0, cam.farPlane - cam.distance}, vp).z, 1.0f, 1e-4f);
  }
}

// Wide screen needs a wide enough aspect, sand exactly 100 wide and a sand layer higher than the
// view. At 16:9 the view is 100 / 1.7778 = 56.25 high, so a layer of 60 passes and one of 20 does
// not; either layer will do.
TEST(TankCamera, WideScreenCameraNeedsAllThreeConditions)
{
  struct Case {
    const char* name;
    uint32_t w, h;
    float sandWidth, frontY, backY;
    bool wide;
  } cases[] = {
      {"16:9, 100 wide, back sand above the view", 1280, 720, 100, 10, 60, true},
      {"16:9, front sand above the view", 1280, 720, 100, 60, 0, true},
      {"sand below the view height", 1280, 720, 100, 10, 20, false},
      {"not exactly 100 wide", 1280, 720, 100.5f, 10, 60, false},
      {"16:10 is not wide enough", 1280, 800, 100, 10, 60, false},
      {"4:3", 1024, 768, 100, 10, 80, false},
  };
  for (const Case& c : cases) {
    const STankCamera cam = SetCamera(c.w, c.h, Sand(c.sandWidth, c.frontY, c.backY), ExampleTank());
    EXPECT_EQ(cam.wideScreen, c.wide) << c.name;
    const float hv = c.sandWidth / (float(c.w) / float(c.h));
    // Half the view height puts the floor on the bottom edge. The wide-screen camera is raised by
    // 7.5, from 28.125 to 35.625 at 1280x720.
    EXPECT_NEAR(cam.eye.y, hv / 2 + (c.wide ? 7.5f : 0.0f), 1e-4f) << c.name;
    // Eye and target share one height, so the camera looks level into the tank.
    EXPECT_FLOAT_EQ(cam.at.y, cam.eye.y) << c.name;
    EXPECT_FLOAT_EQ(cam.eye.z, -cam.distance) << c.name;
  }
}

TEST(TankCamera, MissingSandAndTankSetGiveAUsableProjection)
{
  const STankCamera cam = SetCamera(640, 480, STankSandMeasures{}, STankSet{});
  // Without sand the width is 0, and so is the distance. The planes of an empty set would both be
  // 0 as well, so the fixed measuring planes take their place.
  EXPECT_EQ(cam.distance, 0.0f);
  EXPECT_FLOAT_EQ(cam.nearPlane, TANK_MEASURE_NEAR);
  EXPECT_FLOAT_EQ(cam.farPlane, TANK_MEASURE_FAR);
  for (auto& row : cam.projection.m)
    for (float v : row)
      EXPECT_TRUE(std::isfinite(v));
  // Planes that overflow the depth terms.
  STankSet far = ExampleTank();
  // Both planes are finite, but their product of about 5e60 is far beyond the float range.
  far[TANKSET_NEAR] = 1.7e22f;
  far[TANKSET_FAR] = 3e38f;
  const STankCamera huge = SetCamera(640, 480, Sand(110, 10, 20), far);
  EXPECT_FLOAT_EQ(huge.nearPlane, TANK_MEASURE_NEAR);
  for (auto& row : huge.projection.m)
    for (float v : row)
      EXPECT_TRUE(std::isfinite(v));
  // A zero height (minimised window) does not divide by zero either.
  const STankCamera flat = SetCamera(640, 0, Sand(110, 10, 20), ExampleTank());
  EXPECT_TRUE(std::isfinite(flat.distance));
}

TEST(TankCamera, VisibleSizeAtADistance)
{
  const STankCamera cam = SetCamera(1280, 720, Sand(110, 10, 20), ExampleTank());
  // At the eye's distance from the front the view is exactly the sand's width.
  EXPECT_NEAR(cam.VisibleWidth(cam.distance), 110.0f, 1e-3f);
  // 110 / 1.7778 = 61.875.
  EXPECT_NEAR(cam.VisibleHeight(cam.distance), 110.0f / cam.aspect, 1e-3f);
}

TEST(FishBounds, TopFollowsTheScreenShape)
{
  const STankSet t = ExampleTank();
  struct Case {
    uint32_t w, h;
  } cases[] = {{1024, 768}, {1280, 720}, {1280, 1024}};
  for (const Case& c : cases) {
    const STankCamera cam = SetCamera(c.w, c.h, Sand(110, 10, 20), t);
    const SFishBox box = FishBounds(c.w, c.h, cam, t);
    EXPECT_EQ(box.min, Vec3(-55, 12.67f, -25));
    EXPECT_FLOAT_EQ(box.max.x, 55);
    EXPECT_FLOAT_EQ(box.max.z, 45);
    // Screen shape relative to 4:3: exactly 1 for 1024x768, 1.3333 for 1280x720 and 0.9375 for
    // 1280x1024, so each branch below is reached once.
    const float g = float(c.w) * 3 / (float(c.h) * 4);
    if (g > 1) {
      EXPECT_NEAR(box.max.y, 68.55f / g + 10, 1e-4f) << c.w << "x" << c.h;
    } else if (g < 1) {
      // 5:4: the visible height at the box's middle depth (z = 10), measured from the eye.
      const float d = 10.0f + cam.distance;
      // The projection term is 1 / tan(fov / 2), so 2 x d / term is the height visible at distance
      // d.
      EXPECT_NEAR(box.max.y, 2 * d / cam.projection.m[1][1], 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(box.max.y, 68.55f);
    }
  }
}

// The point count is passed separately from the coordinates, so a header can promise more than the
// data holds. cut removes bytes from the end: three indices and two points take 4 + 6 + 24 = 34
// bytes, and a cut of 1 leaves 33.
std::vector<uint8_t> FlowBytes(std::vector<uint16_t> index, uint16_t points, std::vector<float> xyz, int cut = 0)
{
  std::vector<uint8_t> b;
  auto u16 = [&](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  u16(uint16_t(index.size()));
  u16(points);
  for (uint16_t i : index)
    u16(i);
  for (float f : xyz) {
    uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
  }
  b.resize(b.size() - size_t(cut));
  return b;
}

TEST(FlowTable, ParseCases)
{
  const std::vector<float> two = {0, 0, 0, 10, 0, 10};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Indices count from 0, so with two points an index of 2 is already past the end. A table with
  // no vertices and no points is still valid.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    EFlowTableResult result;
  } cases[] = {
      {"three vertices on two points", FlowBytes({0, 1, 1}, 2, two), EFlowTableResult::Ok},
      {"no vertices", FlowBytes({}, 0, {}), EFlowTableResult::Ok},
      {"header only half there", {3}, EFlowTableResult::Truncated},
      {"index list cut", FlowBytes({0, 1, 1}, 2, {}, 4), EFlowTableResult::Truncated},
      {"no point positions", FlowBytes({0, 1, 1}, 2, {}), EFlowTableResult::Truncated},
      {"points cut by one byte", FlowBytes({0, 1, 1}, 2, two, 1), EFlowTableResult::Truncated},
      {"index past the points", FlowBytes({0, 2, 1}, 2, two), EFlowTableResult::BadIndex},
      {"vertices but no points", FlowBytes({0}, 0, {}), EFlowTableResult::BadIndex},
      {"NaN point", FlowBytes({0}, 1, {nan, 0, 0}), EFlowTableResult::NotFinite},
  };
  for (const Case& c : cases) {
    CFlowTable table;
    EXPECT_EQ(table.Parse(c.bytes.data(), c.bytes.size()), c.result) << c.name;
    if (c.result != EFlowTableResult::Ok) {
      // A failed parse must leave nothing behind that could be used for the flow.
      EXPECT_TRUE(table.Empty()) << c.name;
    }
  }
  CFlowTable missing;
  EXPECT_EQ(missing.Parse(nullptr, 0), EFlowTableResult::Missing);
}

TEST(FlowTable, FlowIsAimedAtTheBubbleColumn)
{
  // Each vertex has a point of its own here. The second point has y 5, which must not matter
  // because the flow uses x and z only.
  const auto bytes = FlowBytes({0, 1, 2}, 3, {0, 0, 0, 10, 5, 10, 3, 0, 4});
  CFlowTable table;
  ASSERT_EQ(table.Parse(bytes.data(), bytes.size()), EFlowTableResult::Ok);
  // The table fits a mesh only if the vertex counts are equal.
  EXPECT_TRUE(table.Matches(3));
  EXPECT_FALSE(table.Matches(4));
  table.Aim(3.0f, 4.0f);
  // Point 0 at the origin: direction (3, 4) / 5.
  EXPECT_NEAR(table.Flow(0).u, 0.6f * 0.015f, 1e-7f);
  EXPECT_NEAR(table.Flow(0).v, 0.8f * 0.015f, 1e-7f);
  // Point 1 at (10, 10): direction (-7, -6), normalised.
  const float len = std::sqrt(49.0f + 36.0f);
  EXPECT_NEAR(table.Flow(1).u, -7.0f / len * 0.015f, 1e-7f);
  EXPECT_NEAR(table.Flow(1).v, -6.0f / len * 0.015f, 1e-7f);
  // Point 2 stands on the column: no flow rather than NaN.
  EXPECT_EQ(table.Flow(2).u, 0.0f);
  EXPECT_EQ(table.Flow(2).v, 0.0f);
}

TEST(WaterSurface, CoordinatesAndScrolling)
{
  // The 9s are stale texture coordinates that ResetCoordinates has to replace.
  const SWaterVertex verts[3] = {{0, 0, 0, 9, 9}, {10, 2, 50, 9, 9}, {-20, 1, 40, 9, 9}};
  // Vertices 0 and 1 share point 0 at the origin, and vertex 2 uses point 1 at z 80.
  const auto bytes = FlowBytes({0, 0, 1}, 2, {0, 0, 0, 0, 0, 80});
  CFlowTable table;
  ASSERT_EQ(table.Parse(bytes.data(), bytes.size()), EFlowTableResult::Ok);
  CWaterSurface w;
  ASSERT_TRUE(w.Load(reinterpret_cast<const uint8_t*>(verts), 3, sizeof(SWaterVertex), std::move(table)));
  ASSERT_TRUE(w.Flows());
  const float ez = 40.0f;
  w.ResetCoordinates(ez);
  EXPECT_FLOAT_EQ(w.Vertices()[1].u, 10 * 0.015f);
  // The vertex has y 2 and z 50, so v = (10 x 2 + 2) x 0.04 = 0.88.
  EXPECT_FLOAT_EQ(w.Vertices()[1].v, ((50 - ez) * 2 + 2) * 0.04f);
  EXPECT_FLOAT_EQ(w.Vertices()[0].v, (-ez * 2) * 0.04f);
  w.AimFlow(0.0f, ez);  // point 0 (origin) flows towards +z, point 1 (z 80) towards -z

  // Curtain off: u, v move along the flow of each vertex's point, s = dt x 40.
  const float v0 = w.Vertices()[0].v, v2 = w.Vertices()[2].v;
  // 0.025 x 40 = 1, so v moves by one full flow length of 0.015.
  w.Step(0.025f, false, ez);  // s = 1
  EXPECT_NEAR(w.Vertices()[0].v - v0, 0.015f, 1e-6f);
  EXPECT_NEAR(w.Vertices()[2].v - v2, -0.015f, 1e-6f);
  // A frame time of 0 counts as s = 1.
  w.Step(0.0f, false, ez);
  // Two steps of 0.015 since v0 was taken.
  EXPECT_NEAR(w.Vertices()[0].v - v0, 0.03f, 1e-6f);

  // Curtain on: v rises in front of the curtain plane and falls behind it (the vertex at z = ez too).
  const float a = w.Vertices()[0].v, b = w.Vertices()[1].v, c = w.Vertices()[2].v;
  // Vertices 0 and 1 share a flow point and still move in opposite directions, because with the
  // curtain on the side of the plane decides. The change is 2 x 0.03 = 0.06.
  w.Step(0.05f, true, ez);  // s = 2
  EXPECT_NEAR(w.Vertices()[0].v - a, 0.06f, 1e-6f);
  EXPECT_NEAR(w.Vertices()[1].v - b, -0.06f, 1e-6f);
  EXPECT_NEAR(w.Vertices()[2].v - c, -0.06f, 1e-6f);
}

TEST(WaterSurface, ATableForAnotherMeshIsDropped)
{
  const SWaterVertex verts[2] = {{0, 0, 0, 1, 2}, {1, 1, 1, 3, 4}};
  // Three indices for a mesh of two vertices, so the table cannot belong to it.
  const auto bytes = FlowBytes({0, 0, 0}, 1, {5, 0, 5});
  CFlowTable table;
  ASSERT_EQ(table.Parse(bytes.data(), bytes.size()), EFlowTableResult::Ok);
  CWaterSurface w;
  ASSERT_TRUE(w.Load(reinterpret_cast<const uint8_t*>(verts), 2, sizeof(SWaterVertex), std::move(table)));
  // Load still succeeds: the water is kept, only without flow.
  EXPECT_FALSE(w.Flows());
  w.Step(0.03f, false, 0.0f);
  EXPECT_EQ(w.Vertices()[1].u, 3.0f);  // stands still
  // 12 bytes hold a position but no texture coordinates, so the load is refused.
  EXPECT_FALSE(w.Load(reinterpret_cast<const uint8_t*>(verts), 2, 12, CFlowTable{}));  // records too short
}

}  // namespace
