// The bubble emitter, spawning and stepping, the vertices, and the batched buffer fill.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "platform/Random.h"
#include "scene/BubbleEmitter.h"
#include "scene/BubbleRenderer.h"
#include "scene/BubbleSystem.h"

namespace {

// The values go in by index, so their order here is the meaning they get. The emitter tests expect
// entry 2, 9.38, as the emitter's height and entry 3, 36, as its depth. If the set had more
// entries than are listed, the rest would be zero.
STankSet Tank()
{
  STankSet t;
  const float v[TANK_SET_COUNT] = {-60, 60, 9.38f, 36, 0, -1, 0.5f, -55, 55, 12.67f, 68.55f, -25, 45, 0.85f};
  for (size_t i = 0; i < TANK_SET_COUNT; ++i)
    t.v[i] = v[i];
  return t;
}

// Builds a camera for a screen size from fixed sand measures; only the height of the back sand can
// be varied. The default is the ordinary case, while 1280 x 720 with a back height of 80 gives the
// wide-screen camera.
STankCamera Camera(uint32_t w = 1024, uint32_t h = 768, float backY = 20.0f)
{
  STankSandMeasures s;
  s.frontPresent = true;
  s.frontMinX = -50;
  s.frontMaxX = 50;
  s.frontMaxY = 10;
  s.backPresent = true;
  s.backMaxY = backY;
  return SetCamera(w, h, s, Tank());
}

AppSettings Defaults()
{
  AppSettings s;
  ResetSettings(s);
  return s;
}

TEST(BubbleEmitter, PlacementByLocationAndCurtain)
{
  const STankCamera cam = Camera();
  // The emitter stands at depth 36, so the view width is taken at that distance from the eye.
  // Location 0 to 100 runs linearly across it: 75 is a quarter of the width to the right of the
  // centre.
  const float d = 36.0f - cam.eye.z;
  const float w = cam.VisibleWidth(d);
  // PlaceEmitter may change the settings it is given, so each case also states the location that
  // must be left in them.
  struct Case {
    int location;
    bool curtain;
    float ex;
    int storedLocation;
  } cases[] = {
      {50, false, 0.0f, 50},
      {0, false, -w / 2, 0},       // half the view width to the left of the centre
      {100, false, w / 2, 100},
      {75, false, w / 4, 75},
      {200, false, w / 2, 100},    // clamped to 100 and stored
      {0, true, 0.0f, 0},          // the curtain ignores the location
  };
  for (const Case& c : cases) {
    AppSettings s = Defaults();
    s.bubbleLocation = uint8_t(c.location);
    s.bubbleCurtain = c.curtain;
    const SBubbleEmitter e = PlaceEmitter(s, cam, Tank());
    EXPECT_NEAR(e.ex, c.ex, 1e-3f) << c.location << (c.curtain ? " curtain" : "");
    EXPECT_EQ(s.bubbleLocation, c.storedLocation);
    EXPECT_FLOAT_EQ(e.ey, 9.38f);
    EXPECT_FLOAT_EQ(e.ez, 36.0f);
    EXPECT_NEAR(e.spread, w, 1e-3f);
    // Width divided by the aspect is the visible height at the same distance.
    EXPECT_NEAR(e.top, w / cam.aspect, 1e-3f);
  }
}

TEST(BubbleEmitter, WideScreenCameraRaisesTheTop)
{
  AppSettings s = Defaults();
  const STankCamera wide = Camera(1280, 720, 80.0f);
  // Without this check the camera could come out as an ordinary one, and the extra 7.5 expected
  // below would not apply.
  ASSERT_TRUE(wide.wideScreen);
  const SBubbleEmitter e = PlaceEmitter(s, wide, Tank());
  EXPECT_NEAR(e.top, wide.VisibleHeight(36.0f - wide.eye.z) + 7.5f, 1e-3f);
}

// The flow is the power in hundredths, negative when the bubbles fall: 25 gives 0.25 or -0.25. An
// amount of 0 gives no flow even at power 80.
TEST(BubbleEmitter, ColumnFlowForTheFishWorld)
{
  struct Case {
    int power, amount;
    bool rise, curtain;
    float flow;
  } cases[] = {
      {25, 100, true, false, 0.25f},
      {25, 100, false, false, -0.25f},
      {100, 100, true, true, 1.0f},
      {80, 0, true, false, 0.0f},  // amount 0: no push
  };
  for (const Case& c : cases) {
    AppSettings s = Defaults();
    s.bubblePower = uint8_t(c.power);
    s.bubbleAmount = uint8_t(c.amount);
    s.bubblesRise = c.rise;
    s.bubbleCurtain = c.curtain;
    SBubbleEmitter e;
    // The x and z of the emitter are passed on, while the y of the column point carries the flow
    // and not a height.
    e.ex = 3.0f;
    e.ez = 36.0f;
    const SBubbleColumn col = BubbleColumnFor(s, e);
    EXPECT_NEAR(col.point.y, c.flow, 1e-6f);
    EXPECT_EQ(col.point.x, 3.0f);
    EXPECT_EQ(col.point.z, 36.0f);
    EXPECT_EQ(col.curtain, c.curtain);
  }
}

// The setters take plain numbers and clamp them to 0 to 100 before storing. A move returns true
// only when the location changed, so it is false at the end of the range and while the curtain is
// on.
TEST(BubbleEmitter, SettingChangesClampAndTheCurtainStopsMoves)
{
  AppSettings s = Defaults();
  SetBubbleAmount(s, 150);
  EXPECT_EQ(s.bubbleAmount, 100);
  SetBubblePower(s, -4);
  EXPECT_EQ(s.bubblePower, 0);
  s.bubbleLocation = 0;
  EXPECT_FALSE(MoveBubbleLocation(s, -1));
  EXPECT_EQ(s.bubbleLocation, 0);
  EXPECT_TRUE(MoveBubbleLocation(s, +1));
  EXPECT_EQ(s.bubbleLocation, 1);
  s.bubbleCurtain = 1;
  EXPECT_FALSE(MoveBubbleLocation(s, +1));
  EXPECT_EQ(s.bubbleLocation, 1);
}

// Gives each test a seeded random sequence, default settings and an emitter with round numbers:
// bubbles start at height 9 and end at 70. The target comes from ApplyAmount, while Step and Spawn
// are handed the settings, so a test that builds up a stream sets the amount in both.
class BubbleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    SeedRand(1234);
    settings = Defaults();
    emitter.ex = 0.0f;
    emitter.ey = 9.0f;
    emitter.ez = 36.0f;
    emitter.top = 70.0f;
    emitter.spread = 120.0f;
    bubbles.SetEmitter(emitter);
  }
  AppSettings settings;
  SBubbleEmitter emitter;
  CBubbleSystem bubbles;
};

