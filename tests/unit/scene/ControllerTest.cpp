// The scene's input: commands with their effects, the tool bar and clicks in the tank, the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SceneController.h"

namespace {

// Drives CSceneController with commands, mouse events and time steps, and checks what it changes
// in the settings and asks of its host. FakeHost stands in for the window and the scene: its
// overrides log a word, store their arguments or return preset answers, so a test reads calls and
// their order from the log and values from the fields. The fixture owns settings and host, and
// Make builds a new controller on them, so their contents carry over from one controller to the
// next unless the test resets them.
struct FakeHost : ISceneHost {
  bool fullScreen = false;
  bool hasParent = true;
  double now = 100.0;
  std::vector<std::string> log;
  bool shown = true;
  // Starts at a cell that no pointer uses, so a check of the column fails if ApplyCursor was never
  // called.
  SCursorCell cell{-1, -1};
  int cursorUpdates = 0;
  // 9 lies outside the -1 to 1 range of click coordinates, so the checks pass only after Pick or
  // DropFood has written here.
  float clickX = 9, clickY = 9;

  void ApplyValue(EValueKind k) override { log.push_back("value " + std::to_string(k)); }
  void UnmuteBubbleSound() override { log.push_back("unmute"); }
  void ResumeMusic() override { log.push_back("resume"); }
  bool IsFullScreen() const override { return fullScreen; }
  // Clears the flag as well as logging, so later IsFullScreen calls answer false. ToggleFullScreen
  // only logs and leaves the flag as the test set it.
  void SwitchToWindow() override
  {
    fullScreen = false;
    log.push_back("to window");
  }
  void ToggleFullScreen() override { log.push_back("toggle"); }
  void RequestExit() override { log.push_back("exit"); }
  void RunSettings() override { log.push_back("settings"); }
  void SaveSettingsFile() override { log.push_back("save"); }
  void LoadSettingsFile() override { log.push_back("load"); }
  void RandomFishSetup() override { log.push_back("setup"); }
  void RefreshRandomFish() override { log.push_back("refresh"); }
  void BubblePlacementChanged() override { log.push_back("place"); }
  void BubbleSoundMuteChanged() override { log.push_back("mute"); }
  void MusicPauseChanged() override { log.push_back("music"); }
  void LightLockChanged() override { log.push_back("lock"); }
  void NormalsChanged() override { log.push_back("normals"); }
  void TopmostChanged() override { log.push_back("topmost"); }
  void ApplyCursor(bool s, const SCursorCell& c) override
  {
    shown = s;
    cell = c;
    ++cursorUpdates;
  }
  void Pick(float x, float y) override
  {
    clickX = x;
    clickY = y;
    log.push_back("pick");
  }
  void DropFood(float x, float y) override
  {
    clickX = x;
    clickY = y;
    log.push_back("food");
  }
  // Logs in both cases; the result then decides. With hasParent false the controller falls back to
  // popping up the tool bar.
  bool PostDesktopMenu(int, int) override
  {
    log.push_back("menu");
    return hasParent;
  }
  // Leaves the desktop format at its default, which the status line prints as 16 bits: "
  // 800x600x16 (D16)".
  void GetStatusInfo(SStatusInfo* info) const override
  {
    info->clientWidth = 800;
    info->clientHeight = 600;
    info->depthName = "D16";
    info->framesPerSecond = 30.0;
  }
  double Now() const override { return now; }
  bool Logged(const std::string& what) const { return std::find(log.begin(), log.end(), what) != log.end(); }
};

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(settings); }
  // Replaces the previous controller, so a reference from an earlier Make is dead afterwards. The
  // client size must be set before any click, because click coordinates and the bar's margins are
  // worked out from it.
  CSceneController& Make(RunMode mode = Windowed)
  {
    controller.reset(new CSceneController(settings, mode, host));
    controller->SetClientSize(800, 600);
    return *controller;
  }
  AppSettings settings;
  FakeHost host;
  // Declared last so that it is destroyed first, while the settings and the host it works on still
  // exist.
  std::unique_ptr<CSceneController> controller;
};

