/*
 * Runs a subclassed button that paints itself as a circle or pill. Attach makes it owner-drawn and
 * calls Reshape, which computes the geometry and the regions. HandleMessage turns mouse, capture
 * and style messages into flags, passes them to the default procedure and repaints. Paint reads
 * the flags and composes body, rims and label off screen before one copy to the target. Input and
 * painting share m_region, so nothing is drawn until Reshape has made it.
 */
#include "controls/RoundButton_win.h"

#include <windowsx.h>

#include <string>

#include "controls/Dpi_win.h"
#include "controls/RoundButtonStyle.h"
#include "platform/DpiScale.h"

namespace {

// A COLORREF keeps blue in its high byte, so this is pure blue, not red.
constexpr COLORREF kDefaultHoverText = 0x00FF0000;

HRGN CreateShapeRegion(const SRoundGeometry& geometry, int offsetX, int offsetY)
{
  // Starts empty so that each piece can be added by union. The caller owns the result.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const SRegionPart& part : RoundRegionParts(geometry)) {
    // GDI's elliptic regions stop one pixel short of their box's right and bottom edges.
    HRGN piece = part.ellipse ? CreateEllipticRgn(part.left, part.top, part.right + 1, part.bottom + 1)
                              : CreateRectRgn(part.left, part.top, part.right, part.bottom);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
  }
  OffsetRgn(region, offsetX, offsetY);
  return region;
}

// Where the client area's origin lies in the window (a border moves it).
POINT ClientOriginInWindow(HWND window)
{
  RECT windowRect;
  GetWindowRect(window, &windowRect);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return {origin.x - windowRect.left, origin.y - windowRect.top};
}

}  // namespace

MFCVRButtonRound::MFCVRButtonRound()
    : m_textColour(GetSysColor(COLOR_BTNTEXT)),
      m_pressedTextColour(GetSysColor(COLOR_3DDKSHADOW)),
      m_hoverTextColour(kDefaultHoverText)
{
}

MFCVRButtonRound::~MFCVRButtonRound()
{
  // SetCaptured compares the capture holder with Window(), so it has to run before Detach.
  SetCaptured(false);
  Detach();
  if (m_region != nullptr)
    DeleteObject(m_region);
}

// Only stores the choice; the layout follows it at the next Reshape, which Attach calls.
void MFCVRButtonRound::SetShape(int shape)
{
  m_shape = shape;
}

void MFCVRButtonRound::SetBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled,
                                  COLORREF transparent, bool bitmapOnly)
{
  m_bitmaps[kBitmapNormal] = normal;
  m_bitmaps[kBitmapHover] = hover;
  m_bitmaps[kBitmapPressed] = pressed;
  m_bitmaps[kBitmapDisabled] = disabled;
  m_transparent = transparent;
  m_bitmapOnly = bitmapOnly;
  if (Window() != nullptr)
    InvalidateRect(Window(), nullptr, FALSE);
}

void MFCVRButtonRound::SetTextColours(COLORREF text, COLORREF pressed, COLORREF hover)
{
  m_textColour = text;
  m_pressedTextColour = pressed;
  m_hoverTextColour = hover;
  if (Window() != nullptr)
    InvalidateRect(Window(), nullptr, FALSE);
}