TEST_F(BubbleSystemTest, TargetFollowsTheAmount)
{
  // The target is the amount times 12.8, cut to a whole number: 33 gives 422.4 and so 422. Amounts
  // above 100 count as 100.
  const int cases[][2] = {{0, 0}, {1, 12}, {10, 128}, {33, 422}, {50, 640}, {100, 1280}, {130, 1280}};
  for (const auto& c : cases) {
    bubbles.ApplyAmount(c[0]);
    EXPECT_EQ(bubbles.Target(), c[1]) << "amount " << c[0];
  }
}

// The bubbles are dropped by the change itself, without waiting for them to reach the top, and a
// later step must not bring any back.
TEST_F(BubbleSystemTest, AmountZeroEmptiesTheStreamAtOnce)
{
  bubbles.FillOnFirstRestore(settings);
  EXPECT_EQ(bubbles.Active(), BUBBLE_CAPACITY);
  bubbles.ApplyAmount(0);
  EXPECT_EQ(bubbles.Active(), 0);
  bubbles.Step(0.02f, settings);
  EXPECT_EQ(bubbles.Active(), 0);
}

TEST_F(BubbleSystemTest, FirstRestoreFillsOnceWithRandomAges)
{
  bubbles.FillOnFirstRestore(settings);
  ASSERT_EQ(bubbles.Active(), 1280);
  float oldest = 0.0f;
  for (int i = 0; i < bubbles.Active(); ++i) {
    EXPECT_GE(bubbles.Bubble(i).t, 0.0f);
    EXPECT_LE(bubbles.Bubble(i).t, BUBBLE_FIRST_AGE);
    oldest = std::max(oldest, bubbles.Bubble(i).t);
  }
  EXPECT_GT(oldest, 3.0f);  // spread over the range, not all new
  // A later restore (after a device reset) keeps the stream as it is.
  bubbles.ApplyAmount(50);
  // The settings still ask for 1280 bubbles, so a second fill would undo the cut to 640.
  bubbles.FillOnFirstRestore(settings);
  EXPECT_EQ(bubbles.Active(), 640);
}

