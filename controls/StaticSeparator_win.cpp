/*
 * Paints a static control as an etched line with its label on top and, while tracking is on,
 * follows the pointer through mouse capture. The setters store a value and call Refresh, which
 * only invalidates the control; the next WM_PAINT passes through HandlePainting to Paint, which
 * reads all the stored values. HandleMessage turns mouse messages into SetStates calls, and the
 * hover and pressed flags then choose the line's inks and the label's colour. Setters may run
 * before Attach, because Refresh does nothing without a window.
 */
#include "controls/StaticSeparator_win.h"

#include <windowsx.h>

#include <string>

MFCVRStaticSeparator::MFCVRStaticSeparator()
    : m_light(GetSysColor(COLOR_BTNHIGHLIGHT)), m_dark(GetSysColor(COLOR_BTNSHADOW))
{
}

MFCVRStaticSeparator::~MFCVRStaticSeparator()
{
  // Done here because the base destructor detaches: the WM_CAPTURECHANGED that ReleaseCapture
  // sends still finds this object whole and attached.
  if (m_tracking && Window() != nullptr && GetCapture() == Window())
    ReleaseCapture();
}

// The offset moves the start of the line, not its far end: a 200 x 20 control with offset (5, 0)
// gets a band from x = 5 to 200 and y = 10 to 12.
void MFCVRStaticSeparator::SetLineOffset(int x, int y)
{
  m_offsetX = x;
  m_offsetY = y;
  Refresh();
}

void MFCVRStaticSeparator::SetMargins(int left, int right)
{
  m_marginLeft = left;
  m_marginRight = right;
  Refresh();
}

void MFCVRStaticSeparator::SetLineColours(COLORREF light, COLORREF dark)
{
  m_light = light;
  m_dark = dark;
  Refresh();
}

void MFCVRStaticSeparator::SetTextColours(COLORREF normal, COLORREF hover, COLORREF pressedHover)
{
  m_textColours = {normal, hover, pressedHover};
  Refresh();
}

void MFCVRStaticSeparator::SetFont(HFONT font)
{
  m_font = font;
  Refresh();
}

void MFCVRStaticSeparator::SetHoverTracking(bool on)
{
  m_tracking = on;
  // With tracking off no mouse message changes the states any more, so a hover left set would stay
  // on screen.
  if (!on)
    SetStates(false, false);
}

bool MFCVRStaticSeparator::Attach(HWND dialog, int id)
{
  if (!MFCVRStatic::Attach(dialog, id))
    return false;
  Refresh();
  return true;
}

void MFCVRStaticSeparator::Refresh()
{
  // No erase is requested, because Paint fills the whole client area itself.
  if (Window() != nullptr)
    InvalidateRect(Window(), nullptr, FALSE);
}

void MFCVRStaticSeparator::SetStates(bool hover, bool pressed)
{
  // Mouse moves arrive in quick succession; repainting only on a real change avoids needless
  // drawing.
  if (hover == m_hover && pressed == m_pressed)
    return;
  m_hover = hover;
  m_pressed = pressed;
  Refresh();
}

LRESULT MFCVRStaticSeparator::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  LRESULT painted = 0;
  if (HandlePainting(message, wParam, &painted))
    return painted;
  switch (message) {
  case WM_SETTEXT: {
    // The static must store the new text first, since WindowText reads it back for the tool-tip.
    LRESULT result = CallDefault(message, wParam, lParam);
    SetToolTipText(WindowText().c_str());
    Refresh();
    return result;
  }
  case WM_NCHITTEST:
    // A plain static lets the mouse through to the dialog; a tracking one needs it.
    return m_tracking ? HTCLIENT : CallDefault(message, wParam, lParam);
  case WM_MOUSEMOVE:
    if (m_tracking) {
      RECT client;
      GetClientRect(Window(), &client);
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool inside = PtInRect(&client, at) != FALSE;
      // Capture taken while inside keeps the moves coming after the pointer leaves, which is how
      // leaving is noticed. With the left button held it is kept outside too, so the button's
      // release still arrives here.
      if (inside && GetCapture() != Window())
        SetCapture(Window());
      else if (!inside && !(wParam & MK_LBUTTON) && GetCapture() == Window())
        ReleaseCapture();
      SetStates(inside, inside && (wParam & MK_LBUTTON) != 0);
    }
    return CallDefault(message, wParam, lParam);
  case WM_LBUTTONDOWN:
    if (m_tracking)
      SetStates(m_hover, true);
    return CallDefault(message, wParam, lParam);
  case WM_LBUTTONUP:
    if (m_tracking)
      SetStates(m_hover, false);
    return CallDefault(message, wParam, lParam);
  case WM_CAPTURECHANGED:
    // Once another window has the capture, or none has, leaving would go unseen, so both states
    // are cleared.
    if (m_tracking && reinterpret_cast<HWND>(lParam) != Window())
      SetStates(false, false);
    return CallDefault(message, wParam, lParam);
  default:
    return CallDefault(message, wParam, lParam);
  }
}

void MFCVRStaticSeparator::Paint(HDC dc, const RECT&)
{
  RECT client;
  GetClientRect(Window(), &client);
  // Saves the clip region, colours and modes changed below; RestoreDC puts them all back for the
  // DC's next user.
  int saved = SaveDC(dc);
  // The whole control each time (it is small); statics paint through their parent's DC, so keep to
  // our own rectangle.
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);

  HWND parent = GetParent(Window());
  // Asks the parent for the background brush as a plain static does, so a dialog that colours its
  // statics colours this one too.
  auto background = reinterpret_cast<HBRUSH>(
      SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Window())));
  FillRect(dc, &client, background != nullptr ? background : GetSysColorBrush(COLOR_BTNFACE));

  // A client rectangle starts at (0, 0), so right and bottom are the width and height.
  SSeparatorLine line = SeparatorLineFor(client.right, client.bottom, m_offsetX, m_offsetY, m_hover);
  for (const SSeparatorEdge& edge : line.edges) {
    RECT box{edge.left, edge.top, edge.right, edge.bottom};
    FillSolid(dc, box, edge.ink == ESeparatorInk::Dark ? m_dark : m_light);
  }

  std::string text = WindowText();
  if (!text.empty()) {
    // The font set here comes first, then the static's own, then the stock GUI font.
    HFONT font = m_font != nullptr ? m_font : reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, SeparatorTextColour(m_textColours, m_pressed, m_hover));
    // The opaque button-face background behind the letters interrupts the line where the label
    // crosses it.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    LONG_PTR style = GetWindowLongPtrA(Window(), GWL_STYLE);
    UINT format = DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER; break;
    case SS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_LEFT; break;
    }
    if (style & SS_NOPREFIX)
      format |= DT_NOPREFIX;
    // Margins narrow only the label's box, not the line: a width of 200 with margins 4 and 6
    // leaves x = 4 to 194.
    RECT box{client.left + m_marginLeft, client.top, client.right - m_marginRight, client.bottom};
    DrawTextA(dc, text.c_str(), -1, &box, format);
    SelectObject(dc, oldFont);
  }
  RestoreDC(dc, saved);
}

// Each setter invalidates the control, but Windows merges these into one WM_PAINT.
void ApplyDialogSeparatorStyle(MFCVRStaticSeparator& separator, HFONT dialogFont)
{
  separator.SetFont(dialogFont);
  separator.SetTextColours(0x00000000, 0x00FF0000, 0x00000080);
  separator.SetLineColours(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_BTNSHADOW));
}
