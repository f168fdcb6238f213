// The light cycle (hold, morph, lock), the ambient rule, the colours, and the background quad.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "scene/BackgroundLight.h"
#include "scene/Colour.h"
#include "scene/LightSystem.h"

namespace {

// Steps the light cycle with made-up times, then checks the colours it yields and how they reach
// the device. A CLightSystem is started at an index and a time, and Step carries progress and
// index from call to call, so the order of the calls and their arguments decide the result.
// Colours turns that state into a frame, which CBackgroundLight applies as a directional light, an
// ambient level and a five-vertex gradient. Distinct supplies six different colours, so that a
// wrong index shows.
AppSettings Distinct(uint16_t hold)
{
  AppSettings s;
  ResetSettings(s);
  s.lightHoldSeconds = hold;
  // Windows order, with red in the low byte: 0x0000FF is red and 0xFF0000 is blue.
  const uint32_t fg[6] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080};
  for (int i = 0; i < 6; ++i) {
    s.foregroundColors[i] = fg[i];
    s.backgroundColors[i][0] = fg[i];
    // The lower colours run the other way, so top and bottom of a pair differ: pair 0 is black
    // over grey, pair 5 grey over black.
    s.backgroundColors[i][1] = fg[5 - i];
  }
  return s;
}

// Runs the cycle at a fixed frame time; returns the times at which the colour index changed.
std::vector<double> IndexChanges(CLightSystem& l, const AppSettings& s, double from, double seconds, float dt)
{
  std::vector<double> changes;
  int index = l.Index();
  for (double now = from; now < from + seconds; now += dt) {
    l.Step(now, dt, s);
    if (l.Index() != index) {
      changes.push_back(now);
      index = l.Index();
    }
  }
  return changes;
}

TEST(Colour, Conversions)
{
  EXPECT_EQ(WindowsToArgb(0x00332211), 0xFF112233u);
  const SColourF c = ColourFromWindows(0x00FF8000);  // red 0, green 128, blue 255
  EXPECT_FLOAT_EQ(c.r, 0.0f);
  EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 1.0f);
  EXPECT_EQ(ColourToArgb(c), 0xFF0080FFu);
  // 2.0 is cut to 1 and -1.0 to 0; 0.5 * 255 = 127.5 rounds up to 128, which is 0x80.
  EXPECT_EQ(ColourToArgb({2.0f, -1.0f, 0.5f}), 0xFFFF0080u);  // clamped, rounded
}

TEST(Lights, HeldForTheHoldTimeThenMorphedOverFiveSeconds)
{
  const AppSettings s = Distinct(20);
  CLightSystem l;
  l.Start(0, 100.0);
  EXPECT_FALSE(l.Step(110.0, 0.1f, s));  // held: nothing recomputed
  EXPECT_FALSE(l.Step(119.9, 0.1f, s));
  EXPECT_TRUE(l.Step(120.0, 0.1f, s));  // the morph begins
  // The step that ends the hold already adds its own frame time, so the morph does not begin at 0.
  EXPECT_FLOAT_EQ(l.Progress(), 0.1f);
  // Once morphing the hold no longer applies.
  EXPECT_TRUE(l.Step(120.1, 1.0f, s));
  EXPECT_TRUE(l.Step(120.2, 1.0f, s));
  EXPECT_TRUE(l.Step(120.3, 0.4f, s));
  // 0.1 + 1 + 1 + 0.4 = 2.5 of the 5 seconds, hence the halfway colour below.
  EXPECT_FLOAT_EQ(l.Progress(), 2.5f);
  const SLightFrame half = l.Colours(s);
  EXPECT_NEAR(half.light.r, 0.5f, 1e-6f);  // halfway from black to red
  EXPECT_EQ(l.Index(), 0);
  // The clock jumps by 2.1 seconds here, but during the morph only the frame time counts: three
  // steps bring the progress to 2.5 + 1 + 1 + 0.5 = 5.
  l.Step(122.4, 1.0f, s);
  l.Step(122.5, 1.0f, s);
  l.Step(122.6, 0.5f, s);
  EXPECT_EQ(l.Index(), 0);  // exactly 5 is not above 5
  l.Step(122.7, 0.01f, s);
  EXPECT_EQ(l.Index(), 1);
  // The excess over 5 is dropped and not carried into the next colour; the new hold is measured
  // from this step's time.
  EXPECT_EQ(l.Progress(), 0.0f);
  EXPECT_DOUBLE_EQ(l.PhaseStart(), 122.7);
}

