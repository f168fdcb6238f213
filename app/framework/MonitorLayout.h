#pragma once
// Which part of the saver's window shows which view when it covers several monitors. The window spans
// the virtual screen (the union of all monitors); each monitor gets the rectangle it covers, in the
// window's own coordinates, and is either drawn with its own camera fit or left black. The primary
// monitor comes first: its view is the one the simulation's fish box and the mouse follow.
#include <cstdint>
#include <vector>

#include "settings/MonitorChoice.h"

// A rectangle in pixels, right and bottom exclusive (as the system reports monitors).
struct SPixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const SPixelRect&) const = default;
};

// One monitor as the system enumerates it: its rectangle on the virtual screen (may be negative left
// of or above the primary) and whether it is the primary one.
struct SMonitorInfo {
  SPixelRect screen;
  bool primary = false;
};

struct SMonitorView {
  SPixelRect area;      // in the spanning window's client coordinates
  bool drawn = false;   // false: cleared to black
  bool primary = false;
  bool operator==(const SMonitorView&) const = default;
};

struct SMonitorLayout {
  SPixelRect window;                 // the spanning window on the virtual screen
  std::vector<SMonitorView> views;   // primary first, then the others left to right, top to bottom
};

// Monitors with no area are ignored, and so is one that lies wholly inside a monitor placed before it
// (a mirrored display shows what that one shows). When none is marked primary, the one at the virtual screen's
// origin (0, 0) is, else the first listed; only the first marked one counts. Monitors larger than
// MONITOR_SIDE_MAX or the window wider or higher than that give an empty layout (no such screen).
constexpr int32_t MONITOR_SIDE_MAX = 32768;
SMonitorLayout LayoutMonitorViews(const std::vector<SMonitorInfo>& monitors, EMonitorChoice choice);

// Whether the saver should span: more than one view, i.e. more than one monitor with an area.
inline bool LayoutSpans(const SMonitorLayout& layout) { return layout.views.size() > 1; }

// How the views reach their monitors. Usually the window's back buffer holds every view at its own
// place and is shown once per frame. The tool bar and the texts are drawn in screen pixels from the
// back buffer's corner, though, so when the primary monitor does not start there (a monitor left of or
// above it) each view is drawn in turn into the back buffer's corner, ViewExtent big, and shown on its
// monitor at once, which costs more: every show waits for the view to be finished.
bool PresentsViewByView(const SMonitorLayout& layout);
SPixelRect ViewExtent(const SMonitorLayout& layout);

// Whether full screen from a window covers the monitors of `layout` with the same window: when there
// are several and their views can be shown together. A window that already has its device and is then
// moved over monitors left of or above the primary shows nothing of its view-by-view frames beyond
// the part its first size covered, and draws a frame or two a second (seen under Wine; the screen
// saver's window is made in place and is not affected), so such a window keeps to the exclusive
// full screen of its own monitor.
inline bool WindowSpans(const SMonitorLayout& layout) { return LayoutSpans(layout) && !PresentsViewByView(layout); }

// A change of the displays while the saver runs (a monitor added, removed, moved or resized). The
// views cannot follow without a new device, so a spanning saver whose layout changed ends (by the usual
// exit rule, with the password check where there is one); so does a saver on one monitor when more
// monitors appear, which it would otherwise leave uncovered. A full-screen saver's own mode change
// keeps one monitor and goes on.
bool DisplayChangeEndsSaver(const SMonitorLayout& running, const SMonitorLayout& now);