TEST_F(BubbleSystemTest, AnEmptyStreamBuildsUpFiveBubblesPerFrame)
{
  settings.bubbleAmount = 100;
  bubbles.ApplyAmount(100);
  int frames = 0;
  // The frame limit ends the loop if the stream stops growing. At five per frame, 1280 bubbles
  // take exactly 256 frames.
  while (bubbles.Active() < 1280 && frames < 1000) {
    bubbles.Step(1.0f / 60.0f, settings);
    ++frames;
    EXPECT_LE(bubbles.Active(), frames * 5);
  }
  EXPECT_EQ(frames, 256);

  // A low amount adds one per frame.
  CBubbleSystem few;
  few.SetEmitter(emitter);
  settings.bubbleAmount = 20;
  few.ApplyAmount(20);
  few.Step(0.01f, settings);
  EXPECT_EQ(few.Active(), 1);
}

TEST_F(BubbleSystemTest, LongFramesAdvanceOnlyThirtyMilliseconds)
{
  settings.bubbleAmount = 1;
  bubbles.ApplyAmount(1);
  // A step of no time still adds the first bubble and leaves its age at 0, so the age after the
  // next step is that step alone.
  bubbles.Step(0.0f, settings);
  ASSERT_EQ(bubbles.Active(), 1);
  bubbles.Step(0.5f, settings);
  EXPECT_FLOAT_EQ(bubbles.Bubble(0).t, 0.03f);
  bubbles.Step(-1.0f, settings);  // a clock going back does not rewind them
  EXPECT_FLOAT_EQ(bubbles.Bubble(0).t, 0.03f);
}

