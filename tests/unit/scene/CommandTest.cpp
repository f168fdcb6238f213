// The command table, its keys and the rules applied before a command runs.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "scene/CommandTable.h"

namespace {

// Stands in for the scene and notes what the dispatcher asks of it. Switching to a window clears
// fullScreen, so a later question gets the new answer, as a real switch would give.
struct FakeTarget : ISceneCommandTarget {
  bool fullScreen = false;
  std::vector<int> ran;
  int switches = 0;
  bool IsFullScreen() const override { return fullScreen; }
  void SwitchToWindow() override
  {
    ++switches;
    fullScreen = false;
  }
  void RunCommand(int id) override { ran.push_back(id); }
};

TEST(Commands, ScreenSaverBlocksTheCommandsThatLeaveIt)
{
  // These commands are refused only in screen saver mode; in the other two modes each must run
  // exactly once.
  const std::set<int> blocked = {CMD_TOGGLE_FULLSCREEN, CMD_TOPMOST,          CMD_SAVE_SETTINGS,
                                 CMD_LOAD_SETTINGS,     CMD_SETTINGS,         CMD_RANDOM_FISH_SETUP};
  size_t n = 0;
  const SCommandInfo* all = SceneCommands(&n);
  // A command added to the table needs this count raised and, if it leaves the screen saver, an
  // entry in the set above.
  ASSERT_EQ(n, 32u);
  for (size_t i = 0; i < n; ++i) {
    for (RunMode mode : {ScreenSaver, Windowed, Desktop}) {
      FakeTarget t;
      const ECommandDispatch r = DispatchCommand(all[i].id, mode, t);
      const bool expectBlocked = mode == ScreenSaver && blocked.count(all[i].id);
      EXPECT_EQ(r, expectBlocked ? ECommandDispatch::BlockedInScreenSaver : ECommandDispatch::Ran)
          << all[i].name << " in mode " << mode;
      EXPECT_EQ(t.ran.size(), expectBlocked ? 0u : 1u);
    }
  }
}

// Some commands need a window, so from full screen the target is switched once and the command
// still runs. From a window there is nothing to switch, and the other commands run in full screen
// as they are.
TEST(Commands, WindowedFirst)
{
  const struct {
    int id;
    bool switches;
  } cases[] = {
      {CMD_SAVE_SETTINGS, true}, {CMD_LOAD_SETTINGS, true}, {CMD_RANDOM_FISH_SETUP, true},
      {CMD_TOGGLE_FULLSCREEN, false}, {CMD_HELP, false}, {CMD_TOPMOST, false},
  };
  for (const auto& c : cases) {
    FakeTarget full;
    full.fullScreen = true;
    EXPECT_EQ(DispatchCommand(c.id, Windowed, full), ECommandDispatch::Ran);
    EXPECT_EQ(full.switches, c.switches ? 1 : 0) << c.id;
    EXPECT_EQ(full.ran, std::vector<int>{c.id});
    FakeTarget window;
    DispatchCommand(c.id, Windowed, window);
    EXPECT_EQ(window.switches, 0);
  }
  FakeTarget t;
  EXPECT_EQ(DispatchCommand(12345, Windowed, t), ECommandDispatch::Unknown);
  EXPECT_TRUE(t.ran.empty());
}

TEST(Commands, KeysSendTheirCommands)
{
  // 0 stands for no command. A does something only together with Ctrl, so the plain key must give
  // 0 and not the Ctrl command.
  const struct {
    uint16_t key;
    bool ctrl;
    int command;
  } cases[] = {
      {KEY_ESCAPE, false, CMD_EXIT},        {'F', false, CMD_TOGGLE_FULLSCREEN}, {KEY_F1, false, CMD_HELP},
      {'2', false, CMD_HAND_CAT},           {KEY_NUMPAD5, false, CMD_BUBBLE_CURTAIN},
      {KEY_OEM_PLUS, false, CMD_VALUE_PLUS}, {KEY_ADD, false, CMD_VALUE_PLUS},
      {KEY_SUBTRACT, false, CMD_VALUE_MINUS}, {KEY_NUMPAD8, false, CMD_BUBBLES_RISE},
      {KEY_DOWN, false, CMD_BUBBLES_FALL},  {KEY_NUMPAD4, false, CMD_BUBBLES_LEFT},
      {KEY_RIGHT, false, CMD_BUBBLES_RIGHT}, {KEY_RETURN, false, CMD_TOOLBAR},
      {'B', false, CMD_BUBBLE_SOUND},       {'B', true, CMD_SHOW_BUBBLE_VOLUME}, {'M', false, CMD_MUSIC_PAUSE},
      {'M', true, CMD_SHOW_MUSIC_VOLUME},   {'R', false, CMD_REFRESH_FISH},      {'R', true, CMD_RANDOM_FISH_SETUP},
      {'A', true, CMD_SHOW_AMOUNT},         {'P', true, CMD_SHOW_POWER},          {KEY_F3, false, CMD_LOAD_SETTINGS},
      {'A', false, 0},                      {'Q', false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommandForKey(c.key, c.ctrl), c.command) << c.key << (c.ctrl ? " with Ctrl" : "");

  // Every accelerator names a command of the table, and every command has a key.
  size_t na = 0, nc = 0;
  const SAccelerator* acc = SceneAccelerators(&na);
  const SCommandInfo* cmds = SceneCommands(&nc);
  std::set<int> withKey;
  // The key and its Ctrl flag are unique as a pair: B may appear once with Ctrl and once without.
  // Several keys may share one command, as the two plus keys do.
  std::set<std::pair<uint16_t, bool>> keys;
  for (size_t i = 0; i < na; ++i) {
    EXPECT_NE(FindSceneCommand(acc[i].command), nullptr) << acc[i].command;
    withKey.insert(acc[i].command);
    EXPECT_TRUE(keys.insert({acc[i].key, acc[i].ctrl}).second) << "key used twice: " << acc[i].key;
  }
  for (size_t i = 0; i < nc; ++i)
    EXPECT_TRUE(withKey.count(cmds[i].id)) << cmds[i].name;
}

// The second is counted from the last accepted refresh, not from the last attempt. Otherwise the
// refusal at 100.99 would also block 101.0, and holding the key down would stop refreshing
// altogether.
TEST(Commands, RefreshAtMostOncePerSecond)
{
  CRefreshGate gate;
  EXPECT_TRUE(gate.Accept(100.0));
  EXPECT_FALSE(gate.Accept(100.5));  // R twice within a second refreshes once
  EXPECT_FALSE(gate.Accept(100.99));
  EXPECT_TRUE(gate.Accept(101.0));
  EXPECT_FALSE(gate.Accept(101.2));
  EXPECT_TRUE(gate.Accept(250.0));
}

}  // namespace