TEST(Lights, CycleLengths)
{
  struct Case {
    uint16_t hold;
    double step;  // seconds between colour changes
  } cases[] = {{20, 25.0}, {0, 5.0}, {3, 8.0}};
  for (const Case& c : cases) {
    const AppSettings s = Distinct(c.hold);
    CLightSystem l;
    l.Start(0, 1000.0);
    // One second more than six periods: long enough for the sixth change even if it comes late,
    // too short for a seventh.
    const auto changes = IndexChanges(l, s, 1000.0, c.step * 6 + 1.0, 0.01f);
    ASSERT_EQ(changes.size(), 6u) << "hold " << c.hold;
    // A phase ends on a frame and the next one starts from there, so lateness adds up; the
    // tolerance grows by 0.03 s with each change.
    for (size_t k = 0; k < changes.size(); ++k)
      EXPECT_NEAR(changes[k] - 1000.0, c.step * double(k + 1), 0.03 * double(k + 1)) << "hold " << c.hold;
    EXPECT_EQ(l.Index(), 0);  // after colour 5 comes colour 0
  }
}

TEST(Lights, AFrameAboveOneSecondAdvancesOneSecond)
{
  const AppSettings s = Distinct(0);
  CLightSystem l;
  l.Start(2, 0.0);
  l.Step(10.0, 3.0f, s);
  EXPECT_FLOAT_EQ(l.Progress(), 1.0f);
}

TEST(Lights, StartClampsTheIndex)
{
  CLightSystem l;
  // The last index is 5. One beyond it starts at 0 and not at the nearest valid index.
  l.Start(6, 5.0);
  EXPECT_EQ(l.Index(), 0);
  l.Start(4, 5.0);
  EXPECT_EQ(l.Index(), 4);
  EXPECT_EQ(l.Progress(), 0.0f);
}

TEST(Lights, LockKeepsIndexAndProgressAndResumesThem)
{
  AppSettings s = Distinct(20);
  CLightSystem l;
  l.Start(3, 0.0);
  l.Step(20.0, 1.0f, s);
  l.Step(20.1, 1.0f, s);
  l.Step(20.2, 0.5f, s);
  ASSERT_FLOAT_EQ(l.Progress(), 2.5f);

  s.lightLock = 1;
  // Locking copies index and progress into the settings, which is where Rebuild finds them while
  // the lock is on.
  l.SetLock(true, s, 20.1);
  EXPECT_EQ(s.lockedColorIndex, 3);
  EXPECT_FLOAT_EQ(s.lightMorphProgress, 2.5f);

  // A new tank while locked shows the locked colour.
  l.Rebuild(true, s);
  // Without the lock a Rebuild with restart would have gone back to index 0.
  EXPECT_EQ(l.Index(), 3);
  EXPECT_FLOAT_EQ(l.Progress(), 2.5f);

  s.lightLock = 0;
  l.SetLock(false, s, 500.0);
  EXPECT_EQ(l.Index(), 3);
  EXPECT_FLOAT_EQ(l.Progress(), 2.5f);
  EXPECT_EQ(s.lockedColorIndex, 0);
  EXPECT_EQ(s.lightMorphProgress, 0.0f);
  // The morph goes on at once and completes after the remaining 2.5 s; then the hold starts.
  EXPECT_TRUE(l.Step(500.0, 1.0f, s));
  l.Step(500.5, 1.0f, s);
  EXPECT_EQ(l.Index(), 3);
  // 2.5 + 1 + 1 + 0.6 = 5.1 is above 5, so the colour changes and a hold of 20 seconds starts at
  // 500.6; the step at 510 falls within it.
  l.Step(500.6, 0.6f, s);
  EXPECT_EQ(l.Index(), 4);
  EXPECT_FALSE(l.Step(510.0, 0.1f, s));
}

TEST(Lights, RestartBeginsAtColourZeroWithoutHold)
{
  const AppSettings s = Distinct(20);
  CLightSystem l;
  l.Start(4, 50.0);
  l.Rebuild(true, s);
  EXPECT_EQ(l.Index(), 0);
  // A phase start of 0 makes the hold count as long over, so the next step starts the morph at
  // once.
  EXPECT_EQ(l.PhaseStart(), 0.0);
  EXPECT_TRUE(l.Step(1e6, 0.02f, s));  // the application time is far past 0 + hold
  // Rebuild without restart keeps the phase.
  l.Rebuild(false, s);
  EXPECT_FLOAT_EQ(l.Progress(), 0.02f);
}

TEST(Lights, BadLockedValuesFromASettingsFile)
{
  AppSettings s = Distinct(20);
  s.lightLock = 1;
  s.lockedColorIndex = 9;
  // Comparisons with NaN are false, so a plain clamp to 0 and 5 could let it through; it has to
  // come out as 0.
  s.lightMorphProgress = std::numeric_limits<float>::quiet_NaN();
  CLightSystem l;
  l.Rebuild(true, s);
  EXPECT_EQ(l.Index(), 0);
  EXPECT_EQ(l.Progress(), 0.0f);
  s.lightMorphProgress = 40.0f;
  l.Rebuild(true, s);
  // Too large a value is limited to the length of the morph.
  EXPECT_EQ(l.Progress(), 5.0f);
}