// Spawns enough bubbles to check both the range of each value and the share of each kind. Those
// with w at zero follow one of two speed rules: an s of 0.1 gives a vy of 7, and an s of 0.3 gives
// 16.5. The others get a whole number from 30 to 50, whatever their s.
TEST_F(BubbleSystemTest, RisingSpawnRules)
{
  settings.bubblesRise = 1;
  int small = 0, wobbling = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    SBubble b{};
    bubbles.Spawn(b, settings);
    EXPECT_EQ(b.t, 0.0f);
    EXPECT_EQ(b.y, 9.0f);
    EXPECT_EQ(b.y0, 9.0f);
    if (b.w != 0.0f) {
      ++wobbling;
      EXPECT_GE(b.s, 0.2f);  // only the larger bubbles wobble
      EXPECT_GE(b.w, 0.05f);
      EXPECT_LE(b.w, 0.2f);
      EXPECT_EQ(b.vx, b.vz);
      EXPECT_GE(b.vx, 0.2f);
      EXPECT_LE(b.vx, 0.4f);
      EXPECT_EQ(b.vy, std::floor(b.vy));
      EXPECT_GE(b.vy, 30.0f);
      EXPECT_LE(b.vy, 50.0f);
      EXPECT_EQ(b.x0, 0.0f);  // wobblers start on the column
      EXPECT_EQ(b.z0, 36.0f);
    } else {
      if (b.s < 0.2f) {
        ++small;
        EXPECT_GE(b.s, 0.05f);
        EXPECT_FLOAT_EQ(b.vy, b.s * 70.0f);
      } else {
        EXPECT_LE(b.s, 0.4f);
        EXPECT_FLOAT_EQ(b.vy, b.s * 55.0f);
      }
      EXPECT_LE(std::fabs(b.vx), 1.5f);
      EXPECT_LE(std::fabs(b.vz), 1.5f);
      EXPECT_GE(b.x0, 0.0f);
      EXPECT_LE(b.x0, 1.5f);
      EXPECT_GE(b.z0, 36.0f);
      EXPECT_LE(b.z0, 37.5f);
    }
  }
  // 0.4 of the bubbles should be small, and 0.3 of the remaining 0.6 should wobble, which is 0.18
  // of all. With 20000 draws the standard deviation is under 0.004, so the tolerance of 0.02
  // leaves ample room for chance.
  EXPECT_NEAR(double(small) / n, 0.4, 0.02);
  EXPECT_NEAR(double(wobbling) / n, 0.6 * 0.3, 0.02);
}

TEST_F(BubbleSystemTest, FallingAndCurtainSpawnRules)
{
  settings.bubblesRise = 0;
  settings.bubbleAmount = 60;
  for (int i = 0; i < 2000; ++i) {
    SBubble b{};
    bubbles.Spawn(b, settings);
    EXPECT_EQ(b.w, 0.0f);
    EXPECT_GE(b.s, 0.05f);
    EXPECT_LE(b.s, 0.3f);
    // At amount 60 the bracket below is 14. An s of 0.3 gives a = 1 and a vy of -14, an s of 0.05
    // gives about 1.83 and -25.7, so the smallest bubbles start down fastest.
    const float a = 2.0f - b.s * 3.3333333f;
    EXPECT_FLOAT_EQ(b.vy, -(a * (60 * 0.1f + 8.0f)));
    EXPECT_LE(std::fabs(b.vx), a);
    // The start lies just under the top, since a bubble at 70 counts as having arrived.
    EXPECT_FLOAT_EQ(b.y0, 70.0f - 0.1f);
  }
  settings.bubbleCurtain = 1;
  float lowest = 0.0f, highest = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    SBubble b{};
    bubbles.Spawn(b, settings);
    EXPECT_LE(std::fabs(b.x0), 120.0f);
    EXPECT_EQ(b.z0, 36.0f);  // the curtain is one plane
    lowest = std::min(lowest, b.x0);
    highest = std::max(highest, b.x0);
  }
  // Half the spread is 60, so going past it on both sides shows that the curtain uses the full
  // spread each way from the centre.
  EXPECT_LT(lowest, -60.0f);
  EXPECT_GT(highest, 60.0f);
}

