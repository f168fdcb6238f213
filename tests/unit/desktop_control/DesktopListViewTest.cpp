/*
 * Checks which window the desktop list view search picks from small made-up window trees. Each
 * case loads a flat list of windows into a fresh fake desktop and compares the id returned with
 * the expected one, 0 meaning none. A top-level match wins; otherwise the tree is walked depth
 * first.
 */
#include "desktop_control/DesktopListView.h"

#include <gtest/gtest.h>

#include "FakeWindows.h"

namespace {

TEST(DesktopListView, FirstListViewTopLevelFirstThenDepthFirst) {
  struct SCase {
    const char* name;
    std::vector<FakeWindow> windows;
    bool exactSearch;
    WindowId expected;
  };
  // Rows are id, parent id (0 for top level), class and title. In the depth-first case 5 wins over
  // the shallower 3, since it lies under 2.
  const SCase cases[] = {
      {"no list view anywhere", {{1, 0, "Progman", "Program Manager"}, {2, 1, "SHELLDLL_DefView", ""}}, true, 0},
      {"the shell's list view below Progman",
       {{1, 0, "Progman", "Program Manager"}, {2, 1, "SHELLDLL_DefView", ""}, {3, 2, "SysListView32", "FolderView"}},
       true, 3},
      {"a top-level list view wins over a nested earlier one",
       {{1, 0, "Progman", ""}, {2, 1, "SysListView32", ""}, {3, 0, "SysListView32", ""}}, true, 3},
      {"depth first: the first child's subtree before the second child",
       {{1, 0, "Progman", ""}, {2, 1, "A", ""}, {3, 1, "SysListView32", ""}, {4, 2, "B", ""},
        {5, 4, "SysListView32", ""}},
       true, 5},
      {"class compared without regard to case", {{1, 0, "Progman", ""}, {2, 1, "syslistview32", ""}}, true, 2},
      {"the walk finds a top-level one the system search missed",
       {{1, 0, "Other", ""}, {2, 0, "SysListView32", ""}}, false, 2},
  };
  for (const SCase& c : cases) {
    CFakeWindows desktop;
    desktop.windows = c.windows;
    desktop.exactSearchFindsTopLevel = c.exactSearch;
    EXPECT_EQ(FindDesktopListView(desktop), c.expected) << c.name;
  }
}

}  // namespace
