/*
 * Runs the search for an already open program window against a desktop held in memory.
 * FindAppWindow tries the exact top-level lookup first and walks the window tree when that finds
 * nothing; the hit may then be exchanged for its last active popup and, on request, activated.
 * Tests about the walk switch the exact lookup off, since it would otherwise answer first.
 * FindRunningInstance builds on this by looking for several windows in a fixed order of
 * preference.
 */
#include "FakeWindows.h"
#include "app/InstanceSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(InstanceSearch, ExactTopLevelHitWinsOverTheTreeWalk)
{
  CFakeWindows desktop;
  desktop.windows = {
      {1, 0, "Shell", "desktop"},
      {2, 1, "Lumareef Class", "Lumareef"}, // a child, found first by the walk
      {3, 0, "Lumareef Class", "Lumareef"},
  };
  EXPECT_EQ(FindAppWindow(desktop, "Lumareef Class", "Lumareef"), 3u);
  // Without the lookup the walk enters window 1 and meets its child 2 before it gets to window 3.
  desktop.exactSearchFindsTopLevel = false;
  EXPECT_EQ(FindAppWindow(desktop, "Lumareef Class", "Lumareef"), 2u);
}

// The walk visits 10, 11, 12, 13, 20. Case is ignored, a null class or title matches anything, and
// when both are given both must match: "Child" with "TARGET" passes over 11, whose title is "a1",
// and stops at 13.
TEST(InstanceSearch, WalksDepthFirstInSystemOrder)
{
  CFakeWindows desktop;
  desktop.exactSearchFindsTopLevel = false;
  desktop.windows = {
      {10, 0, "Top", "a"},
      {11, 10, "Child", "a1"},
      {12, 11, "Grandchild", "target"}, // deeper, but under the first child
      {13, 10, "Child", "target"},
      {20, 0, "Top", "target"},
  };
  EXPECT_EQ(FindAppWindow(desktop, nullptr, "target"), 12u);
  EXPECT_EQ(FindAppWindow(desktop, "child", nullptr), 11u);
  EXPECT_EQ(FindAppWindow(desktop, "Child", "TARGET"), 13u);
  EXPECT_EQ(FindAppWindow(desktop, "Top", "target"), 20u);
  EXPECT_EQ(FindAppWindow(desktop, "Missing", nullptr), 0u);
  EXPECT_EQ(FindAppWindow(desktop, nullptr, "targe"), 0u) << "a prefix is not a match";
  EXPECT_EQ(FindAppWindow(desktop, nullptr, "target!"), 0u);
}

// The window's title is cut to 64 characters but the text searched for is not, so the full
// 68-character title no longer equals what is compared.
TEST(InstanceSearch, ComparesTheFirst64Characters)
{
  const std::string longTitle = std::string(64, 'x') + "tail";
  CFakeWindows desktop;
  desktop.exactSearchFindsTopLevel = false;
  desktop.windows = {{1, 0, "C", longTitle}};
  EXPECT_EQ(FindAppWindow(desktop, nullptr, std::string(64, 'X').c_str()), 1u);
  EXPECT_EQ(FindAppWindow(desktop, nullptr, longTitle.c_str()), 0u);
}

TEST(InstanceSearch, TakesTheLastActivePopupOfABackgroundOrMinimisedWindow)
{
  struct Case {
    bool foregroundThread;
    bool minimised;
    WindowId expected;
  };
  // Only a window that is on the foreground thread and not minimised is returned itself. Window 9
  // matches neither the class nor the title, so it can be reached only as the popup of window 1.
  const Case cases[] = {
      {true, false, 1},
      {false, false, 9},
      {true, true, 9},
      {false, true, 9},
  };
  for (const Case& c : cases) {
    CFakeWindows desktop;
    // The initialiser is positional: minimised comes before the thread flag, the reverse of their
    // order in Case.
    desktop.windows = {{1, 0, "Lumareef Class", "Lumareef", c.minimised, c.foregroundThread, 9},
                       {9, 0, "#32770", "Password"}};
    EXPECT_EQ(FindAppWindow(desktop, "Lumareef Class", "Lumareef"), c.expected)
        << "foreground thread " << c.foregroundThread << ", minimised " << c.minimised;
    EXPECT_TRUE(desktop.actions.empty()) << "the search only activates when asked";
  }
}

TEST(InstanceSearch, ActivatesOnlyWhenAsked)
{
  CFakeWindows desktop;
  desktop.windows = {{4, 0, "Lumareef Class", "Lumareef"}};
  EXPECT_EQ(FindAppWindow(desktop, "Lumareef Class", "Lumareef", true), 4u);
  EXPECT_EQ(desktop.actions, std::vector<std::string>{"activate 4"});
}

// Preference decides, not position: two rows list the less preferred window first and still expect
// window 2. The desktop aquarium inside the shell is a child, and "lumareef settings" differs in
// case, so both are out of reach of the fake's exact lookup and are found by the walk.
TEST(InstanceSearch, LooksForAquariumThenSettingsThenDesktop)
{
  struct Case {
    const char* name;
    std::vector<FakeWindow> windows;
    WindowId expected;
  };
  const Case cases[] = {
      {"nothing runs", {{1, 0, "Notepad", "Untitled"}}, 0},
      {"aquarium before settings",
       {{1, 0, "#32770", "Lumareef Settings"}, {2, 0, "Lumareef Class", "Lumareef"}}, 2},
      {"settings before desktop",
       {{1, 0, "Lumareef Class", "Lumareef Desktop"}, {2, 0, "#32770", "Lumareef Settings"}}, 2},
      {"desktop aquarium inside the shell",
       {{1, 0, "Progman", "Program Manager"}, {2, 1, "Lumareef Class", "Lumareef Desktop"}}, 2},
      {"the aquarium title needs the aquarium class", {{1, 0, "Other", "Lumareef"}}, 0},
      {"settings and desktop match any class", {{1, 0, "AnyClass", "lumareef settings"}}, 1},
  };
  for (const Case& c : cases) {
    CFakeWindows desktop;
    desktop.windows = c.windows;
    EXPECT_EQ(FindRunningInstance(desktop), c.expected) << c.name;
  }
}

} // namespace
