#pragma once
// The pop-up tool bar: a 256 x 64 bar centred at the mouse with four buttons (hand, feed, settings,
// exit) and the rest of the bar as a handle to drag it. A plain class over client-pixel mouse positions
// and frame times; drawing takes its two quads.
//
// Button areas, as x offsets from the centre, all within cy +- 20 (a point on the edge shared by two
// buttons belongs to the left one):
//   1 hand -94..-50, 2 feed -50..-2, 3 settings -2..50, 4 exit 50..100;
//   5 the rest of cx +- 108, cy +- 32 (drag the bar).
// These sizes are pixels at 96 DPI; on a finer screen (SetDpi) the bar, its buttons and its margins
// grow with the resolution, so the bar keeps its size on the screen and under the finger.
#include <cstdint>

#include "platform/DpiScale.h"

#include "settings/RunMode.h"
#include "platform/gfx/Gfx.h"
#include "scene/ScreenVertex.h"

enum EToolItem : int {
  TOOLITEM_NONE = 0,
  TOOLITEM_HAND = 1,
  TOOLITEM_FEED = 2,
  TOOLITEM_SETTINGS = 3,
  TOOLITEM_EXIT = 4,
  TOOLITEM_BAR = 5,
};

constexpr int TOOLBAR_WIDTH = 256;
constexpr int TOOLBAR_HEIGHT = 64;
constexpr int TOOLBAR_HIT_HALF_WIDTH = 108;
constexpr int TOOLBAR_HIT_HALF_HEIGHT = 32;
constexpr int TOOLBAR_BUTTON_HALF_HEIGHT = 20;
constexpr int TOOLBAR_MARGIN_X = 114;  // the centre keeps this far from the left and right edges
constexpr int TOOLBAR_MARGIN_Y = 32;   // and this far from the top and bottom
constexpr float TOOLBAR_FADE_START = 0.01f;

struct SToolButton {
  int from, to;  // x offsets from the centre
};
// Buttons 1-4.
const SToolButton& ToolButton(int item);

class CToolBar {
 public:
  CToolBar();

  // The screen's resolution (96 unless set); takes effect from the next Show.
  void SetDpi(int dpi) { m_dpi = dpi; }
  int Dpi() const { return m_dpi; }

  bool Visible() const { return m_fade > 0.0f; }
  float Fade() const { return m_fade; }
  int CentreX() const { return m_cx; }
  int CentreY() const { return m_cy; }
  int Hovered() const { return m_hovered; }
  bool Dragging() const { return m_dragging; }

  // Pops the bar up at the mouse (fade 0.01), the centre kept within the margins of a width x height
  // client area (on a client too small for both margins the right and bottom ones win), then hit-tests
  // the mouse.
  void Show(int mouseX, int mouseY, int width, int height);
  // Fade 0, no drag, nothing hovered.
  void Hide();

  // The item under a point (no state change).
  int HitTest(int x, int y) const;
  // A mouse move while the bar is visible: while dragging only re-centres the bar (with the margins),
  // otherwise updates the hovered item and the highlight.
  void OnMouseMove(int x, int y, int width, int height);
  // A left click while the bar is visible: hit-tests and returns the item clicked; the bar itself
  // starts dragging (until OnLeftUp). Buttons 1 and 2 are for the caller to act on (select the tool,
  // switch "hide cursor" off, hide the bar), as are 3 (settings) and 4 (exit).
  int OnLeftDown(int x, int y);
  void OnLeftUp() { m_dragging = false; }

  // Fade-in per frame: fade = min(1, fade + frame time); the bar's alpha follows.
  void Advance(float frameTime);

  // Strip order (left, bottom), (left, top), (right, bottom), (right, top).
  const SScreenVertex* BarQuad() const { return m_bar; }
  const SScreenVertex* HighlightQuad() const { return m_highlight; }
  // The highlight is drawn over a hovered button, except the settings button in the screen saver (it
  // does nothing there).
  bool HighlightShown(RunMode mode) const;

 private:
  void Place(int x, int y, int width, int height);
  void Hover(int item);
  void UpdateQuads();
  int Scaled(int pixels) const { return ScaleForDpi(pixels, m_dpi); }

  int m_dpi = kDefaultDpi;
  float m_fade = 0.0f;
  int m_cx = 0, m_cy = 0;
  int m_hovered = TOOLITEM_NONE;
  bool m_dragging = false;
  SScreenVertex m_bar[4];
  SScreenVertex m_highlight[4];
};

// The overlay draw of the bar: alpha blending (source alpha, inverse source alpha), screen-space
// vertices, the tool-bar texture; the bar as a strip of two triangles, then the highlight when shown.
// Nothing while the bar is hidden.
GfxResult DrawToolBar(IGfxDevice* device, const CToolBar& bar, IGfxTexture* texture, RunMode mode);
