#pragma once
// A round or pill-shaped button that draws itself: a button-face body inside a window region of its
// shape, two shaded rims, an optional state bitmap and a label that changes colour while the pointer
// is over it. It stays a button: clicks reach the parent as BN_CLICKED and the keyboard works as usual.
//
// The button paints itself (WM_PAINT and WM_PRINTCLIENT are handled in the subclass), so the dialog
// need not forward WM_DRAWITEM. The dialog should clip the buttons out of its own background erase
// (ExcludeRoundButtonsFromErase) so that they do not flicker.
#include "controls/RoundButtonGeometry.h"
#include "controls/SkinnedButton_win.h"

class MFCVRButtonRound : public MFCVRButton {
public:
  MFCVRButtonRound();
  ~MFCVRButtonRound() override;

  // Before attaching: 1 pill (the default; horizontal or vertical by the window's shape), 0 circle.
  void SetShape(int shape);
  // The state bitmaps (any may be nullptr; not owned, they must outlive the button) and the colour
  // left out when drawing them. With `bitmapOnly` neither rims nor label are drawn.
  void SetBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled, COLORREF transparent,
                  bool bitmapOnly);
  // Label colours: normal, pressed and while hovering.
  void SetTextColours(COLORREF text, COLORREF pressed, COLORREF hover);

  // Makes the button owner-drawn, lays out its shape (a circle is made square) and sets its region.
  bool Attach(HWND dialog, int id) override;
  // After the dialog moved or resized the button (a new screen resolution): its shape and region again.
  void Reshape();

  const SRoundGeometry& Geometry() const { return m_geometry; }
  bool IsHovering() const { return m_hover; }
  bool IsPressed() const { return m_pressed; }

protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Through an off-screen picture, clipped to the button's region.
  void Paint(HDC target, const RECT& area) override;

private:
  void OnMouseMove(WPARAM keys, LPARAM position);
  void SetCaptured(bool captured);
  void RedrawNow();
  void DrawBody(HDC dc, bool disabled, bool pressed);
  void DrawRims(HDC dc, ERoundState state);
  void DrawLabel(HDC dc, bool disabled, bool pressed);

  int m_shape = kRoundPillHorizontal;
  SRoundGeometry m_geometry{};
  HRGN m_region = nullptr;  // the shape in client coordinates, for hit tests and clipping; owned
  HBITMAP m_bitmaps[4] = {};
  COLORREF m_transparent = 0;
  bool m_bitmapOnly = false;
  COLORREF m_textColour, m_pressedTextColour, m_hoverTextColour;
  bool m_hover = false, m_pressed = false, m_captured = false;
  bool m_defaultButton = false;  // the template made it the default push button
};

// Clips every attached round button (that is not hidden) among the direct children of `dialog` out of `dc` (a DC
// of the dialog's client area), so that erasing the background leaves the buttons alone.
void ExcludeRoundButtonsFromErase(HWND dialog, HDC dc);