TEST(Lights, AmbientRule)
{
  const SColourF white{1, 1, 1};
  const SColourF c{0.5f, 0.25f, 1.0f};
  EXPECT_EQ(AmbientLevel(white, true), 0xFF000000u);
  EXPECT_EQ(AmbientLevel(c, true), 0xFF000000u);
  EXPECT_EQ(AmbientLevel(white, false), 0xFF808080u);
  // Each channel is multiplied by 128 and 0.5 is added before the cut: 0.5 gives 64.5 and so 0x40,
  // 0.25 gives 32.5 and so 0x20.
  EXPECT_EQ(AmbientLevel(c, false), 0xFF402080u);  // 64.5, 32.5, 128.5 truncated
  AppSettings s = Distinct(20);
  s.realTimeNormals = 0;
  CLightSystem l;
  l.Start(4, 0.0);  // white to grey
  EXPECT_EQ(l.Colours(s).ambient, 0xFF808080u);
  s.realTimeNormals = 1;
  EXPECT_EQ(l.Colours(s).ambient, 0xFF000000u);
}

TEST(Lights, BackgroundPairsInterpolate)
{
  AppSettings s = Distinct(0);
  CLightSystem l;
  l.Start(5, 0.0);  // pair 5 to pair 0
  SLightFrame f = l.Colours(s);
  EXPECT_EQ(f.top, WindowsToArgb(s.backgroundColors[5][0]));
  EXPECT_EQ(f.bottom, WindowsToArgb(s.backgroundColors[5][1]));
  l.Step(1.0, 1.0f, s);
  l.Step(2.0, 1.0f, s);
  l.Step(3.0, 1.0f, s);
  l.Step(4.0, 1.0f, s);
  // Brings the progress to 4.999. More than 5 in total would move on to pair 0 and reset the
  // progress, and the blend's far end would not be seen.
  l.Step(5.0, 0.999f, s);
  f = l.Colours(s);
  // Nearly at pair 0: top black, bottom grey 0x80.
  EXPECT_EQ(f.top & 0xFFFFFF, 0x000000u);
  EXPECT_NEAR(double(f.bottom & 0xFF), 128.0, 1.0);
}

TEST(Background, SplitHeight)
{
  struct Case {
    float w, h, r;
    bool wide;
    float split;
  } cases[] = {
      {1024, 768, 0.85f, false, 768 * 0.85f},   // 4:3: both rules give Ht x r
      {1280, 720, 0.85f, false, 720 * 0.85f},   // wider than 4:3
      {1280, 1024, 0.85f, false, 1024 - 0.15f * 0.75f * 1280},
      {1280, 720, 0.85f, true, 720},            // raised camera: the whole height
  };
  // Without the raised camera the larger of two values comes out, h * r and h - (1 - r) * 0.75 *
  // w. For 1280x1024 these are 870.4 and 880, for 1280x720 they are 612 and 576.
  for (const Case& c : cases)
    EXPECT_NEAR(BackgroundSplit(c.w, c.h, c.r, c.wide), c.split, 1e-2f) << c.w << "x" << c.h;
}