TEST_F(ControllerTest, ScreenSaverIgnoresTheCommandsThatLeaveIt)
{
  CSceneController& c = Make(ScreenSaver);
  for (int id : {CMD_TOGGLE_FULLSCREEN, CMD_TOPMOST, CMD_SAVE_SETTINGS, CMD_LOAD_SETTINGS, CMD_SETTINGS,
                 CMD_RANDOM_FISH_SETUP})
    EXPECT_EQ(c.OnCommand(id), ECommandDispatch::BlockedInScreenSaver);
  // The return value alone would not prove that a command had no effect, so the log and the
  // topmost flag are checked too.
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(settings.topmost, 0);
  // The tool bar's settings button does nothing there either; its exit button exits.
  c.OnRightButtonDown(400, 300, false);
  c.OnLeftButtonDown(400 + 20, 300);
  EXPECT_TRUE(host.log.empty());
  c.OnLeftButtonUp();
  // Relies on the bar still being open after the click on settings: 70 to the right of the centre
  // falls on the exit button, which ends at 100.
  c.OnLeftButtonDown(400 + 70, 300);
  EXPECT_TRUE(host.Logged("exit"));
}

TEST_F(ControllerTest, WindowedFirstForTheFileDialogs)
{
  CSceneController& c = Make();
  host.fullScreen = true;
  c.OnCommand(CMD_SAVE_SETTINGS);
  EXPECT_EQ(host.log, (std::vector<std::string>{"to window", "save"}));
  host.log.clear();
  c.OnCommand(CMD_LOAD_SETTINGS);
  // No second "to window": the save command already left full screen, and SwitchToWindow cleared
  // the flag.
  EXPECT_EQ(host.log, (std::vector<std::string>{"load"}));
}

TEST_F(ControllerTest, ArrowsMoveTheBubblesExceptWithTheCurtain)
{
  CSceneController& c = Make();
  // Set after Make on purpose or not, this counts at once, since the controller works on the
  // fixture's own settings and not on a copy.
  settings.bubbleLocation = 50;
  c.OnCommand(CMD_BUBBLES_LEFT);
  EXPECT_EQ(settings.bubbleLocation, 49);
  c.OnCommand(CMD_BUBBLES_RIGHT);
  c.OnCommand(CMD_BUBBLES_RIGHT);
  EXPECT_EQ(settings.bubbleLocation, 51);
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "place"), 3);
  c.OnCommand(CMD_BUBBLE_CURTAIN);
  EXPECT_EQ(settings.bubbleCurtain, 1);
  // Drops the entries of the moves and of the curtain command, so that the empty log below speaks
  // for the two arrows alone.
  host.log.clear();
  c.OnCommand(CMD_BUBBLES_LEFT);
  c.OnCommand(CMD_BUBBLES_RIGHT);
  EXPECT_EQ(settings.bubbleLocation, 51);
  EXPECT_TRUE(host.log.empty());
  // Up and Down still switch rising and falling.
  c.OnCommand(CMD_BUBBLES_FALL);
  EXPECT_EQ(settings.bubblesRise, 0);
  c.OnCommand(CMD_BUBBLES_RISE);
  EXPECT_EQ(settings.bubblesRise, 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"place", "place"}));
  settings.bubbleLocation = 100;
  // The curtain has to be off here, or the arrow would be ignored for that reason and the edge
  // would go untested.
  settings.bubbleCurtain = 0;
  c.OnCommand(CMD_BUBBLES_RIGHT);  // at the edge: nothing moves
  EXPECT_EQ(settings.bubbleLocation, 100);
  // Still the two entries from falling and rising: a move stopped at 100 does not notify the host.
  EXPECT_EQ(host.log.size(), 2u);
}

