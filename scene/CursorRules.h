#pragma once
// The pointer: which cell of the cursor sheet shows, the sheet of window and full screen, the idle
// hiding after 5 seconds, and the conversion of a click into normalised device coordinates.
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

enum EToolMode : int { TOOLMODE_HAND = 1, TOOLMODE_FEED = 2 };

constexpr float CURSOR_IDLE_SECONDS = 5.0f;
constexpr uint32_t CURSOR_TRANSPARENT_RGB = 0xFF0000u;  // pure red in the sheets

struct SCursorSheet {
  const char* member;  // system package member
  int cell;            // pixels per cell
  int surface;         // the cursor surface's width and height
};
// The sheets' colour key: pure red is transparent.
constexpr uint32_t CURSOR_SHEET_KEY = 0xFFFF0000u;
// "CursorS.bmp" (cells of 32, surface 32) in a window, "CursorL.bmp" (cells of 46, surface 64) full screen.
SCursorSheet CursorSheetFor(bool fullScreen);

struct SCursorCell {
  int column;  // 0 arrow, 1 human hand, 2 cat paw, 3 dog paw, 4 feed
  int row;     // 0 normal, 1 pressed
};
// The arrow while the tool bar is visible; otherwise the hand of `handKind` (0-2; others count as the
// human hand) in the hand tool, the shaker in the feed tool; row 1 while the left button is down.
SCursorCell CursorCellFor(int toolMode, int handKind, bool barVisible, bool pressed);
// The cell's rectangle in the sheet.
SGfxRect CursorSourceRect(const SCursorSheet& sheet, const SCursorCell& cell);

// Whether the pointer is shown, from mouse moves, the tool bar and the "hide cursor" setting. The
// caller applies each change to the device (ShowCursor).
class CCursorVisibility {
 public:
  bool Shown() const { return m_shown; }
  float IdleTime() const { return m_idle; }
  void SetShown(bool shown) { m_shown = shown; }

  // A mouse move with the bar hidden: the idle time restarts; shown unless "hide cursor" is set.
  void OnMouseMove(bool hideCursor);
  // Per frame (the overlay draw): while the bar is visible a hidden pointer comes back; with the bar
  // hidden a shown pointer (and "hide cursor" off) gathers idle time and hides after 5 seconds.
  void Advance(float frameTime, bool barVisible, bool hideCursor);
  // The bar was hidden: the pointer hides again when "hide cursor" is set.
  void OnBarHidden(bool hideCursor);

 private:
  bool m_shown = true;
  float m_idle = 0.0f;
};

// Client pixels to normalised device coordinates: x' = 2 x / width - 1, y' = 1 - 2 y / height.
void ClickToNdc(int x, int y, int width, int height, float* nx, float* ny);
