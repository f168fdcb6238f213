#pragma once
// Where the settings dialog places its controls, in pixels. The dialog template's own positions are
// replaced at start, so these tables are the only layout: the frame in the dialog's client area, and each
// settings page in its own client area.
//
// A small screen (at most 600 pixels high) gets a client area 30 pixels lower: the banner shrinks from 78
// to 48 pixels and every control below it moves up by the difference.
//
// The tables are written for 96 DPI. On a screen of higher resolution every rectangle is scaled by
// ScaledRect (the dpi arguments below; 96 leaves everything exactly as written), and the small-screen
// rule compares the screen with 600 pixels scaled the same way.
#include <vector>

#include "platform/DpiScale.h"

struct SRect {
  int x = 0, y = 0, width = 0, height = 0;
};
struct SPoint {
  int x = 0, y = 0;
};

// A rectangle written at 96 DPI, for a screen of `dpi`. Its edges are scaled, not its size, so that
// rectangles that touched or lay apart at 96 DPI still touch or lie apart, and a rectangle inside
// another stays inside it.
SRect ScaledRect(const SRect& rect, int dpi);

constexpr int kDialogClientWidth = 632;  // at 96 DPI
int DialogClientWidth(int dpi);

bool IsSmallScreen(int screenHeight, int dpi = kDefaultDpi);  // height <= 600 (scaled)
int DialogClientHeight(int screenHeight, int dpi = kDefaultDpi);  // 584, or 554 on a small screen (scaled)

// The frame's controls by id (1001..1015, 1020 and 1), in client pixels, for that screen height (on a
// small screen every control below the banner moves up 30; the banner is 48 high). False for other ids.
bool DialogControlRect(int id, int screenHeight, SRect* rect, int dpi = kDefaultDpi);
// The ids DialogControlRect knows: 1001..1015, then 1020 and 1.
const std::vector<int>& DialogControlIds();

// Outer window position for an outer size: centred horizontally; vertically centred when the screen is
// taller than 600, else y = -6 (so the caption's top edge is off screen and the whole client area shows).
SPoint DialogWindowPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight, int dpi = kDefaultDpi);

enum class ESetupPage { Light, Tank, Music, Control, Hardware, Help };  // tab order

// Every placed control of a page (Light, Tank, Control, Hardware) with its rectangle, in the page's
// client area, in the order the page places them, at 96 DPI (a page scales them with ScaledRect). Music
// and Help place their own controls: empty.
struct SPlacedControl {
  int id;
  SRect rect;
};
const std::vector<SPlacedControl>& PageLayout(ESetupPage page);

// The settings sheet's page area at 96 DPI: the sheet frame (control 1002) without the tab control's
// rims and its one row of tabs. The placed controls lie inside it (a drop-down list with its closed
// height), except that three wide check boxes (1103, 1025, 1026) run 4 to 8 pixels past its right edge,
// where they have nothing to draw.
SRect PageClientRect();
// The height a drop-down list of a page takes while closed, at 96 DPI; its placed height includes
// the open list.
constexpr int kClosedComboHeight = 24;
bool IsDropDownList(int id);
