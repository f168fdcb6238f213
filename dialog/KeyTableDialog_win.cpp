/*
 * Runs a modal list of the aquarium's keys that paints its own rows. Run() builds m_rows first,
 * then DialogProc() stores the object passed to DialogBoxParamA in the window and forwards later
 * messages to HandleMessage(). The list is filled from m_rows in order, so DrawRow() uses the
 * item's number as an index into them; it splits the row, measures the key and paints the two
 * boxes. PlaceControls() lays everything out for the window's resolution, at the start and again
 * when that changes.
 */
#include "dialog/KeyTableDialog_win.h"

#include "controls/Dpi_win.h"
#include "controls/SkinnedControl_win.h"
#include "dialog/DialogLayout.h"
#include "dialog/KeyTable.h"
#include "scene/HelpText.h"

namespace {
constexpr int kTemplate = 217, kList = 1122, kClose = 1109;
constexpr int kClientWidth = 400, kClientHeight = 390, kRowHeight = 24;
constexpr SRect kListRect = {4, 4, 390, 340};
constexpr SRect kCloseRect = {150, 350, 100, 30};

void Place(HWND dialog, int id, const SRect& written, int dpi, HFONT font) {
  HWND item = GetDlgItem(dialog, id);
  const SRect r = ScaledRect(written, dpi);
  MoveWindow(item, r.x, r.y, r.width, r.height, FALSE);
  if (font) SendMessageA(item, WM_SETFONT, WPARAM(font), FALSE);
}
}  // namespace

LumaKeyTableDialog::LumaKeyTableDialog(HFONT font) : m_font(font) {}

void LumaKeyTableDialog::Run(HWND owner) {
  // The settings dialog shows the full key list, whatever mode the aquarium runs in elsewhere.
  m_rows = KeyTableRows(HelpTextFor(Config));
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTemplate), owner, DialogProc, LPARAM(this));
}

INT_PTR CALLBACK LumaKeyTableDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<LumaKeyTableDialog*>(lParam);
    // WM_INITDIALOG alone carries the pointer, so it is kept in the window for later messages;
    // before that the slot reads null and messages other than WM_MEASUREITEM get FALSE.
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(self));
    self->m_window = window;
    self->OnInit();
    return TRUE;
  }
  auto* self = reinterpret_cast<LumaKeyTableDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (message == WM_MEASUREITEM) {
    // Sent before WM_INITDIALOG, so answered without the object.
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlID != kList) return FALSE;
    measure->itemHeight = UINT(ScaleForDpi(kRowHeight, WindowDpi(window)));
    return TRUE;
  }
  return self ? self->HandleMessage(message, wParam, lParam) : FALSE;
}

void LumaKeyTableDialog::OnInit() {
  // Placed first, so the button has its final size and font when Attach() takes it over.
  PlaceControls();
  m_close.Attach(m_window, kClose);
  m_close.SetToolTipText("Close Accelerator Table");
  HWND list = GetDlgItem(m_window, kList);
  for (const std::string& row : m_rows) SendMessageA(list, LB_ADDSTRING, 0, LPARAM(row.c_str()));
}

void LumaKeyTableDialog::PlaceControls() {
  // The template's size is only approximate: the client area is fixed in pixels; the window keeps
  // the position it was given.
  const int dpi = WindowDpi(m_window);
  // AdjustWindowRectEx moves left and top below zero by the frame, so the window's size is the
  // difference of the edges. At 144 DPI the client area is 600 by 585 pixels.
  RECT outer = {0, 0, ScaleForDpi(kClientWidth, dpi), ScaleForDpi(kClientHeight, dpi)};
  AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrA(m_window, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrA(m_window, GWL_EXSTYLE)));
  SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Place(m_window, kList, kListRect, dpi, m_font);
  Place(m_window, kClose, kCloseRect, dpi, m_font);
  m_close.Reshape();
  // A list with fixed row heights asks through WM_MEASUREITEM only when it is created, so a change
  // of resolution must set the height here.
  SendDlgItemMessageA(m_window, kList, LB_SETITEMHEIGHT, 0, ScaleForDpi(kRowHeight, dpi));
}

INT_PTR LumaKeyTableDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // The dialog manager turns Escape into IDCANCEL.
      if (LOWORD(wParam) == kClose || LOWORD(wParam) == IDCANCEL) {
        EndDialog(m_window, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kList) return FALSE;
      DrawRow(*item);
      return TRUE;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another resolution: the system's rectangle, then our layout for it.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      // Keeps the suggested position but replaces the size, reading the resolution the window now
      // has.
      PlaceControls();
      // Needed because Place() moves the controls without repainting.
      InvalidateRect(m_window, nullptr, TRUE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void LumaKeyTableDialog::DrawRow(const DRAWITEMSTRUCT& item) const {
  const RECT& rc = item.rcItem;
  HDC dc = item.hDC;
  // For an empty list itemID is -1, which as an unsigned number is past the last row.
  if (item.itemID >= m_rows.size()) {
    FillSolid(dc, rc, GetSysColor(COLOR_BTNFACE));  // the empty list's focus row
    return;
  }
  const SKeyLine line = SplitKeyLine(m_rows[item.itemID]);
  if (line.blank) {
    FillSolid(dc, rc, GetSysColor(COLOR_BTNFACE));
    return;
  }
  // Selected before measuring, since the key box must fit the text in the font it is drawn with.
  HGDIOBJ oldFont = SelectObject(dc, m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE keySize = {};
  GetTextExtentPoint32A(dc, line.key.c_str(), int(line.key.size()), &keySize);
  const SKeyRowBoxes boxes =
      KeyRowBoxes({int(rc.left), int(rc.top), int(rc.right - rc.left), int(rc.bottom - rc.top)}, keySize.cx);
  RECT key = {boxes.key.x, boxes.key.y, boxes.key.x + boxes.key.width, boxes.key.y + boxes.key.height};
  RECT description = {boxes.description.x, boxes.description.y, boxes.description.x + boxes.description.width,
                      boxes.description.y + boxes.description.height};
  FillSolid(dc, key, GetSysColor(COLOR_HIGHLIGHTTEXT));
  FillSolid(dc, description, GetSysColor(COLOR_BTNFACE));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // DT_NOPREFIX keeps an ampersand in the text as a character instead of underlining the next one.
  const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  DrawTextA(dc, line.key.c_str(), int(line.key.size()), &key, format);
  DrawTextA(dc, line.description.c_str(), int(line.description.size()), &description, format);
  RECT bottom = {rc.left, rc.bottom - 1, rc.right, rc.bottom};
  FillSolid(dc, bottom, GetSysColor(COLOR_BTNSHADOW));
  // The context belongs to the list, so it gets its colour, mode and font back.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}