// The term 4t² turns the fall around. At amount 1 a bubble with a vy of -8.1 is lowest after about
// 1 second, some 4.1 below its start, and is back at that height after about 2 seconds. That is
// about 70 frames of 0.03, far below the loop's limit.
TEST_F(BubbleSystemTest, AFallingBubbleSinksTurnsAndRespawnsAtTheTop)
{
  settings.bubblesRise = 0;
  settings.bubbleAmount = 1;
  bubbles.ApplyAmount(1);
  bubbles.Step(0.0f, settings);
  ASSERT_EQ(bubbles.Active(), 1);
  const SBubble start = bubbles.Bubble(0);
  float lowest = start.y;
  bool respawned = false;
  for (int frame = 0; frame < 2000 && !respawned; ++frame) {
    // A copy, because the step overwrites the bubble. The respawn is decided on the height left by
    // the step before, so this is the value to compare with the top.
    const SBubble before = bubbles.Bubble(0);
    bubbles.Step(0.03f, settings);
    const SBubble& b = bubbles.Bubble(0);
    if (b.t == 0.0f) {
      respawned = true;
      EXPECT_GE(before.y, 70.0f);  // it came back up to the top
      EXPECT_FLOAT_EQ(b.y, 70.0f - 0.1f);
      break;
    }
    EXPECT_NEAR(b.y, b.vy * b.t + b.y0 + 4.0f * b.t * b.t, 1e-3f);
    lowest = std::min(lowest, b.y);
  }
  EXPECT_TRUE(respawned);
  EXPECT_LT(lowest, start.y - 1.0f);
}

TEST_F(BubbleSystemTest, RisingBubblesFollowTheirPathAndRespawn)
{
  settings.bubbleAmount = 1;
  bubbles.ApplyAmount(1);
  bubbles.Step(0.0f, settings);
  // The reference is kept through the steps below, which add more bubbles, so the system must not
  // move its bubbles while the stream grows.
  SBubble& b = bubbles.Bubble(0);
  b = SBubble{0, 9, 36, 0, 9, 36, 1.0f, 10.0f, -0.5f, 0, 0.1f, 0, 0};  // smooth
  bubbles.Step(0.02f, settings);
  EXPECT_NEAR(b.y, 10.0f * 0.02f + 9.0f - 0.0001f * 0.0004f, 1e-5f);
  EXPECT_FLOAT_EQ(b.x, 0.02f);
  EXPECT_FLOAT_EQ(b.z, 36.0f - 0.01f);

  // The first step takes 0.03 off the 0.05 in w, and the second uses up the rest. In that second
  // step x still moves by the old 0.3 to 0.6, and only then do vx and vz change sign, so the third
  // step takes x back to 0.3.
  b = SBubble{0, 9, 36, 0, 9, 36, 0.3f, 40.0f, 0.3f, 0, 0.3f, 0.05f, 0};  // wobbling
  bubbles.Step(0.03f, settings);
  EXPECT_FLOAT_EQ(b.x, 0.3f);  // per frame, not scaled by time
  EXPECT_NEAR(b.w, 0.02f, 1e-6f);
  bubbles.Step(0.03f, settings);
  EXPECT_FLOAT_EQ(b.x, 0.6f);
  EXPECT_FLOAT_EQ(b.vx, -0.3f);  // the timer ran out: a new wobble the other way
  EXPECT_FLOAT_EQ(b.vz, -0.3f);
  EXPECT_GE(b.w, 0.05f);
  bubbles.Step(0.03f, settings);
  EXPECT_FLOAT_EQ(b.x, 0.3f);

  b.y = 70.0f;  // at the top: spawned anew
  bubbles.Step(0.03f, settings);
  EXPECT_EQ(b.t, 0.0f);
  EXPECT_EQ(b.y, 9.0f);
}

