// The screen-saver exit rules and the framework's swallowed system commands.
#include "app/framework/ScreenSaverRules.h"

#include <gtest/gtest.h>

namespace {

// Both rules see the same command and full-screen flag, but answer separately. The framework's
// refusals depend on full screen, while the screen saver refuses window switching and a further
// saver start in a window as well. Closing is refused by the saver alone, and only in full screen.
TEST(SysCommands, WhoSwallowsWhat) {
  struct Case {
    uint32_t command;
    bool fullScreen;
    bool framework, screenSaver;
  };
  // The row with MONITORPOWER | 2 makes sure the low bits are masked off before the comparison,
  // because Windows uses the low four bits of the command internally.
  const Case cases[] = {
      {SYSCMD_SIZE, true, true, false},          {SYSCMD_SIZE, false, false, false},
      {SYSCMD_MOVE, true, true, false},          {SYSCMD_MAXIMIZE, true, true, false},
      {SYSCMD_KEYMENU, true, true, false},       {SYSCMD_KEYMENU, false, false, false},
      {SYSCMD_MONITORPOWER, true, true, false},  {SYSCMD_MONITORPOWER | 2, true, true, false},
      {SYSCMD_CLOSE, true, false, true},         {SYSCMD_CLOSE, false, false, false},
      {SYSCMD_NEXTWINDOW, false, false, true},   {SYSCMD_PREVWINDOW, false, false, true},
      {SYSCMD_SCREENSAVE, false, false, true},   {SYSCMD_SCREENSAVE, true, false, true},
      {0xF020 /* minimise */, true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameworkSwallowsSysCommand(c.command, c.fullScreen), c.framework) << std::hex << c.command << " " << c.fullScreen;
    EXPECT_EQ(ScreenSaverSwallowsSysCommand(c.command, c.fullScreen), c.screenSaver) << std::hex << c.command << " " << c.fullScreen;
  }
}

// Answering an event and ending the saver are separate decisions: POWER_SUSPEND gets no answer,
// yet it ends a saver that has no password check.
TEST(PowerEvents, AnswersAndSuspend) {
  EXPECT_TRUE(FrameworkAnswersPowerEvent(POWER_QUERYSUSPEND));
  EXPECT_TRUE(FrameworkAnswersPowerEvent(POWER_RESUMESUSPEND));
  EXPECT_FALSE(FrameworkAnswersPowerEvent(POWER_SUSPEND));
  EXPECT_TRUE(SuspendEndsScreenSaver(POWER_SUSPEND, false));
  EXPECT_FALSE(SuspendEndsScreenSaver(POWER_SUSPEND, true)) << "with a password check it keeps running";
  EXPECT_FALSE(SuspendEndsScreenSaver(POWER_QUERYSUSPEND, false));
}

// Reset stores the pointer's place as the starting point, so a first report of that same place is
// not a move.
TEST(MouseExitCounter, TheEleventhDistinctMoveEnds) {
  CMouseExitCounter counter;
  counter.Reset(500, 400);
  EXPECT_FALSE(counter.OnMove(ScreenSaver, true, 500, 400)) << "where the pointer already is";
  // Each pass makes one new place and repeats it, so twenty calls add up to a count of ten, the
  // last number tolerated.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FALSE(counter.OnMove(ScreenSaver, true, i, 0)) << i;
    EXPECT_FALSE(counter.OnMove(ScreenSaver, true, i, 0)) << "the same place again does not count";
  }
  EXPECT_EQ(counter.Count(), 10);
  EXPECT_TRUE(counter.OnMove(ScreenSaver, true, 11, 0));
  // A cancelled password check: ten more are tolerated.
  counter.Reset(11, 0);
  // Reset also clears the count. Without that, the first move here would already be past the
  // limit.
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(counter.OnMove(ScreenSaver, true, 0, i));
  EXPECT_TRUE(counter.OnMove(ScreenSaver, true, 0, 11));
}

// Both conditions are needed: three modes run with the setting on, and ScreenSaver with it off.
TEST(MouseExitCounter, OnlyInScreenSaverModeWithTheSetting) {
  for (RunMode mode : {Preview, Windowed, Desktop, ScreenSaver}) {
    const bool setting = mode != ScreenSaver;  // ScreenSaver is tried with the setting off
    CMouseExitCounter counter;
    counter.Reset(0, 0);
    // Thirty distinct moves are far beyond the limit of ten, and the count staying at 0 shows that
    // they are not even recorded.
    for (int i = 1; i <= 30; ++i) EXPECT_FALSE(counter.OnMove(mode, setting, i, i)) << mode;
    EXPECT_EQ(counter.Count(), 0) << mode;
  }
}

TEST(ScreenSaverCursor, Rules) {
  struct Case {
    const char* what;
    // Values in order: the mode, password check running, active, device present, full screen,
    // pointer over the client area.
    SCursorQuery q;
    bool takes;
  };
  // In full screen the pointer need not be over the client area, but in a window it must be. The
  // last three rows each break one further condition, and that alone is enough to leave the cursor
  // to others.
  const Case cases[] = {
      {"full screen", {ScreenSaver, false, true, true, true, false}, true},
      {"window over the client", {Windowed, false, true, true, false, true}, true},
      {"window over the frame", {Windowed, false, true, true, false, false}, false},
      {"desktop", {Desktop, false, true, true, false, true}, true},
      {"preview never", {Preview, false, true, true, false, true}, false},
      {"while checking the password", {ScreenSaver, true, true, true, true, true}, false},
      {"inactive", {ScreenSaver, false, false, true, true, true}, false},
      {"no device", {ScreenSaver, false, true, false, true, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenSaverTakesCursor(c.q), c.takes) << c.what;
}

}  // namespace
