// The scene state's orders: tank load, device restore, the step, and bubble and light changes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"
#include "scene/TankScene.h"

namespace {

// Drives the tank scene with a hand-made layout and checks the camera, emitter, lights, bubbles
// and water after each order. The fake world keeps every bubble column and fish box it is sent, so
// a test can look at the latest one or count them. The scene works on the settings object of the
// test: a test changes a field first and then calls the matching change method, and some calls
// write back to the settings. ApplyTank comes before the other orders, and Restore is what fills
// the bubble stream.
struct FakeWorld : ISceneWorld {
  std::vector<SBubbleColumn> columns;
  std::vector<SFishBox> boxes;
  void SetBubbleColumn(const SBubbleColumn& c) override { columns.push_back(c); }
  void SetFishBounds(const SFishBox& b) override { boxes.push_back(b); }
};

// Builds a flow table with one point that all vertices share: two 16-bit counts with the low byte
// first, a zero index for each vertex, then the point as three floats. Two vertices give 4 + 4 +
// 12 = 20 bytes.
std::vector<uint8_t> FlowBytes(uint16_t vertices, float px, float pz)
{
  std::vector<uint8_t> b = {uint8_t(vertices), uint8_t(vertices >> 8), 1, 0};
  for (uint16_t i = 0; i < vertices; ++i) {
    b.push_back(0);
    b.push_back(0);
  }
  const float p[3] = {px, 0.0f, pz};
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(p);
  b.insert(b.end(), raw, raw + 12);
  return b;
}

// The default sand is 100 wide but its back layer stays low, so the wide-screen camera stays off.
// A test that wants it passes a backY above the view height, which is 56.25 for this width at
// 16:9.
STankLayout Layout(float sandWidth = 100.0f, float backY = 20.0f)
{
  STankLayout l;
  const float v[TANK_SET_COUNT] = {-60, 60, 9.38f, 36, 0, -1, 0.5f, -55, 55, 12.67f, 68.55f, -25, 45, 0.85f};
  for (size_t i = 0; i < TANK_SET_COUNT; ++i)
    l.set.v[i] = v[i];
  l.sand.frontPresent = true;
  l.sand.frontMinX = -sandWidth / 2;
  l.sand.frontMaxX = sandWidth / 2;
  l.sand.frontMaxY = 10.0f;
  l.sand.backPresent = true;
  l.sand.backMaxY = backY;
  const SWaterVertex water[2] = {{-40, 60, 10, 0, 0}, {40, 60, 60, 0, 0}};
  const auto flow = FlowBytes(2, -40.0f, 0.0f);
  CFlowTable table;
  table.Parse(flow.data(), flow.size());
  // The table is moved into the water, so the local one must not be used after this.
  l.frontWater.Load(reinterpret_cast<const uint8_t*>(water), 2, sizeof(SWaterVertex), std::move(table));
  l.hasWater = true;
  return l;
}

class TankSceneTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // A fixed seed makes the random parts of the bubble stream repeat from run to run.
    SeedRand(3);
    ResetSettings(settings);
  }
  AppSettings settings;
  FakeWorld world;
};

TEST_F(TankSceneTest, TankLoadPlacesEverythingInOrder)
{
  CTankScene scene(settings, world);
  scene.ApplyTank(Layout(), 1024, 768, true);
  // At the eye's distance from the front the view is as wide as the sand, here 100.
  EXPECT_NEAR(scene.Camera().VisibleWidth(scene.Camera().distance), 100.0f, 1e-3f);
  ASSERT_EQ(world.columns.size(), 1u);
  EXPECT_FLOAT_EQ(world.columns[0].point.z, 36.0f);
  EXPECT_FLOAT_EQ(world.columns[0].point.y, 0.25f);  // power 25 x amount 100
  ASSERT_EQ(world.boxes.size(), 1u);
  EXPECT_FLOAT_EQ(world.boxes[0].max.y, 68.55f);  // 4:3
  // Water coordinates from the emitter's depth, flow aimed at the column (x 0, z 36) from (-40, 0).
  const SWaterVertex& w = scene.Layout().frontWater.Vertices()[0];
  // The vertex has y 60 and z 10 and the emitter depth is 36, so v = (-52 + 60) x 0.04 = 0.32.
  EXPECT_FLOAT_EQ(w.v, ((10 - 36) * 2 + 60) * 0.04f);
  const SFlowVector f = scene.Layout().frontWater.Table().Flow(0);
  EXPECT_NEAR(f.u, 40.0f / std::sqrt(40.0f * 40 + 36 * 36) * 0.015f, 1e-6f);
  EXPECT_NEAR(f.v, 36.0f / std::sqrt(40.0f * 40 + 36 * 36) * 0.015f, 1e-6f);
  EXPECT_EQ(scene.Lights().Index(), 0);
  EXPECT_EQ(scene.Lights().PhaseStart(), 0.0);
  EXPECT_NEAR(scene.BackgroundSplitHeight(), 768 * 0.85f, 1e-3f);
}