// Each bubble becomes two triangles of a list, so the two corners on the shared diagonal, top left
// and bottom right, are written twice. The texture's v runs from 1 at the bottom to 0 at the top.
TEST(BubbleVertices, QuadCornersInOrder)
{
  SeedRand(7);
  SBubble b[2] = {};
  b[0].x = 1.0f; b[0].y = 2.0f; b[0].z = 3.0f; b[0].s = 0.5f;
  b[1].x = -4.0f; b[1].y = 5.0f; b[1].z = 6.0f; b[1].s = 0.25f;
  SBubbleVertex v[12];
  WriteBubbleVertices(b, 2, v);
  for (int k = 0; k < 2; ++k) {
    const SBubbleVertex* q = v + k * 6;
    const float l = b[k].x - b[k].s, r = b[k].x + b[k].s, bottom = b[k].y - b[k].s;
    // The top edge varies between the centre and the full size, so it is read from the output and
    // checked against those limits, then used for the other top corners.
    const float top = q[1].y;
    EXPECT_GE(top, b[k].y);
    EXPECT_LE(top, b[k].y + b[k].s);
    const float xs[6] = {l, l, r, r, l, r};
    const float ys[6] = {bottom, top, bottom, bottom, top, top};
    const float us[6] = {0, 0, 1, 1, 0, 1};
    const float vs[6] = {1, 0, 1, 1, 0, 0};
    for (int c = 0; c < 6; ++c) {
      EXPECT_FLOAT_EQ(q[c].x, xs[c]) << k << "/" << c;
      EXPECT_FLOAT_EQ(q[c].y, ys[c]) << k << "/" << c;
      EXPECT_FLOAT_EQ(q[c].z, b[k].z);
      EXPECT_EQ(q[c].color, 0xFFFFFFFFu);
      EXPECT_EQ(q[c].u, us[c]);
      EXPECT_EQ(q[c].v, vs[c]);
    }
  }
}

// Sets up a device that records its calls, so the tests can look at locks, draws and states
// without a screen. The renderer is made by each test, while the stream and its emitter are ready
// here but empty until filled.
class BubbleRendererTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    SeedRand(99);
    device = MakeRecordingDevice();
    ResetSettings(settings);
    SBubbleEmitter e;
    e.ey = 9.0f;
    e.ez = 36.0f;
    e.top = 70.0f;
    e.spread = 100.0f;
    bubbles.SetEmitter(e);
  }
  // n active bubbles.
  void Activate(int amount)
  {
    // Amount 10 gives 128 bubbles. The fill works once per system, so a second call would not
    // change the number.
    settings.bubbleAmount = uint8_t(amount);
    bubbles.FillOnFirstRestore(settings);
  }
  // Picks the recorded calls of one kind, in the order they were made. They are copied, so
  // clearing the log later does not affect them.
  std::vector<SGfxCall> Calls(EGfxCall op) const
  {
    std::vector<SGfxCall> out;
    for (const SGfxCall& c : device->Calls())
      if (c.op == op)
        out.push_back(c);
    return out;
  }
  CGfxPtr<CRecordingDevice> device;
  AppSettings settings;
  CBubbleSystem bubbles;
};

TEST_F(BubbleRendererTest, TextureChoiceFollowsTheBlendCaps)
{
  SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
  EXPECT_STREQ(ChooseBubbleTexture(caps).member, "Bubble.bmp");
  EXPECT_TRUE(ChooseBubbleTexture(caps).additive);
  caps.DestBlendCaps &= ~GFX_PBLENDCAPS_INVSRCCOLOR;
  EXPECT_STREQ(ChooseBubbleTexture(caps).member, "Bubble.dds");
  EXPECT_FALSE(ChooseBubbleTexture(caps).additive);
  // Starts again from full caps, so that the source blend is now the only thing missing. Additive
  // drawing needs both blends.
  caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
  caps.SrcBlendCaps &= ~GFX_PBLENDCAPS_ONE;
  EXPECT_FALSE(ChooseBubbleTexture(caps).additive);
}

TEST_F(BubbleRendererTest, RestoreMakesTheDynamicBufferWithItsConstantParts)
{
  CBubbleRenderer r;
  ASSERT_EQ(r.Restore(device.Get(), true), GFX_OK);
  const auto creates = Calls(GFXCALL_CREATEVERTEXBUFFER);
  ASSERT_EQ(creates.size(), 1u);
  // 1280 bubbles of 6 vertices of 24 bytes make 184320 bytes. A vertex is three floats of
  // position, a four-byte colour and two floats of texture coordinates.
  EXPECT_EQ(creates[0].args[0], 1280u * 6 * 24);
  EXPECT_EQ(creates[0].args[1], GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC);
  EXPECT_EQ(creates[0].args[2], BUBBLE_VERTEX_FVF);
  EXPECT_EQ(device->LiveStateBlockCount(), 2u);
  r.Release();
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
  EXPECT_EQ(device->LiveObjectCount(), 0u);
}