TEST_F(ControllerTest, HandKeysTurnHideCursorOffAndShowThePaw)
{
  settings.hideCursor = 1;
  CSceneController& c = Make();
  c.OnMouseMove(10, 10);
  EXPECT_FALSE(host.shown);
  c.OnCommand(CMD_HAND_CAT);
  EXPECT_EQ(settings.hideCursor, 0);
  EXPECT_EQ(settings.handCursor, 1);
  EXPECT_TRUE(host.shown);
  // For the hand tool the column is 1 plus the hand kind, so the cat's 1 gives 2 and the dog's 2
  // gives 3. The feed tool uses 4 whatever the hand kind is.
  EXPECT_EQ(host.cell.column, 2);  // cat paw
  EXPECT_EQ(host.cell.row, 0);
  c.OnCommand(CMD_FEED);
  EXPECT_EQ(c.ToolMode(), TOOLMODE_FEED);
  EXPECT_EQ(host.cell.column, 4);
  c.OnCommand(CMD_HAND_DOG);
  EXPECT_EQ(c.ToolMode(), TOOLMODE_HAND);
  EXPECT_EQ(host.cell.column, 3);
}

// A new device has no pointer image: the controller applies its pointer again although nothing changed,
// with the hand tool selected.
TEST_F(ControllerTest, NewDeviceGetsTheHandPointer)
{
  CSceneController& c = Make();
  c.OnCommand(CMD_FEED);
  EXPECT_EQ(host.cell.column, 4);
  const int before = host.cursorUpdates;
  c.OnDeviceLoaded();
  EXPECT_EQ(c.ToolMode(), TOOLMODE_HAND);
  EXPECT_EQ(host.cell.column, 1);
  EXPECT_EQ(host.cursorUpdates, before + 1);
  c.OnDeviceLoaded();  // unchanged, applied all the same
  EXPECT_EQ(host.cursorUpdates, before + 2);
  c.OnMouseMove(5, 5);  // and then only on changes again
  EXPECT_EQ(host.cursorUpdates, before + 2);
}

TEST_F(ControllerTest, ClicksPickOrFeedAtTheirPoint)
{
  CSceneController& c = Make();
  c.OnLeftButtonDown(400, 150);
  EXPECT_EQ(host.log.back(), "pick");
  // Pixels become -1 to 1 with y pointing up: x = 2 * 400 / 800 - 1 = 0 and y = 1 - 2 * 150 / 600
  // = 0.5.
  EXPECT_FLOAT_EQ(host.clickX, 0.0f);
  EXPECT_FLOAT_EQ(host.clickY, 0.5f);
  EXPECT_EQ(host.cell.row, 1);  // pressed
  c.OnLeftButtonUp();
  EXPECT_EQ(host.cell.row, 0);
  c.OnCommand(CMD_FEED);
  c.OnLeftButtonDown(0, 600);
  EXPECT_EQ(host.log.back(), "food");
  EXPECT_FLOAT_EQ(host.clickX, -1.0f);
  EXPECT_FLOAT_EQ(host.clickY, -1.0f);
}

TEST_F(ControllerTest, ToolBarByRightButtonAndEnter)
{
  settings.hideCursor = 1;
  CSceneController& c = Make();
  c.OnRightButtonDown(10, 300, false);
  ASSERT_TRUE(c.ToolBar().Visible());
  EXPECT_EQ(c.ToolBar().CentreX(), 114);
  EXPECT_TRUE(host.shown);  // the arrow shows over the bar
  EXPECT_EQ(host.cell.column, 0);
  // Choosing the feed tool from the bar hides it, switches "hide cursor" off.
  c.OnLeftButtonDown(114 - 20, 300);
  EXPECT_FALSE(c.ToolBar().Visible());
  EXPECT_EQ(c.ToolMode(), TOOLMODE_FEED);
  EXPECT_EQ(settings.hideCursor, 0);
  EXPECT_TRUE(host.log.empty());  // no food dropped by that click
  c.OnLeftButtonUp();
  // Enter toggles at the last mouse position.
  c.OnMouseMove(500, 400);
  c.OnCommand(CMD_TOOLBAR);
  EXPECT_TRUE(c.ToolBar().Visible());
  EXPECT_EQ(c.ToolBar().CentreX(), 500);
  c.OnCommand(CMD_TOOLBAR);
  EXPECT_FALSE(c.ToolBar().Visible());
  // Dragging by the bar.
  c.OnRightButtonDown(400, 300, false);
  // 100 to the left of the centre is still on the bar but beyond the hand button, which ends at
  // 94, so this click starts a drag.
  c.OnLeftButtonDown(400 - 100, 300);
  c.OnMouseMove(450, 320);
  EXPECT_EQ(c.ToolBar().CentreX(), 450);
  c.OnLeftButtonUp();
  EXPECT_FALSE(c.ToolBar().Dragging());
  EXPECT_TRUE(host.log.empty());
}

