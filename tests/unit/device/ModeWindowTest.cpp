// Window set-up per run mode and the 4:3 drag.
#include "app/framework/ModeWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(ModeWindow, TableOfModes) {
  WindowState saved;
  saved.left = 10;
  saved.top = 20;
  // No height is set here. The 480 expected below follows from the width: 640 * 3 / 4.
  saved.width = 640;
  saved.windowed = 1;
  // Differs from the saved state in the windowed flag alone, so the two Windowed rows show what
  // that flag changes: full screen and the timer, but not style, place or size.
  WindowState fullScreen = saved;
  fullScreen.windowed = 0;
  const ScreenSize parent = {152, 112}, screen = {1024, 768};
  struct Case {
    const char* what;
    RunMode mode;
    // A reference to one of the locals above, which therefore have to outlive the table.
    const WindowState& window;
    EWindowStyleKind style;
    bool hasParent, centred, fullScreen;
    int x, y, width, height;
    uint32_t timer;
  };
  // Full screen and a timer of 0 go together in both rows that have them; the other rows expect a
  // 30 ms timer. The preview takes its size from the parent, 152 x 112, while the desktop takes
  // the screen's, 1024 x 768, although it has a parent too.
  const Case cases[] = {
      {"preview: the parent's client area", Preview, saved, WINDOW_CHILD, true, false, false, 0, 0, 152, 112, 30},
      {"screen saver: default size, full screen", ScreenSaver, saved, WINDOW_POPUP, false, true, true, 0, 0, 320, 240, 0},
      {"windowed: saved place, 4:3", Windowed, saved, WINDOW_FRAMED, false, false, false, 10, 20, 640, 480, 30},
      {"windowed flag 0: full screen, idle", Windowed, fullScreen, WINDOW_FRAMED, false, false, true, 10, 20, 640, 480, 0},
      {"desktop: the whole screen inside the parent", Desktop, saved, WINDOW_CHILD, true, false, false, 0, 0, 1024, 768, 30},
  };
  for (const Case& c : cases) {
    const SModeWindow w = SetupModeWindowFor(c.mode, c.window, parent, screen);
    EXPECT_EQ(w.style, c.style) << c.what;
    EXPECT_EQ(w.hasParent, c.hasParent) << c.what;
    EXPECT_EQ(w.centred, c.centred) << c.what;
    EXPECT_EQ(w.fullScreen, c.fullScreen) << c.what;
    // For a centred window the table's 0, 0 is only a filler, so the position is not compared.
    if (!c.centred) {
      EXPECT_EQ(w.x, c.x) << c.what;
      EXPECT_EQ(w.y, c.y) << c.what;
    }
    EXPECT_EQ(w.clientWidth, c.width) << c.what;
    EXPECT_EQ(w.clientHeight, c.height) << c.what;
    EXPECT_EQ(w.renderTimerMs, c.timer) << c.what;
  }
}

// 333 * 3 / 4 is 249.75, and the fraction is dropped rather than rounded up to 250.
TEST(ModeWindow, ClientHeightIsThreeQuartersTruncated) {
  WindowState saved;
  saved.width = 333;
  saved.windowed = 1;
  EXPECT_EQ(SetupModeWindowFor(Windowed, saved, {}, {1024, 768}).clientHeight, 249);
}

// The side that changed more leads and the other is recomputed from it at 4:3, with fractions
// dropped. On a tie the height leads: 20 more each way gives 500 * 4 / 3 = 666.
TEST(KeepFourThree, FollowsTheLargerChange) {
  struct Case {
    const char* what;
    SClientSize before, dragged, expected;
  };
  // Minimum sizes apply before the ratio. Dragging 320 x 240 to 20 x 240 first lifts the width to
  // 128; that is still the larger change, so the height becomes 128 * 3 / 4 = 96.
  const Case cases[] = {
      {"wider by 40, taller by 10: height follows", {640, 480}, {680, 490}, {680, 510}},
      {"taller by 60, narrower by 8: width follows", {680, 510}, {672, 570}, {760, 570}},
      {"equal changes: width follows the height", {640, 480}, {660, 500}, {666, 500}},
      {"height only", {640, 480}, {640, 400}, {533, 400}},
      {"width only", {640, 480}, {401, 480}, {401, 300}},
      {"too small: clamped to 128 x 96 first", {320, 240}, {50, 30}, {128, 96}},
      {"narrow and tall: clamped width, height follows", {320, 240}, {20, 240}, {128, 96}},
      {"unchanged stays", {640, 480}, {640, 480}, {640, 480}},
  };
  for (const Case& c : cases) {
    const SClientSize s = KeepFourThree(c.before, c.dragged);
    EXPECT_EQ(s.width, c.expected.width) << c.what;
    EXPECT_EQ(s.height, c.expected.height) << c.what;
  }
}

}  // namespace

#include "app/framework/FrameStep.h"

namespace {

// Elapsed time decides only while frame moving is on. With it off the scene is drawn in any case,
// and a single step advances it even when no time has passed.
TEST(FrameStep, StepsOnlyWithNewTimeOrASingleStep) {
  struct Case {
    bool frameMoving, singleStep;
    double elapsed;
    EFrameStep expected;
  };
  const Case cases[] = {
      {true, false, 0.016, FRAME_STEP_RENDER},
      {true, false, 0.0, FRAME_SKIP},          // no time elapsed: no frame at all
      {true, true, 0.0, FRAME_SKIP},           // single step only matters while frame moving is off
      {false, false, 0.0, FRAME_RENDER},       // paused scene still drawn
      {false, false, 0.5, FRAME_RENDER},
      {false, true, 0.0, FRAME_STEP_RENDER},
  };
  // The streamed fields identify a failing row: the first one prints as "10 0.016".
  for (const Case& c : cases)
    EXPECT_EQ(DecideFrameStep(c.frameMoving, c.singleStep, c.elapsed), c.expected)
        << c.frameMoving << c.singleStep << " " << c.elapsed;
}

}  // namespace