// A batch is 256 bubbles, which is 1536 vertices or 36864 bytes, and five of them fill the buffer
// exactly. Amount 47 gives 601 bubbles: two full batches and 89 more, which are 178 triangles.
TEST_F(BubbleRendererTest, BatchesOf256WithDiscardThenNoOverwrite)
{
  struct Case {
    int amount;
    std::vector<uint32_t> triangles;  // per draw
  } cases[] = {
      {0, {}},
      {10, {256}},                 // 128 bubbles: one partial batch
      {20, {512}},                 // 256 bubbles: exactly one batch
      {47, {512, 512, 178}},       // trunc(47 x 12.8) = 601 bubbles
      {100, {512, 512, 512, 512, 512}},
  };
  for (const Case& c : cases) {
    // A new system for each case, because a filled one would keep its first number of bubbles.
    CBubbleSystem system;
    system.SetEmitter(bubbles.Emitter());
    settings.bubbleAmount = uint8_t(c.amount);
    system.FillOnFirstRestore(settings);
    CBubbleRenderer r;
    ASSERT_EQ(r.Restore(device.Get(), true), GFX_OK);
    // Removes the calls made by Restore, so only those of Draw are counted.
    device->ClearLog();
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    EXPECT_EQ(r.Draw(system, nullptr), GFX_OK);
    device->EndScene();

    const auto locks = Calls(GFXCALL_VB_LOCK);
    const auto& draws = device->Draws();
    // With no bubbles there must be neither a lock nor a draw.
    ASSERT_EQ(locks.size(), c.triangles.size()) << "amount " << c.amount;
    ASSERT_EQ(draws.size(), c.triangles.size()) << "amount " << c.amount;
    for (size_t k = 0; k < c.triangles.size(); ++k) {
      // The discard gives up the old contents, so it can only come first. Later locks promise to
      // leave the parts already drawn alone, which holds because each batch starts where the one
      // before it ended.
      if (k == 0) {
        EXPECT_EQ(locks[k].args[1], 0u);
        EXPECT_EQ(locks[k].args[2], 0u);  // the whole buffer
        EXPECT_EQ(locks[k].args[3], GFX_LOCK_DISCARD);
      } else {
        EXPECT_EQ(locks[k].args[1], k * 36864u);
        EXPECT_EQ(locks[k].args[2], 36864u);
        EXPECT_EQ(locks[k].args[3], GFX_LOCK_NOOVERWRITE);
      }
      EXPECT_EQ(locks[k].result, GFX_OK);
      EXPECT_EQ(draws[k].type, GFX_PT_TRIANGLELIST);
      EXPECT_EQ(draws[k].firstVertex, k * 1536u);
      EXPECT_EQ(draws[k].primitiveCount, c.triangles[k]);
      EXPECT_EQ(draws[k].fvf, BUBBLE_VERTEX_FVF);
      EXPECT_EQ(draws[k].stride, 24u);
      // The first vertex of the batch is its first bubble's bottom-left corner.
      const SBubble& b = system.Bubble(int(k) * 256);
      EXPECT_FLOAT_EQ(draws[k].VertexFloat(0, 0), b.x - b.s);
      EXPECT_FLOAT_EQ(draws[k].VertexFloat(0, 4), b.y - b.s);
      EXPECT_FLOAT_EQ(draws[k].VertexFloat(0, 8), b.z);
      EXPECT_EQ(draws[k].VertexDword(0, 12), 0xFFFFFFFFu);
    }
    r.Release();
  }
}