// A switch between window and full screen changes the client size under the bar: the bar is reset
// (hidden, no drag) and pops up again within the new size.
TEST_F(ControllerTest, DisplaySwitchResetsTheToolBar)
{
  const struct {
    const char* name;
    bool fullScreen;
    int command;
    const char* hostCall;
  } cases[] = {
      {"F in a window", false, CMD_TOGGLE_FULLSCREEN, "toggle"},
      {"F in full screen", true, CMD_TOGGLE_FULLSCREEN, "toggle"},
      {"windowed first", true, CMD_SAVE_SETTINGS, "to window"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The host stays the same object and only its contents start afresh, so the controller of the
    // previous round keeps a valid host until Make replaces it.
    host = FakeHost{};
    host.fullScreen = k.fullScreen;
    CSceneController& c = Make();
    c.OnMouseMove(700, 550);
    c.OnRightButtonDown(700, 550, false);
    // The centre is asked for because it is not the mouse position: x = 700 was pulled in to 800 -
    // 114 = 686, while y = 550 is within its limit of 568.
    c.OnLeftButtonDown(c.ToolBar().CentreX() - 100, c.ToolBar().CentreY());  // the bar's handle: dragging
    ASSERT_TRUE(c.ToolBar().Dragging());
    c.OnCommand(k.command);
    EXPECT_TRUE(host.Logged(k.hostCall));
    c.SetClientSize(320, 240);
    EXPECT_FALSE(c.ToolBar().Visible());
    EXPECT_FALSE(c.ToolBar().Dragging());
    EXPECT_EQ(c.ToolBar().Hovered(), TOOLITEM_NONE);
    // With the bar gone the pointer leaves the arrow's column 0 for the hand. The button is still
    // down, but that affects only the row.
    EXPECT_EQ(host.cell.column, CursorCellFor(TOOLMODE_HAND, settings.handCursor, false, true).column);
    c.OnLeftButtonUp();
    c.OnCommand(CMD_TOOLBAR);  // at the last mouse position, outside the new client area
    ASSERT_TRUE(c.ToolBar().Visible());
    // With margins of 114 and 32 the centre is pulled back to 206, 208.
    EXPECT_EQ(c.ToolBar().CentreX(), 320 - TOOLBAR_MARGIN_X);
    EXPECT_EQ(c.ToolBar().CentreY(), 240 - TOOLBAR_MARGIN_Y);
  }
}

TEST_F(ControllerTest, DesktopContextMenuWithCtrl)
{
  CSceneController& c = Make(Desktop);
  c.OnRightButtonDown(100, 100, true);
  EXPECT_TRUE(host.Logged("menu"));
  EXPECT_FALSE(c.ToolBar().Visible());
  host.hasParent = false;
  c.OnRightButtonDown(100, 100, true);
  EXPECT_TRUE(c.ToolBar().Visible());
  // Destroys the desktop controller, so c must not be used from here on. The shared log still
  // holds its "menu" entries and is cleared next.
  CSceneController& w = Make(Windowed);
  host.log.clear();
  w.OnRightButtonDown(100, 100, true);  // only the desktop has a context menu to open
  EXPECT_TRUE(host.log.empty());
  EXPECT_TRUE(w.ToolBar().Visible());
}

TEST_F(ControllerTest, PointerHidesAfterFiveIdleSeconds)
{
  CSceneController& c = Make();
  c.OnMouseMove(5, 5);
  // 60 steps of 0.1 make about 6 seconds, clear of the limit of 5 even with float rounding.
  for (int i = 0; i < 60; ++i)
    c.AdvanceOverlay(0.1f);
  EXPECT_FALSE(host.shown);
  const int updates = host.cursorUpdates;
  c.AdvanceOverlay(0.1f);
  EXPECT_EQ(host.cursorUpdates, updates);  // only changes reach the device
  c.OnMouseMove(6, 5);
  EXPECT_TRUE(host.shown);
  c.OnCommand(CMD_HIDE_CURSOR);
  EXPECT_FALSE(host.shown);
  EXPECT_EQ(settings.hideCursor, 1);
}

TEST_F(ControllerTest, FlagsAndTheStatusLine)
{
  settings.realTimeNormals = 0;
  CSceneController& c = Make();
  c.OnCommand(CMD_STATUS_LINE);
  EXPECT_EQ(c.Status().Text(), " 800x600x16 (D16) FPS:30.00");
  c.OnCommand(CMD_LIGHT_LOCK);
  EXPECT_EQ(c.Status().Text(), " 800x600x16 (D16) L FPS:30.00");
  c.OnCommand(CMD_NORMALS);
  c.OnCommand(CMD_HIDE_CURSOR);
  // The letters keep the fixed order N, H, L, although the light lock was switched on first.
  EXPECT_EQ(c.Status().Text(), " 800x600x16 (D16) N H L FPS:30.00");
  EXPECT_TRUE(host.Logged("lock"));
  EXPECT_TRUE(host.Logged("normals"));
  c.OnCommand(CMD_WIREFRAME);
  c.OnCommand(CMD_HELP);
  EXPECT_TRUE(c.WireFrame());
  EXPECT_TRUE(c.HelpShown());
  c.OnCommand(CMD_BUBBLE_SOUND);
  c.OnCommand(CMD_MUSIC_PAUSE);
  EXPECT_EQ(settings.bubbleSoundMuted, 1);
  EXPECT_EQ(settings.musicPaused, 1);
  c.OnCommand(CMD_TOPMOST);
  EXPECT_EQ(settings.topmost, 1);
  host.fullScreen = true;
  c.OnCommand(CMD_TOPMOST);  // only in a window
  // A toggle would have given 0; in full screen the command leaves the flag alone.
  EXPECT_EQ(settings.topmost, 1);
}

TEST_F(ControllerTest, ValueKeys)
{
  settings.musicVolume = 98;
  CSceneController& c = Make();
  c.OnCommand(CMD_SHOW_MUSIC_VOLUME);
  c.OnCommand(CMD_VALUE_PLUS);
  EXPECT_EQ(settings.musicVolume, 99);
  EXPECT_EQ(c.Status().Text(), "Music volume 99%");
  EXPECT_TRUE(c.Status().Visible());
  EXPECT_TRUE(host.Logged("resume"));
  EXPECT_TRUE(host.Logged("value 3"));
  // Runs about 6 seconds, past the 5 that a value message stays up.
  for (int i = 0; i < 60; ++i)
    c.AfterFrame(0.1f, false);
  EXPECT_FALSE(c.Status().Visible());
  c.OnCommand(CMD_SHOW_AMOUNT);
  c.OnCommand(CMD_VALUE_MINUS);
  // The amount is 100 after ResetSettings. The show command comes first because a step changes the
  // value only while its message is up.
  EXPECT_EQ(settings.bubbleAmount, 99);
}

TEST_F(ControllerTest, PreviewIgnoresTheMouse)
{
  CSceneController& c = Make(Preview);
  c.OnRightButtonDown(100, 100, false);
  c.OnLeftButtonDown(100, 100);
  c.OnMouseMove(5, 5);
  EXPECT_FALSE(c.ToolBar().Visible());
  EXPECT_TRUE(host.log.empty());
  // Not even the pointer is applied, which the log would not reveal because ApplyCursor only
  // counts.
  EXPECT_EQ(host.cursorUpdates, 0);
}

TEST_F(ControllerTest, RefreshAtMostOncePerSecond)
{
  CSceneController& c = Make();
  c.OnCommand(CMD_REFRESH_FISH);
  host.now += 0.4;
  c.OnCommand(CMD_REFRESH_FISH);
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "refresh"), 1);
  // Now 1.0 after the first refresh but only 0.6 after the ignored one, so an ignored command must
  // not restart the wait.
  host.now += 0.6;
  c.OnCommand(CMD_REFRESH_FISH);
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "refresh"), 2);
}

}  // namespace