TEST(Background, QuadAndLightOnTheDevice)
{
  auto device = MakeRecordingDevice(800, 600);
  CBackgroundLight bg;
  ASSERT_EQ(bg.Restore(device.Get()), GFX_OK);
  bg.Build(800.0f, 510.0f, Vec3(0, -1, 0));
  SLightFrame f;
  f.light = {0.5f, 0.25f, 1.0f};
  f.ambient = 0xFF102030u;
  f.top = 0xFF0000FFu;
  f.bottom = 0xFFFF0000u;
  ASSERT_EQ(bg.Apply(f), GFX_OK);

  const SGfxDeviceState& st = device->State();
  ASSERT_TRUE(st.lights.count(0));
  EXPECT_EQ(st.lights.at(0).Type, GFX_LIGHT_DIRECTIONAL);
  EXPECT_EQ(st.lights.at(0).Direction.y, -1.0f);
  EXPECT_EQ(st.lights.at(0).Diffuse.g, 0.25f);
  EXPECT_EQ(st.lights.at(0).Ambient.b, 1.0f);
  EXPECT_EQ(st.lights.at(0).Diffuse.a, 1.0f);
  EXPECT_TRUE(st.lightEnabled.at(0));
  EXPECT_EQ(st.renderStates[GFX_RS_AMBIENT], 0xFF102030u);

  device->ClearLog();
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  ASSERT_EQ(bg.Draw(), GFX_OK);
  device->EndScene();
  ASSERT_EQ(device->Draws().size(), 1u);
  const SGfxDrawRecord& d = device->Draws()[0];
  EXPECT_EQ(d.type, GFX_PT_TRIANGLESTRIP);
  // Five vertices in a strip make 5 - 2 = 3 triangles.
  EXPECT_EQ(d.primitiveCount, 3u);
  EXPECT_EQ(d.fvf, SCREEN_VERTEX_FVF);
  EXPECT_EQ(d.state.renderStates[GFX_RS_ZENABLE], uint32_t(GFX_ZB_FALSE));
  EXPECT_EQ(d.state.renderStates[GFX_RS_ZWRITEENABLE], 0u);
  // The strip zigzags: bottom left, top left, bottom middle, top right, bottom right. The y value
  // therefore also tells which of the two colours a vertex must have.
  const float xs[5] = {0, 0, 400, 800, 800}, ys[5] = {510, 0, 510, 0, 510};
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.VertexFloat(i, 0), xs[i]) << i;
    EXPECT_EQ(d.VertexFloat(i, 4), ys[i]) << i;
    EXPECT_FLOAT_EQ(d.VertexFloat(i, 8), BACKGROUND_DEPTH);
    EXPECT_EQ(d.VertexFloat(i, 12), 1.0f);
    EXPECT_EQ(d.VertexDword(i, 16), ys[i] == 0 ? 0xFF0000FFu : 0xFFFF0000u) << i;
  }
  // The depth states are off only during the draw; objects drawn later need them back on.
  EXPECT_EQ(device->State().renderStates[GFX_RS_ZENABLE], uint32_t(GFX_ZB_TRUE));
  EXPECT_EQ(device->State().renderStates[GFX_RS_ZWRITEENABLE], 1u);
  bg.Release();
  EXPECT_EQ(device->LiveObjectCount(), 0u);
}

// Another monitor's view: the gradient for its width and split, moved to its corner of the back buffer,
// with the colours of the last frame (also after new colours arrive); back to the scene's own after.
TEST(Background, ReshapedForAnotherMonitor)
{
  // Wide enough for the scene's 800 pixels and a 640-pixel view to the right of them.
  auto device = MakeRecordingDevice(1440, 600);
  CBackgroundLight bg;
  ASSERT_EQ(bg.Restore(device.Get()), GFX_OK);
  bg.Build(800.0f, 510.0f, Vec3(0, -1, 0));
  SLightFrame f;
  f.top = 0xFF0000FFu;
  f.bottom = 0xFFFF0000u;
  ASSERT_EQ(bg.Apply(f), GFX_OK);
  // Clears the log, draws once and compares the five vertices with the expected shape moved by x
  // and y. The lower colour stays the same throughout, so only the upper one is a parameter.
  auto drawn = [&](const char* when, float width, float split, float x, float y, uint32_t top) {
    device->ClearLog();
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    ASSERT_EQ(bg.Draw(), GFX_OK);
    device->EndScene();
    ASSERT_EQ(device->Draws().size(), 1u) << when;
    const SGfxDrawRecord& d = device->Draws()[0];
    const float xs[5] = {0, 0, width / 2, width, width}, ys[5] = {split, 0, split, 0, split};
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(d.VertexFloat(i, 0), x + xs[i]) << when << " " << i;
      EXPECT_EQ(d.VertexFloat(i, 4), y + ys[i]) << when << " " << i;
      EXPECT_EQ(d.VertexDword(i, 16), ys[i] == 0 ? top : 0xFFFF0000u) << when << " " << i;
    }
  };
  ASSERT_EQ(bg.Reshape(640.0f, 408.0f, 800.0f, 20.0f), GFX_OK);
  drawn("moved", 640, 408, 800, 20, 0xFF0000FFu);
  f.top = 0xFF00FF00u;
  ASSERT_EQ(bg.Apply(f), GFX_OK);
  drawn("new colours, still moved", 640, 408, 800, 20, 0xFF00FF00u);
  ASSERT_EQ(bg.Reshape(800.0f, 510.0f, 0.0f, 0.0f), GFX_OK);
  drawn("back", 800, 510, 0, 0, 0xFF00FF00u);
  bg.Build(800.0f, 510.0f, Vec3(0, -1, 0));
  // Moves the gradient away first, so that the Build that follows has an offset to undo.
  ASSERT_EQ(bg.Reshape(640.0f, 408.0f, 100.0f, 0.0f), GFX_OK);
  bg.Build(800.0f, 510.0f, Vec3(0, -1, 0));  // a restore starts at the corner again
  ASSERT_EQ(bg.Apply(f), GFX_OK);
  drawn("rebuilt", 800, 510, 0, 0, 0xFF00FF00u);
  bg.Release();
}

}  // namespace
