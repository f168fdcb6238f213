// The saver over several monitors: which stored value means which choice, and which part of the
// spanning window shows which view.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "settings/MonitorChoice.h"
#include "app/framework/MonitorLayout.h"
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"
#include "tests/unit/settings/RegistryTestSupport.h"

namespace {

// A value counts only if its type is REGISTRY_WORD, its size is exactly four bytes and its number
// is 0 or 1. The other rows break one of these conditions at a time, and the last has no data at
// all.
TEST(MonitorChoice, FromTheRawValue)
{
  // The low byte comes first, so {1, 0, 0, 0} is 1 and {2, 0, 0, 0} is 2.
  const uint8_t zero[4] = {0, 0, 0, 0}, one[4] = {1, 0, 0, 0}, two[4] = {2, 0, 0, 0};
  const uint8_t highByte[4] = {1, 0, 0, 1};  // 16777217: every byte counts
  const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    const char* name;
    uint32_t type;
    const void* data;
    uint32_t size;
    EMonitorChoice choice;
  } const cases[] = {
      {"0 is every monitor", REGISTRY_WORD, zero, 4, MONITORS_ALL},
      {"1 is the primary only", REGISTRY_WORD, one, 4, MONITORS_PRIMARY_ONLY},
      {"2 is out of range", REGISTRY_WORD, two, 4, MONITORS_DEFAULT},
      {"all four bytes read", REGISTRY_WORD, highByte, 4, MONITORS_DEFAULT},
      {"all bits set", REGISTRY_WORD, all, 4, MONITORS_DEFAULT},
      {"binary of four bytes is the wrong type", REGISTRY_BINARY, one, 4, MONITORS_DEFAULT},
      {"text is the wrong type", REGISTRY_STRING, "1", 2, MONITORS_DEFAULT},
      {"short word", REGISTRY_WORD, one, 2, MONITORS_DEFAULT},
      {"long word", REGISTRY_WORD, one, 5, MONITORS_DEFAULT},
      {"missing", REGISTRY_WORD, nullptr, 0, MONITORS_DEFAULT},
  };
  // The default is the same choice as a stored 0, so a value that is refused shows the saver on
  // all monitors.
  EXPECT_EQ(MONITORS_DEFAULT, MONITORS_ALL);
  for (const Case& c : cases)
    EXPECT_EQ(MonitorChoiceFromValue(c.type, c.data, c.size), c.choice) << c.name;
}

using MonitorChoiceRegistry = RegistryFixture;  // a registry key of its own for each test

// Saves both choices and loads them again, then writes raw values past SaveMonitorChoice to see
// that the loader refuses them.
TEST_F(MonitorChoiceRegistry, WrittenReadsBackAndAnythingElseIsTheDefault)
{
  EXPECT_EQ(LoadMonitorChoice(m_key.c_str()), MONITORS_ALL);  // no key at all
  ASSERT_TRUE(SaveMonitorChoice(MONITORS_PRIMARY_ONLY, m_key.c_str()));
  EXPECT_EQ(LoadMonitorChoice(m_key.c_str()), MONITORS_PRIMARY_ONLY);
  ASSERT_TRUE(SaveMonitorChoice(MONITORS_ALL, m_key.c_str()));
  EXPECT_EQ(LoadMonitorChoice(m_key.c_str()), MONITORS_ALL);

  // This second way into the same key allows types and numbers that SaveMonitorChoice would not
  // write.
  CRegistryKey key;
  ASSERT_TRUE(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()));
  // A REG_DWORD is what the program writes.
  uint32_t type = 0, size = 4;
  uint8_t data[4] = {};
  ASSERT_TRUE(SaveMonitorChoice(MONITORS_PRIMARY_ONLY, m_key.c_str()));
  ASSERT_TRUE(key.ReadValue(MONITORS_VALUE, &type, data, &size));
  EXPECT_EQ(type, uint32_t(REGISTRY_WORD));
  EXPECT_EQ(size, 4u);
  // The number 1 would mean primary only if the loader ignored the type. The text after it tests a
  // value longer than a word, and the 7 has the right type but is out of range.
  ASSERT_TRUE(key.WriteBinaryWord(MONITORS_VALUE, 1));
  EXPECT_EQ(LoadMonitorChoice(m_key.c_str()), MONITORS_ALL);
  ASSERT_TRUE(key.WriteString(MONITORS_VALUE, "a much longer text than eight bytes"));
  EXPECT_EQ(LoadMonitorChoice(m_key.c_str()), MONITORS_ALL);
  ASSERT_TRUE(key.WriteWord(MONITORS_VALUE, 7));
  EXPECT_EQ(LoadMonitorChoice(m_key.c_str()), MONITORS_ALL);
}