bool MFCVRButtonRound::Attach(HWND dialog, int id)
{
  if (!MFCVRButton::Attach(dialog, id))
    return false;
  HWND window = Window();
  LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  // Read before BS_OWNERDRAW replaces the type bits: both styles share those bits, so the default
  // button mark would otherwise be lost to WM_GETDLGCODE.
  m_defaultButton = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  SetWindowLongPtrA(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
  Reshape();
  SetToolTipText(WindowText().c_str());
  return true;
}

void MFCVRButtonRound::Reshape()
{
  HWND window = Window();
  if (window == nullptr)
    return;
  RECT client;
  GetClientRect(window, &client);
  m_geometry = ComputeRoundGeometry(client.right, client.bottom, m_shape);
  if (m_geometry.shape == kRoundCircle) {
    RECT outer;
    GetWindowRect(window, &outer);
    // SetWindowPos takes the outer size, so the border is added back. A 40 by 30 client in a 44 by
    // 34 window becomes a 30 by 30 client in a 34 by 34 window.
    int extraW = (outer.right - outer.left) - client.right;
    int extraH = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, m_geometry.width + extraW, m_geometry.height + extraH,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_region != nullptr)
    DeleteObject(m_region);
  // Two regions are needed: this one stays ours in client coordinates, while the one handed to
  // SetWindowRgn is measured from the window's corner and must not be used or deleted afterwards.
  m_region = CreateShapeRegion(m_geometry, 0, 0);
  POINT origin = ClientOriginInWindow(window);
  SetWindowRgn(window, CreateShapeRegion(m_geometry, origin.x, origin.y), TRUE);  // the system owns it
  InvalidateRect(window, nullptr, FALSE);
}

void MFCVRButtonRound::SetCaptured(bool captured)
{
  if (captured == m_captured)
    return;
  m_captured = captured;  // first, so that WM_CAPTURECHANGED from our own release finds it clear
  // The capture is released only if this window still holds it, so one taken by another window is
  // left alone.
  if (captured)
    SetCapture(Window());
  else if (GetCapture() == Window() && Window() != nullptr)
    ReleaseCapture();
}

void MFCVRButtonRound::RedrawNow()
{
  if (Window() == nullptr)
    return;
  InvalidateRect(Window(), nullptr, FALSE);
  // Sends WM_PAINT at once instead of waiting for the message queue to run empty, so a short press
  // is still seen.
  UpdateWindow(Window());
}

void MFCVRButtonRound::OnMouseMove(WPARAM keys, LPARAM position)
{
  // With the left button down, hover and capture stay as the press set them, even when the pointer
  // leaves the shape.
  if (keys & MK_LBUTTON)
    return;
  // The capture keeps the mouse messages coming while the pointer is over the button, so that leaving
  // it is seen; it is given up as soon as the pointer is outside the shape.
  bool inside = m_region != nullptr && PtInRegion(m_region, GET_X_LPARAM(position), GET_Y_LPARAM(position));
  bool changed = inside != m_hover;
  SetCaptured(inside);
  m_hover = inside;
  // Only crossing the shape's edge repaints, not each move inside it.
  if (changed)
    RedrawNow();
}

LRESULT MFCVRButtonRound::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  LRESULT painted = 0;
  if (HandlePainting(message, wParam, &painted))
    return painted;
  switch (message) {
  case WM_MOUSEMOVE:
    OnMouseMove(wParam, lParam);
    return CallDefault(message, wParam, lParam);
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    // A quick second click is a click too, not the owner-drawn button's double-click notice.
    m_hover = m_pressed = true;
    SetCaptured(true);
    LRESULT result = CallDefault(WM_LBUTTONDOWN, wParam, lParam);
    RedrawNow();
    return result;
  }
  case WM_LBUTTONUP: {
    // Cleared before the default procedure runs, because the click notice it sends can run parent
    // code that repaints the button or asks IsPressed.
    m_pressed = false;
    LRESULT result = CallDefault(message, wParam, lParam);  // sends BN_CLICKED
    if (Window() == nullptr)
      return result;  // the click closed the control
    // If the default procedure has already given up the capture, WM_CAPTURECHANGED has cleared
    // m_captured and this call does nothing.
    SetCaptured(false);
    // Hover is dropped even if the pointer is still over the button; the next move inside the
    // shape sets it again.
    m_hover = false;
    RedrawNow();
    return result;
  }
  case WM_CAPTURECHANGED:
    // A message that names this window as the new holder changes nothing. Otherwise the capture is
    // already gone, so the flags are cleared directly, without a release.
    if (reinterpret_cast<HWND>(lParam) != Window() && m_captured) {
      m_captured = false;
      m_hover = false;
      m_pressed = false;
      InvalidateRect(Window(), nullptr, FALSE);
    }
    return CallDefault(message, wParam, lParam);
  case WM_GETDLGCODE:
    // As the push button it was made from, so that the dialog still moves the default to it.
    return DLGC_BUTTON | (m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  case BM_SETSTYLE:
    // The dialog toggles the default push button style; the button stays owner-drawn.
    m_defaultButton = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // Passing the dialog's type bits on unchanged would turn the control back into a standard push
    // button that the system draws.
    CallDefault(message, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lParam);
    RedrawNow();
    return 0;
  case WM_ENABLE:
  case WM_SETTEXT:
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
  case WM_KEYDOWN:
  case WM_KEYUP:
  case BM_SETSTATE:
  case BM_SETCHECK:
  case WM_UPDATEUISTATE: {
    // The button's own procedure paints these changes through the parent (WM_DRAWITEM), which draws
    // nothing for us; paint them here.
    LRESULT result = CallDefault(message, wParam, lParam);
    RedrawNow();
    return result;
  }
  default:
    return CallDefault(message, wParam, lParam);
  }
}

