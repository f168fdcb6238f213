#pragma once
// Where the settings dialog places its controls, in pixels. The dialog template's own positions are
// replaced at start, so these tables are the only layout: the frame in the dialog's client area, and each
// settings page in its own client area.
//
// A small screen (at most 600 pixels high) gets a client area 30 pixels lower: the banner shrinks from 78
// to 48 pixels and every control below it moves up by the difference.
#include <vector>

struct SRect {
  int x = 0, y = 0, width = 0, height = 0;
};
struct SPoint {
  int x = 0, y = 0;
};

constexpr int kDialogClientWidth = 632;

bool IsSmallScreen(int screenHeight);  // height <= 600
int DialogClientHeight(int screenHeight);  // 584, or 554 on a small screen

// The frame's controls by id (1001..1015, 1020 and 1), in client pixels, for that screen height (on a
// small screen every control below the banner moves up 30; the banner is 48 high). False for other ids.
bool DialogControlRect(int id, int screenHeight, SRect* rect);
// The ids DialogControlRect knows: 1001..1015, then 1020 and 1.
const std::vector<int>& DialogControlIds();

// Outer window position for an outer size: centred horizontally; vertically centred when the screen is
// taller than 600, else y = -6 (so the caption's top edge is off screen and the whole client area shows).
SPoint DialogWindowPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight);

enum class ESetupPage { Light, Tank, Music, Control, Hardware, Help };  // tab order

// Every placed control of a page (Light, Tank, Control, Hardware) with its rectangle, in the page's
// client area, in the order the page places them. Music and Help place their own controls: empty.
struct SPlacedControl {
  int id;
  SRect rect;
};
const std::vector<SPlacedControl>& PageLayout(ESetupPage page);