// Right and bottom lie one past the last pixel: Monitor(800, 0, 640, 480) gives the rectangle
// {800, 0, 1440, 480}, which touches a neighbour ending at 800 without overlapping it.
SMonitorInfo Monitor(int32_t left, int32_t top, int32_t width, int32_t height, bool primary = false)
{
  return {{left, top, left + width, top + height}, primary};
}

// Left and top count from the window's corner, not from the desktop's origin as in Monitor().
SMonitorView View(int32_t left, int32_t top, int32_t width, int32_t height, bool drawn, bool primary = false)
{
  return {{left, top, left + width, top + height}, drawn, primary};
}

// The window is the smallest rectangle around the usable monitors, and a view is its monitor moved
// by the window's corner. With a primary of 1920 x 1080 at the origin and a monitor of 1280 x 1024
// at (-1280, 56), the window is {-1280, 0, 1920, 1080}, the primary's view starts at (1280, 0) and
// the other's at (0, 56). The primary's view comes first, the others follow from left to right,
// and from top to bottom where the left edges are equal.
TEST(MonitorLayout, ViewsPerMonitor)
{
  struct Case {
    const char* name;
    // Monitors without area are dropped first, and of two that share a corner the smaller one goes
    // as a mirror. The primary is then the first one marked, else the one at the origin, else the
    // first listed. If a marked primary is itself the smaller mirror, the larger monitor takes its
    // place: 640 x 480 gives way to 800 x 600.
    std::vector<SMonitorInfo> monitors;
    // The choice changes only the drawn flag. With primary only, the window still covers the other
    // monitors and their views stay in the list, to be kept black.
    EMonitorChoice choice;
    // An empty window together with no views means that there is no layout. Two monitors that are
    // each small enough can still fail together: 800 x 600 at 0 and at 32000 need a width of
    // 32800. A monitor from INT32_MIN to INT32_MAX has a width that does not fit into int32_t, so
    // sizes must not be computed in that type.
    SPixelRect window;
    std::vector<SMonitorView> views;
  } const cases[] = {
      {"one monitor: one view, no span",
       {Monitor(0, 0, 1024, 768, true)}, MONITORS_ALL, {0, 0, 1024, 768},
       {View(0, 0, 1024, 768, true, true)}},
      {"one monitor, primary only: still drawn",
       {Monitor(0, 0, 800, 600, true)}, MONITORS_PRIMARY_ONLY, {0, 0, 800, 600},
       {View(0, 0, 800, 600, true, true)}},
      {"second monitor to the right, smaller and top-aligned",
       {Monitor(0, 0, 800, 600, true), Monitor(800, 0, 640, 480)}, MONITORS_ALL, {0, 0, 1440, 600},
       {View(0, 0, 800, 600, true, true), View(800, 0, 640, 480, true)}},
      {"primary only: the other is black",
       {Monitor(0, 0, 800, 600, true), Monitor(800, 0, 640, 480)}, MONITORS_PRIMARY_ONLY, {0, 0, 1440, 600},
       {View(0, 0, 800, 600, true, true), View(800, 0, 640, 480, false)}},
      {"primary listed second comes first",
       {Monitor(800, 0, 640, 480), Monitor(0, 0, 800, 600, true)}, MONITORS_ALL, {0, 0, 1440, 600},
       {View(0, 0, 800, 600, true, true), View(800, 0, 640, 480, true)}},
      {"monitor left of the primary: the window starts at negative x, views offset",
       {Monitor(0, 0, 1920, 1080, true), Monitor(-1280, 56, 1280, 1024)}, MONITORS_ALL, {-1280, 0, 1920, 1080},
       {View(1280, 0, 1920, 1080, true, true), View(0, 56, 1280, 1024, true)}},
      {"monitor above, portrait",
       {Monitor(0, 0, 1920, 1080, true), Monitor(420, -1920, 1080, 1920)}, MONITORS_ALL, {0, -1920, 1920, 1080},
       {View(0, 1920, 1920, 1080, true, true), View(420, 0, 1080, 1920, true)}},
      {"three monitors: others left to right whatever the order listed",
       {Monitor(1024, 0, 1024, 768), Monitor(0, 0, 1024, 768, true), Monitor(-1024, 0, 1024, 768)},
       MONITORS_PRIMARY_ONLY, {-1024, 0, 2048, 768},
       {View(1024, 0, 1024, 768, true, true), View(0, 0, 1024, 768, false), View(2048, 0, 1024, 768, false)}},
      {"same left: top to bottom",
       {Monitor(0, 0, 800, 600, true), Monitor(800, 300, 400, 300), Monitor(800, 0, 400, 300)}, MONITORS_ALL,
       {0, 0, 1200, 600},
       {View(0, 0, 800, 600, true, true), View(800, 0, 400, 300, true), View(800, 300, 400, 300, true)}},
      {"none marked primary: the one at the origin is",
       {Monitor(800, 0, 640, 480), Monitor(0, 0, 800, 600)}, MONITORS_PRIMARY_ONLY, {0, 0, 1440, 600},
       {View(0, 0, 800, 600, true, true), View(800, 0, 640, 480, false)}},
      {"none marked and none at the origin: the first listed",
       {Monitor(100, 0, 640, 480), Monitor(740, 0, 640, 480)}, MONITORS_ALL, {100, 0, 1380, 480},
       {View(0, 0, 640, 480, true, true), View(640, 0, 640, 480, true)}},
      {"two marked primary: the first counts",
       {Monitor(0, 0, 800, 600, true), Monitor(800, 0, 800, 600, true)}, MONITORS_PRIMARY_ONLY, {0, 0, 1600, 600},
       {View(0, 0, 800, 600, true, true), View(800, 0, 800, 600, false)}},
      {"a monitor without area is ignored",
       {Monitor(0, 0, 800, 600, true), Monitor(800, 0, 0, 480), {{900, 10, 850, 5}, false}}, MONITORS_ALL,
       {0, 0, 800, 600}, {View(0, 0, 800, 600, true, true)}},
      {"a primary without area: the next usable one leads",
       {Monitor(0, 0, 0, 0, true), Monitor(800, 0, 640, 480)}, MONITORS_ALL, {800, 0, 1440, 480},
       {View(0, 0, 640, 480, true, true)}},
      {"a smaller monitor at the same origin mirrors the primary: one view",
       {Monitor(0, 0, 800, 600, true), Monitor(0, 0, 640, 480)}, MONITORS_ALL, {0, 0, 800, 600},
       {View(0, 0, 800, 600, true, true)}},
      {"a mirrored primary: the monitor it mirrors leads",
       {Monitor(0, 0, 640, 480, true), Monitor(0, 0, 800, 600), Monitor(800, 0, 800, 600)}, MONITORS_PRIMARY_ONLY,
       {0, 0, 1600, 600}, {View(0, 0, 800, 600, true, true), View(800, 0, 800, 600, false)}},
      {"two monitors with the same rectangle: the first stays",
       {Monitor(0, 0, 800, 600), Monitor(0, 0, 800, 600, true)}, MONITORS_ALL, {0, 0, 800, 600},
       {View(0, 0, 800, 600, true, true)}},
      {"partly overlapping monitors both get their view",
       {Monitor(0, 0, 800, 600, true), Monitor(700, 100, 640, 480)}, MONITORS_ALL, {0, 0, 1340, 600},
       {View(0, 0, 800, 600, true, true), View(700, 100, 640, 480, true)}},
      {"no monitors", {}, MONITORS_ALL, {}, {}},
      {"a monitor too large: no layout", {Monitor(0, 0, 40000, 600, true)}, MONITORS_ALL, {}, {}},
      {"monitors too far apart: no layout",
       {Monitor(0, 0, 800, 600, true), Monitor(32000, 0, 800, 600)}, MONITORS_ALL, {}, {}},
      {"extreme coordinates do not overflow",
       {Monitor(0, 0, 800, 600, true), {{INT32_MIN, 0, INT32_MAX, 10}, false}}, MONITORS_ALL, {}, {}},
  };
  for (const Case& c : cases) {
    const SMonitorLayout layout = LayoutMonitorViews(c.monitors, c.choice);
    EXPECT_EQ(layout.window, c.window) << c.name;
    EXPECT_EQ(layout.views, c.views) << c.name;
    // Spanning depends on the number of views, not on how many are drawn, so two monitors with
    // primary only still span.
    EXPECT_EQ(LayoutSpans(layout), c.views.size() > 1) << c.name;
  }
}