TEST_F(TankSceneTest, RestoreRefitsTheBackBufferAndFillsTheStreamOnce)
{
  CTankScene scene(settings, world);
  scene.ApplyTank(Layout(), 1024, 768, true);
  // Loading a tank alone starts no bubbles; the stream is filled by the restore that follows.
  EXPECT_EQ(scene.Bubbles().Active(), 0);
  scene.Restore(1024, 768);
  EXPECT_EQ(scene.Bubbles().Active(), 1280);
  scene.Restore(1280, 720);  // a reset to a wide back buffer
  EXPECT_NEAR(scene.Camera().fov, 0.3926991f, 1e-6f);
  // The screen is 4/3 times as wide as 4:3, so the top is 68.55 / 1.3333 + 10 = 61.41.
  EXPECT_NEAR(world.boxes.back().max.y, 68.55f / (1280.0f * 3 / (720 * 4)) + 10, 1e-3f);
  // Still 1280 and not 2560: a second restore does not add to a stream that is already full.
  EXPECT_EQ(scene.Bubbles().Active(), 1280);
  EXPECT_EQ(scene.Bubbles().Emitter().top, scene.Emitter().top);
}

TEST_F(TankSceneTest, WideScreenTankRaisesTheBubbleTopAndSplit)
{
  CTankScene scene(settings, world);
  scene.ApplyTank(Layout(100.0f, 80.0f), 1280, 720, true);
  ASSERT_TRUE(scene.Camera().wideScreen);
  // The emitter is at z 36, so its distance from the eye is 36 - eye.z. The 7.5 is added on top of
  // the visible height at that depth.
  EXPECT_NEAR(scene.Emitter().top, scene.Camera().VisibleHeight(36.0f - scene.Camera().eye.z) + 7.5f, 1e-3f);
  // With the wide-screen camera the split covers the full height; the ratio alone would give 720 x
  // 0.85 = 612.
  EXPECT_FLOAT_EQ(scene.BackgroundSplitHeight(), 720.0f);
  // A new tank moves the bubbles' top at once, without waiting for a device reset.
  scene.ApplyTank(Layout(110.0f, 20.0f), 1280, 720, false);
  // Sand 110 wide is not the 100 the wide-screen camera asks for, and a back layer of 20 is below
  // the view height too.
  EXPECT_FALSE(scene.Camera().wideScreen);
  EXPECT_EQ(scene.Bubbles().Emitter().top, scene.Emitter().top);
}

TEST_F(TankSceneTest, BubbleChangesReachTheWorldAndTheWater)
{
  CTankScene scene(settings, world);
  scene.ApplyTank(Layout(), 1024, 768, true);
  scene.Restore(1024, 768);
  const float before = scene.Layout().frontWater.Table().Flow(0).u;
  settings.bubbleLocation = 0;
  scene.BubblePlacementChanged();
  EXPECT_LT(scene.Emitter().ex, -30.0f);
  EXPECT_FLOAT_EQ(world.columns.back().point.x, scene.Emitter().ex);
  EXPECT_NE(scene.Layout().frontWater.Table().Flow(0).u, before);  // re-aimed at the new column
  // An amount of 0 empties the stream in the same call and also takes the column's strength in the
  // world to 0.
  settings.bubbleAmount = 0;
  scene.BubbleAmountChanged();
  EXPECT_EQ(scene.Bubbles().Active(), 0);
  EXPECT_EQ(world.columns.back().point.y, 0.0f);
  settings.bubbleAmount = 50;
  settings.bubblePower = 100;
  scene.BubbleAmountChanged();
  // Half of the 1280 bubbles seen at amount 100.
  EXPECT_EQ(scene.Bubbles().Target(), 640);
  // Power 100 x amount 50 / 10000.
  EXPECT_FLOAT_EQ(world.columns.back().point.y, 0.5f);
}

TEST_F(TankSceneTest, StepAdvancesLightsUnlessLockedWaterAndBubbles)
{
  // Without a hold time the first step already moves the lights on.
  settings.lightHoldSeconds = 0;
  CTankScene scene(settings, world);
  scene.ApplyTank(Layout(), 1024, 768, true);
  scene.Restore(1024, 768);
  bool changed = false;
  const float v0 = scene.Layout().frontWater.Vertices()[0].v;
  const float t0 = scene.Bubbles().Bubble(0).t;
  scene.Step(10.0, 0.025f, &changed);
  EXPECT_TRUE(changed);
  EXPECT_FLOAT_EQ(scene.Lights().Progress(), 0.025f);
  EXPECT_NE(scene.Layout().frontWater.Vertices()[0].v, v0);
  EXPECT_NE(scene.Bubbles().Bubble(0).t, t0);
  settings.lightLock = 1;
  scene.LightLockChanged(10.0);
  // Locking stores the progress reached so far in the settings, and the next step must leave it
  // there.
  EXPECT_FLOAT_EQ(settings.lightMorphProgress, 0.025f);
  scene.Step(10.1, 0.025f, &changed);
  EXPECT_FALSE(changed);
  EXPECT_FLOAT_EQ(scene.Lights().Progress(), 0.025f);
  scene.LightColourChanged(3, 20.0);  // the dialog: unlocked, colour 3 shown and held
  EXPECT_EQ(settings.lightLock, 0);
  EXPECT_EQ(scene.Lights().Index(), 3);
  // A colour that was picked starts with no morph under way, in the scene and in the settings
  // alike.
  EXPECT_EQ(scene.Lights().Progress(), 0.0f);
  EXPECT_EQ(settings.lightMorphProgress, 0.0f);
}

}  // namespace
