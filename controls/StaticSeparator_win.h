#pragma once
// A labelled divider drawn over a static control: a two-pixel etched line with the static's text on a
// button-face background over it. The tool-tip shows the label.
#include "controls/SeparatorRules.h"
#include "controls/SkinnedStatic_win.h"

class MFCVRStaticSeparator : public MFCVRStatic {
public:
  MFCVRStaticSeparator();
  ~MFCVRStaticSeparator() override;

  void SetLineOffset(int x, int y);
  // Space kept free of text at the left and right ends.
  void SetMargins(int left, int right);
  void SetLineColours(COLORREF light, COLORREF dark);
  void SetTextColours(COLORREF normal, COLORREF hover, COLORREF pressedHover);
  // The label's font (not owned); without one the static's own font.
  void SetFont(HFONT font);
  // With tracking on, the pointer over the control makes it hover (and a held button pressed); off by
  // default, and the states then never change.
  void SetHoverTracking(bool on);

  // Takes over the static's painting; the tool-tip follows the label.
  bool Attach(HWND dialog, int id) override;

protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& area) override;

private:
  void Refresh();
  void SetStates(bool hover, bool pressed);

  int m_offsetX = 0, m_offsetY = 0;
  int m_marginLeft = 0, m_marginRight = 0;
  COLORREF m_light, m_dark;
  SSeparatorTextColours m_textColours;
  HFONT m_font = nullptr;
  bool m_tracking = false, m_hover = false, m_pressed = false;
};

// The settings dialogs' look for every separator: their font, black text, the highlight-text colour as
// light and the button shadow as dark line colour, blue while hovering, dark red while pressed.
void ApplyDialogSeparatorStyle(MFCVRStaticSeparator& separator, HFONT dialogFont);