// Width and height are taken separately: the widths 1024, 600 and 1280 give 1280, the heights 768,
// 1024 and 720 give 1024, and no monitor has that size itself. A layout without views gives an
// empty rectangle.
TEST(MonitorLayout, ViewExtentIsTheLargestWidthAndHeight)
{
  const SMonitorLayout layout = LayoutMonitorViews(
      {Monitor(0, 0, 1024, 768, true), Monitor(1024, 0, 600, 1024), Monitor(-1280, 0, 1280, 720)}, MONITORS_ALL);
  EXPECT_EQ(ViewExtent(layout), (SPixelRect{0, 0, 1280, 1024}));
  EXPECT_EQ(ViewExtent(SMonitorLayout{}), (SPixelRect{0, 0, 0, 0}));
}

// And full screen from a window spans only when the views are shown together.
TEST(MonitorLayout, ViewByViewOnlyWhenThePrimaryDoesNotStartTheWindow)
{
  // What counts is whether the primary's view lies at the window's corner. A second monitor at
  // (800, -100) moves the window's top to -100, so the primary's view starts at (0, 100) and the
  // views are presented one by one, although the monitor is on the right.
  const struct {
    const char* name;
    std::vector<SMonitorInfo> monitors;
    // The two flags are never both true, and with a single monitor both are false, so neither can
    // be derived from the other alone.
    bool viewByView, windowSpans;
  } cases[] = {
      {"one monitor", {Monitor(0, 0, 800, 600, true)}, false, false},
      {"second to the right", {Monitor(0, 0, 800, 600, true), Monitor(800, 0, 640, 480)}, false, true},
      {"second below", {Monitor(0, 0, 800, 600, true), Monitor(0, 600, 640, 480)}, false, true},
      {"second to the left", {Monitor(0, 0, 800, 600, true), Monitor(-640, 0, 640, 480)}, true, false},
      {"second above", {Monitor(0, 0, 800, 600, true), Monitor(0, -480, 640, 480)}, true, false},
      {"second higher on the right", {Monitor(0, 0, 800, 600, true), Monitor(800, -100, 640, 480)}, true, false},
  };
  for (const auto& c : cases) {
    const SMonitorLayout layout = LayoutMonitorViews(c.monitors, MONITORS_ALL);
    EXPECT_EQ(PresentsViewByView(layout), c.viewByView) << c.name;
    EXPECT_EQ(WindowSpans(layout), c.windowSpans) << c.name;
  }
}