void MFCVRButtonRound::Paint(HDC target, const RECT& area)
{
  RECT client;
  GetClientRect(Window(), &client);
  if (client.right <= 0 || client.bottom <= 0 || m_region == nullptr)
    return;
  bool disabled = !IsWindowEnabled(Window());
  // A press by keyboard does not set m_pressed, so the button's own pushed state is asked as well.
  bool pressed = m_pressed || (SendMessageA(Window(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;

  HDC dc = CreateCompatibleDC(target);
  // Made from the target, not from dc: a new memory DC holds a monochrome bitmap, and a picture
  // compatible with it would have no colours.
  HBITMAP picture = CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ oldPicture = SelectObject(dc, picture);
  SelectClipRgn(dc, m_region);
  DrawBody(dc, disabled, pressed);
  // Without a normal bitmap DrawBody shows no picture, so rims and label are drawn even in
  // bitmap-only mode.
  if (!m_bitmapOnly || m_bitmaps[kBitmapNormal] == nullptr) {
    DrawRims(dc, disabled ? ERoundState::Disabled : pressed ? ERoundState::Pressed : ERoundState::Normal);
    DrawLabel(dc, disabled, pressed);
  }

  // Copy through the region; the target may have moved its origin (WM_PRINTCLIENT from a parent).
  POINT origin{0, 0};
  LPtoDP(target, &origin, 1);
  // Clip regions are in device coordinates, while BitBlt below works in logical ones. With the
  // target's origin at (100, 40) the copied region moves by that much and m_region itself stays
  // unchanged.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(clip, m_region, nullptr, RGN_COPY);
  OffsetRgn(clip, origin.x, origin.y);
  int saved = SaveDC(target);
  // RGN_AND keeps whatever clip the target already had; RestoreDC brings that clip back after the
  // copy.
  ExtSelectClipRgn(target, clip, RGN_AND);
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left,
         area.top, SRCCOPY);
  RestoreDC(target, saved);
  DeleteObject(clip);

  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, oldPicture);
  DeleteObject(picture);
  DeleteDC(dc);
}

void MFCVRButtonRound::DrawBody(HDC dc, bool disabled, bool pressed)
{
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // The face goes down first, so it shows around the picture and through its transparent pixels,
  // or alone when there is no picture.
  FillRgn(dc, m_region, face);

  bool has[4];
  for (int i = 0; i < 4; ++i)
    has[i] = m_bitmaps[i] != nullptr;
  int offset = 0;
  int chosen = ChooseStateBitmap(has, disabled, pressed, m_hover, &offset);
  if (chosen < 0)
    return;
  BITMAP info{};
  if (GetObjectA(m_bitmaps[chosen], sizeof info, &info) == 0)
    return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, m_bitmaps[chosen]);
  // The pictures are drawn for 96 DPI; on a finer screen they grow with the button. Nearest-pixel
  // stretching keeps the transparent colour exact at the glyph's edges (a smoothing filter would mix
  // it into the border pixels).
  const int dpi = WindowDpi(Window());
  const int width = ScaleForDpi(info.bmWidth, dpi), height = ScaleForDpi(info.bmHeight, dpi);
  const int shift = ScaleForDpi(offset, dpi);
  // On an 80-pixel-wide button at 192 DPI a 32-pixel picture becomes 64 wide and starts at 8;
  // standing in for a missing pressed bitmap it shifts by 4 and starts at 12.
  int x = (m_geometry.width - width) / 2 + shift;
  int y = (m_geometry.height - height) / 2 + shift;
  TransparentBlt(dc, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, m_transparent);
  SelectObject(source, old);
  DeleteDC(source);
}