TEST_F(BubbleRendererTest, DrawsWithTheBubbleStatesAndPutsTheOldOnesBack)
{
  const struct {
    bool additive;
    uint32_t src, dest, alphaOp;
  } cases[] = {
      {true, GFX_BLEND_ONE, GFX_BLEND_INVSRCCOLOR, GFX_TOP_DISABLE},
      {false, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, GFX_TOP_MODULATE},
  };
  Activate(10);
  for (const auto& c : cases) {
    CBubbleRenderer r;
    ASSERT_EQ(r.Restore(device.Get(), c.additive), GFX_OK);
    // These values differ from the ones the bubbles are drawn with, so a state that is not set for
    // the draw or not put back afterwards shows up.
    device->SetRenderState(GFX_RS_LIGHTING, 1);
    device->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ZERO);
    device->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_LINEAR);
    device->ClearLog();
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    ASSERT_EQ(r.Draw(bubbles, nullptr), GFX_OK);
    device->EndScene();
    ASSERT_EQ(device->Draws().size(), 1u);
    // The states recorded with the draw call, since by now Draw has already put the old ones back.
    const SGfxDeviceState& at = device->Draws()[0].state;
    EXPECT_EQ(at.renderStates[GFX_RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(at.renderStates[GFX_RS_LIGHTING], 0u);
    EXPECT_EQ(at.renderStates[GFX_RS_SHADEMODE], uint32_t(GFX_SHADE_FLAT));
    EXPECT_EQ(at.renderStates[GFX_RS_ZENABLE], uint32_t(GFX_ZB_TRUE));
    // Depth is tested but not written: nearer objects hide the bubbles, but a bubble's transparent
    // corners do not hide what is drawn behind it later.
    EXPECT_EQ(at.renderStates[GFX_RS_ZWRITEENABLE], 0u);
    EXPECT_EQ(at.renderStates[GFX_RS_SRCBLEND], c.src);
    EXPECT_EQ(at.renderStates[GFX_RS_DESTBLEND], c.dest);
    EXPECT_EQ(at.stageStates[0][GFX_TSS_ALPHAOP], c.alphaOp);
    EXPECT_EQ(at.stageStates[0][GFX_TSS_MINFILTER], uint32_t(GFX_TEXF_POINT));
    EXPECT_EQ(at.stageStates[0][GFX_TSS_ADDRESSU], uint32_t(GFX_TADDRESS_WRAP));
    const SGfxDeviceState& after = device->State();
    EXPECT_EQ(after.renderStates[GFX_RS_LIGHTING], 1u);
    EXPECT_EQ(after.renderStates[GFX_RS_ZWRITEENABLE], 1u);
    EXPECT_EQ(after.renderStates[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_ZERO));
    EXPECT_EQ(after.stageStates[0][GFX_TSS_MINFILTER], uint32_t(GFX_TEXF_LINEAR));
    r.Release();
  }
}

// Each FailNext makes one coming call fail. A failed Restore must hand on the device's error, let
// go of what it had already made and leave the renderer unrestored, so that the last Restore can
// start afresh and succeed.
TEST_F(BubbleRendererTest, NothingWithoutABufferAndFailuresAreReported)
{
  Activate(10);
  CBubbleRenderer r;
  EXPECT_EQ(r.Draw(bubbles, nullptr), GFX_E_INVALIDCALL);
  device->FailNext(GFXCALL_CREATEVERTEXBUFFER, GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_EQ(r.Restore(device.Get(), true), GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_FALSE(r.Restored());
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
  device->FailNext(GFXCALL_ENDSTATEBLOCK, GFX_E_OUTOFMEMORY);
  EXPECT_EQ(r.Restore(device.Get(), true), GFX_E_OUTOFMEMORY);
  EXPECT_FALSE(r.Restored());
  EXPECT_EQ(device->LiveObjectCount(), 0u);
  ASSERT_EQ(r.Restore(device.Get(), true), GFX_OK);
  EXPECT_TRUE(r.Restored());
}

}  // namespace