// A change ends the saver if the layout differs and the old or the new one has several views. A
// single view may change its size, and a start without any known layout is no reason to end.
TEST(MonitorLayout, DisplayChanges)
{
  const SMonitorLayout one = LayoutMonitorViews({Monitor(0, 0, 800, 600, true)}, MONITORS_ALL);
  const SMonitorLayout oneLarger = LayoutMonitorViews({Monitor(0, 0, 1024, 768, true)}, MONITORS_ALL);
  const SMonitorLayout two = LayoutMonitorViews({Monitor(0, 0, 800, 600, true), Monitor(800, 0, 640, 480)}, MONITORS_ALL);
  const SMonitorLayout twoResized =
      LayoutMonitorViews({Monitor(0, 0, 800, 600, true), Monitor(800, 0, 1024, 768)}, MONITORS_ALL);
  // Both monitors keep their sizes here and only the second one's place changes, so comparing
  // sizes would not be enough.
  const SMonitorLayout twoMoved =
      LayoutMonitorViews({Monitor(0, 0, 800, 600, true), Monitor(0, 600, 640, 480)}, MONITORS_ALL);
  // The mirror is dropped from the layout, which makes this equal to `one`.
  const SMonitorLayout mirrored =
      LayoutMonitorViews({Monitor(0, 0, 800, 600, true), Monitor(0, 0, 640, 480)}, MONITORS_ALL);
  const SMonitorLayout none;
  struct Case {
    const char* name;
    // The rows refer to the layouts above instead of copying them, so those must stay alive as
    // long as the table.
    const SMonitorLayout& running;
    const SMonitorLayout& now;
    bool ends;
  } const cases[] = {
      {"one monitor, its own mode change", one, oneLarger, false},
      {"one monitor, nothing changed", one, one, false},
      {"one monitor, a mirror appears", one, mirrored, false},
      {"one monitor, a second one appears", one, two, true},
      {"two, nothing changed", two, two, false},
      {"two, one removed", two, one, true},
      {"two, one resized", two, twoResized, true},
      {"two, one moved", two, twoMoved, true},
      {"two, none reported any more", two, none, true},
      {"nothing known at the start, one now", none, one, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayChangeEndsSaver(c.running, c.now), c.ends) << c.name;
}

}  // namespace