void MFCVRButtonRound::DrawRims(HDC dc, ERoundState state)
{
  SRimColours rim = RimColoursFor(state);
  const SRoundGeometry& g = m_geometry;
  struct Ring {
    int radius;
    ERimSlot lit, shade;
  } rings[] = {{g.radius, ERimSlot::OuterLit, ERimSlot::OuterShade},
               {g.radius - 1, ERimSlot::InnerLit, ERimSlot::InnerShade}};
  // Each ring is drawn as two halves. In a circle both ends share one centre and the halves close
  // the ring; in a pill they cap the ends. An outer radius of 0 makes the inner one -1, which
  // draws nothing.
  for (const Ring& ring : rings) {
    COLORREF lit = SystemColour(RimColour(rim, ring.lit));
    COLORREF shade = SystemColour(RimColour(rim, ring.shade));
    auto plot = [&](int x, int y, double theta) { SetPixelV(dc, x, y, ShadeRimPixel(lit, shade, theta)); };
    ForEachHalfRingPixel(g.end1X, g.end1Y, ring.radius, FirstEndHalf(g.shape), plot);
    ForEachHalfRingPixel(g.end2X, g.end2Y, ring.radius, SecondEndHalf(g.shape), plot);
  }
  // Painted after the rings, so at the end centres the flat edge colour replaces the shaded ring
  // pixels.
  for (const SRimLine& line : PillEdges(g)) {
    RECT box{line.left, line.top, line.right, line.bottom};
    FillSolid(dc, box, SystemColour(RimColour(rim, line.slot)));
  }
}

void MFCVRButtonRound::DrawLabel(HDC dc, bool disabled, bool pressed)
{
  std::string text = WindowText();
  if (text.empty())
    return;
  auto font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
  // WM_GETFONT answers null when no font was set, and a stock font stands in. Neither font is ours
  // to delete.
  HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const SRoundGeometry& g = m_geometry;
  // Later passes draw over earlier ones, so their order decides which copy of the label lies on
  // top.
  for (const STextPass& pass : RoundTextPasses(disabled, pressed, m_hover)) {
    COLORREF colour = m_textColour;
    switch (pass.ink) {
    case ETextInk::Text: colour = m_textColour; break;
    case ETextInk::Pressed: colour = m_pressedTextColour; break;
    case ETextInk::Hover: colour = m_hoverTextColour; break;
    case ETextInk::ButtonHighlight: colour = GetSysColor(COLOR_BTNHIGHLIGHT); break;
    case ETextInk::ButtonShadow: colour = GetSysColor(COLOR_BTNSHADOW); break;
    }
    SetTextColor(dc, colour);
    // A box of the button's size centred on the centre point.
    RECT box{g.centreX - g.width / 2 + pass.dx, g.centreY - g.height / 2 + pass.dy, 0, 0};
    box.right = box.left + g.width;
    box.bottom = box.top + g.height;
    // DT_VCENTER works only together with DT_SINGLELINE.
    DrawTextA(dc, text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
}

void ExcludeRoundButtonsFromErase(HWND dialog, HDC dc)
{
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // The cast gives null for other kinds of skinned control, so the background is still erased
    // behind them.
    if (!(GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE) || dynamic_cast<MFCVRButtonRound*>(CSkinnedControl::FromWindow(child)) == nullptr)
      continue;
    RECT box;
    GetWindowRect(child, &box);
    // Maps the box's two corners from screen coordinates to the dialog's client area, which is the
    // space dc clips in.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
  }
}
