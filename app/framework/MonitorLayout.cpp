/*
 * Turns a list of monitor rectangles into one spanning window and a view per monitor, and answers
 * questions about the result. LayoutMonitorViews drops empty and mirrored monitors, unites the
 * rest, then shifts each into window coordinates with the primary first. The other functions rely
 * on that order and on an empty layout meaning that nothing can be spanned.
 */
#include "app/framework/MonitorLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

bool TooLarge(int64_t side) { return side > MONITOR_SIDE_MAX; }

bool Inside(const SPixelRect& inner, const SPixelRect& outer)
{
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The index of the monitor that counts as primary among the usable ones.
size_t PrimaryIndex(const std::vector<SMonitorInfo>& usable)
{
  for (size_t i = 0; i < usable.size(); ++i)
    if (usable[i].primary)
      return i;
  for (size_t i = 0; i < usable.size(); ++i)
    if (usable[i].screen.left == 0 && usable[i].screen.top == 0)
      return i;
  return 0;
}

}  // namespace

SMonitorLayout LayoutMonitorViews(const std::vector<SMonitorInfo>& monitors, EMonitorChoice choice)
{
  // A monitor inside another one (larger, or the same and listed before it) mirrors that one.
  auto area = [](const SPixelRect& r) { return int64_t(r.Width()) * r.Height(); };
  // Returns the index of a monitor that contains monitor i, or -1. Of two equal rectangles only
  // the later one mirrors, so they cannot hide each other. Each step leads to a larger area or an
  // earlier equal rectangle, which is why following the chain below must end.
  auto mirrorOf = [&](size_t i) -> int {
    for (size_t j = 0; j < monitors.size(); ++j) {
      const SPixelRect& a = monitors[i].screen;
      const SPixelRect& b = monitors[j].screen;
      if (j != i && !b.Empty() && Inside(a, b) && (area(b) > area(a) || (a == b && j < i)))
        return int(j);
    }
    return -1;
  };
  // 64-bit sizes: a rectangle from the system may span nearly the whole 32-bit range.
  for (const SMonitorInfo& m : monitors)
    if (!m.screen.Empty() && (TooLarge(int64_t(m.screen.right) - m.screen.left) ||
                              TooLarge(int64_t(m.screen.bottom) - m.screen.top)))
      return {};
  // The side limit has been checked by now, which mirrorOf needs because Width() and Height()
  // subtract in 32 bits. The flags go into a copy, so the caller's list stays unchanged.
  std::vector<SMonitorInfo> candidates = monitors;
  std::vector<bool> mirror(monitors.size(), false);
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].screen.Empty())
      continue;
    int j = mirrorOf(i);
    if (j < 0)
      continue;
    mirror[i] = true;
    // A mirrored primary: the monitor it mirrors leads (its own container when it mirrors one too).
    while (mirrorOf(size_t(j)) >= 0)
      j = mirrorOf(size_t(j));
    // Without this, dropping a mirrored primary would lose the mark and PrimaryIndex would have to
    // guess.
    if (monitors[i].primary)
      candidates[size_t(j)].primary = true;
  }
  std::vector<SMonitorInfo> usable;
  for (size_t i = 0; i < candidates.size(); ++i)
    if (!candidates[i].screen.Empty() && !mirror[i])
      usable.push_back(candidates[i]);
  if (usable.empty())
    return {};

  SMonitorLayout layout;
  layout.window = usable.front().screen;
  for (const SMonitorInfo& m : usable) {
    layout.window.left = std::min(layout.window.left, m.screen.left);
    layout.window.top = std::min(layout.window.top, m.screen.top);
    layout.window.right = std::max(layout.window.right, m.screen.right);
    layout.window.bottom = std::max(layout.window.bottom, m.screen.bottom);
  }
  // Monitors within the limit can still lie far apart, so the union is checked too; after this the
  // 32-bit subtractions in view() cannot overflow.
  if (TooLarge(int64_t(layout.window.right) - layout.window.left) ||
      TooLarge(int64_t(layout.window.bottom) - layout.window.top))
    return {};

  const size_t primary = PrimaryIndex(usable);
  std::vector<SMonitorInfo> others;
  for (size_t i = 0; i < usable.size(); ++i)
    if (i != primary)
      others.push_back(usable[i]);
  // Sorting by position makes the views independent of the enumeration order, which matters when
  // DisplayChangeEndsSaver compares two layouts.
  std::stable_sort(others.begin(), others.end(), [](const SMonitorInfo& a, const SMonitorInfo& b) {
    return a.screen.left != b.screen.left ? a.screen.left < b.screen.left : a.screen.top < b.screen.top;
  });

  auto view = [&](const SMonitorInfo& m, bool isPrimary) {
    SMonitorView v;
    // With a 1280-wide monitor at -1280 and the primary at 0, window.left is -1280, so the
    // primary's view starts at 0 - (-1280) = 1280.
    v.area = {m.screen.left - layout.window.left, m.screen.top - layout.window.top,
              m.screen.right - layout.window.left, m.screen.bottom - layout.window.top};
    v.primary = isPrimary;
    v.drawn = isPrimary || choice != MONITORS_PRIMARY_ONLY;
    return v;
  };
  layout.views.push_back(view(usable[primary], true));
  for (const SMonitorInfo& m : others)
    layout.views.push_back(view(m, false));
  return layout;
}

bool PresentsViewByView(const SMonitorLayout& layout)
{
  // This also guarantees that views is not empty before front() is read.
  if (!LayoutSpans(layout))
    return false;
  const SPixelRect& primary = layout.views.front().area;
  return primary.left != 0 || primary.top != 0;
}

SPixelRect ViewExtent(const SMonitorLayout& layout)
{
  // Width and height are maximised separately: views of 1920 x 1080 and 1080 x 1920 give 1920 x
  // 1920, which is larger than either.
  SPixelRect extent;
  for (const SMonitorView& v : layout.views) {
    extent.right = std::max(extent.right, v.area.Width());
    extent.bottom = std::max(extent.bottom, v.area.Height());
  }
  return extent;
}

bool DisplayChangeEndsSaver(const SMonitorLayout& running, const SMonitorLayout& now)
{
  if (!LayoutSpans(running))
    return LayoutSpans(now);
  // The views are compared with their drawn and primary flags, so a new primary ends the saver
  // even if no rectangle changed. An empty new layout differs as well.
  return running.window != now.window || running.views != now.views;
}
