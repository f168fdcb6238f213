// The scene and the simulation world together: column, bounds and clicks through the tank camera.
#include <gtest/gtest.h>

#include "scene/FishWorldLink.h"
#include "scene/TankScene.h"
#include "sim/FishWorld.h"
#include "sim/FoodPellet.h"
#include "sim/SimClock.h"

namespace {

STankLayout Layout()
{
  STankLayout l;
  const float v[TANK_SET_COUNT] = {-60, 60, 9.38f, 36, 0, -1, 0.5f, -55, 55, 12.67f, 68.55f, -25, 45, 0.85f};
  for (size_t i = 0; i < TANK_SET_COUNT; ++i)
    l.set.v[i] = v[i];
  l.sand.frontPresent = true;
  l.sand.frontMinX = -55;
  l.sand.frontMaxX = 55;
  l.sand.frontMaxY = 10;
  return l;
}

TEST(WorldLink, ColumnBoundsAndClicks)
{
  double ms = 1000.0;
  CSimClock clock([&ms] { return ms; });
  CFishWorld world(clock);
  CFishWorldLink link(world);
  AppSettings settings;
  ResetSettings(settings);
  CTankScene scene(settings, link);
  scene.ApplyTank(Layout(), 1024, 768, true);

  ASSERT_TRUE(world.Bounds().has_value());
  EXPECT_EQ(world.Bounds()->min, Vec3(-55, 12.67f, -25));
  EXPECT_FLOAT_EQ(world.BubbleColumn().z, 36.0f);
  EXPECT_FLOAT_EQ(world.BubbleColumn().y, 0.25f);
  settings.bubbleCurtain = 1;
  scene.BubblePlacementChanged();
  EXPECT_EQ(world.BubbleColumn().x, CURTAIN_COLUMN_X);  // only the depth counts for a curtain

  // Without a food model ("Food.vmf" missing) nothing is dropped.
  EXPECT_FALSE(DropFoodAt(world, nullptr, scene.Camera(), 0.0f, 0.0f));
  // A click in the middle of the screen drops food into the fish box.
  const CFoodModel model{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, nullptr};
  EXPECT_TRUE(DropFoodAt(world, &model, scene.Camera(), 0.0f, 0.0f));
  ASSERT_GE(world.Food().Count(), 1);
  const Vec3 p = world.Food().Pellets()[0]->Position();
  EXPECT_GT(p.y, 12.67f);
  EXPECT_LT(p.y, 68.55f);
  EXPECT_GT(p.z, -25.0f);
  EXPECT_FALSE(PickFishAt(world, scene.Camera(), 0.0f, 0.0f));  // no fish to touch
}

}  // namespace
