#pragma once
// What every skinned control shares: it attaches to a control of a dialog by subclassing it, keeps the
// control's own behaviour, and owns a tool-tip with one tool over the control's client area that sees
// every mouse message the control gets.
//
// Ownership: the object is a member of its dialog class and may die before or after the control. The
// subclass goes when the control is destroyed (WM_NCDESTROY) or when the object is, whichever is first;
// the tool-tip window belongs to the object and goes with the control or the object likewise.
#include <windows.h>

#include <string>

#include "controls/RoundButtonStyle.h"

class CSkinnedControl {
public:
  CSkinnedControl(const CSkinnedControl&) = delete;
  CSkinnedControl& operator=(const CSkinnedControl&) = delete;
  virtual ~CSkinnedControl();

  // Changes the tool's text; does nothing before the control is attached.
  void SetToolTipText(const char* text);
  // The tool's text as the tool-tip holds it ("" before attaching).
  std::string ToolTipText() const;
  // The attached control, or nullptr.
  HWND Window() const { return m_window; }
  HWND ToolTipWindow() const { return m_toolTip; }

  // Gives the control back its own window procedure and destroys the tool-tip.
  void Detach();

  // The object attached to `window`, or nullptr.
  static CSkinnedControl* FromWindow(HWND window);

protected:
  CSkinnedControl() = default;

  // Subclasses control `id` of `dialog` and gives it a tool-tip showing `toolTipText` (nullptr: the
  // control's own text). False when there is no such control or this object is attached already.
  bool AttachControl(HWND dialog, int id, const char* toolTipText);

  // The control's messages after the tool-tip has seen them. The default passes them on to the
  // control's own procedure (CallDefault).
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam);

  // For controls that paint themselves: answers WM_PAINT and WM_PRINTCLIENT through Paint, and
  // WM_ERASEBKGND with nothing (the painting covers what it must). False for any other message.
  bool HandlePainting(UINT message, WPARAM wParam, LRESULT* result);
  // Paints `area` (client coordinates) of the control into `dc`.
  virtual void Paint(HDC dc, const RECT& area);

  std::string WindowText() const;

private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  void CreateToolTip(HWND dialog, const std::string& text);
  void RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
  void UpdateToolRect();

  HWND m_window = nullptr;
  HWND m_toolTip = nullptr;
};

// The system colour of a symbolic colour of the portable rules.
COLORREF SystemColour(ESysColour colour);
// Fills `box` with one colour, without a brush (the background colour of an opaque text-out).
void FillSolid(HDC dc, const RECT& box, COLORREF colour);
