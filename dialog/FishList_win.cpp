/*
 * Runs the owner-drawn fish list: fills it, paints its rows and turns mouse input and held time
 * into fish added or removed through the host. ListProc receives the list's messages and hands
 * them to OnMessage, which feeds m_press; the actions from a release or from Tick meet in Apply.
 * Draw asks the host for each count, so a change shows once the row is repainted. Draw and BoxesOf
 * share RowBoxes, which keeps clicks in step with the picture.
 */
#include "dialog/FishList_win.h"

#include <commctrl.h>

#include "controls/Dpi_win.h"
#include "package/dib_win/DibDevice_win.h"
#include "platform/FileSystem.h"

namespace {
constexpr char kRandomIconName[] = "FISHRANDOM.BMP";
constexpr char kRandomToolTip[] = "Preview won't display random fish";
constexpr COLORREF kAddPressedText = 0x00FFFF00, kRemovePressedText = 0x000000FF;
constexpr UINT_PTR kSubclassId = 1;

// The random row's icon: the program's bitmap resource, else a file of that name.
std::unique_ptr<CDib> LoadRandomIcon(const std::string& folder) {
  HBITMAP bitmap = HBITMAP(LoadImageA(GetModuleHandleA(nullptr), kRandomIconName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) return LoadBmpFile(HostPath(folder + kRandomIconName).c_str());
  std::unique_ptr<CDib> dib = BitmapToDib(bitmap, 24);
  DeleteObject(bitmap);
  return dib;
}

void FrameBox(HDC dc, RECT r, bool sunken) { DrawEdge(dc, &r, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT); }
}  // namespace

LumaFishList::LumaFishList(ISetupHost& host, std::function<void()> countsChanged)
    : m_host(host), m_countsChanged(std::move(countsChanged)) {}

LumaFishList::~LumaFishList() {
  // The subclass holds a pointer to this object, so it must go before the object does. m_window is
  // null here if the list was destroyed first.
  if (m_window) RemoveWindowSubclass(m_window, ListProc, kSubclassId);
  if (m_toolTip) DestroyWindow(m_toolTip);
  if (m_countFont) DeleteObject(m_countFont);
}

bool LumaFishList::Attach(HWND dialog, int id, HFONT dialogFont) {
  m_window = GetDlgItem(dialog, id);
  if (!m_window) return false;
  m_dialogFont = dialogFont;
  m_dpi = WindowDpi(m_window);
  // BuildFishRows copies each icon handle, so the icons are loaded before the rows are built.
  m_host.LoadFishIcons();
  m_randomIcon = LoadRandomIcon(m_host.ProgramFolder());
  // The rows keep m_randomIcon as a bare address, so the image must live as long as they do.
  m_rows = BuildFishRows(m_host.Catalogue(), reinterpret_cast<uintptr_t>(m_randomIcon.get()));
  SendMessageA(m_window, LB_SETITEMHEIGHT, 0, RowHeight());
  // Items are added in the order of m_rows, because list indexes are used directly as indexes into
  // it.
  for (size_t i = 0; i < m_rows.size(); ++i) SendMessageA(m_window, LB_ADDSTRING, 0, LPARAM(i));
  SendMessageA(m_window, LB_SETCURSEL, 0, 0);

  MakeCountFont();

  // The tool-tip over the first row; the list passes it every mouse message.
  m_toolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (m_toolTip) {
    TTTOOLINFOA tool = FirstRowTool();
    SendMessageA(m_toolTip, TTM_ADDTOOLA, 0, LPARAM(&tool));
  }
  // The object's address travels as the reference data that ListProc casts back, so the object
  // must not move while attached.
  SetWindowSubclass(m_window, ListProc, kSubclassId, DWORD_PTR(this));
  return true;
}

// Makes the count font for m_dpi, which must be current, and measures "00" with it. That width
// sets the remove box, so painting and hit tests both follow the font.
void LumaFishList::MakeCountFont() {
  if (m_countFont) DeleteObject(m_countFont);
  m_countFont = CreateFontA(-FontHeightForDpi(24, m_dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                            "Arial");
  HDC dc = GetDC(m_window);
  HGDIOBJ old = SelectObject(dc, m_countFont);
  SIZE size = {};
  GetTextExtentPoint32A(dc, "00", 2, &size);
  SelectObject(dc, old);
  ReleaseDC(m_window, dc);
  m_countTextWidth = size.cx;
}

TTTOOLINFOA LumaFishList::FirstRowTool() const {
  TTTOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.hwnd = m_window;
  tool.uId = 1;
  tool.rect = {0, 0, ScaleForDpi(275, m_dpi), RowHeight()};
  tool.lpszText = const_cast<char*>(kRandomToolTip);
  return tool;
}

void LumaFishList::OnDpiChanged() {
  if (!m_window) return;
  m_dpi = WindowDpi(m_window);
  SendMessageA(m_window, LB_SETITEMHEIGHT, 0, RowHeight());
  MakeCountFont();
  if (m_toolTip) {
    TTTOOLINFOA tool = FirstRowTool();
    SendMessageA(m_toolTip, TTM_NEWTOOLRECTA, 0, LPARAM(&tool));
  }
  RepaintAll();
}

int32_t LumaFishList::SelectedNumber() const {
  const LRESULT row = SendMessageA(m_window, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives -1 with no selection; 0 is also the number of a filler row.
  if (row < 0 || size_t(row) >= m_rows.size()) return 0;
  return m_rows[size_t(row)].number;
}

SRowBoxes LumaFishList::BoxesOf(int row) const {
  RECT r = {};
  SendMessageA(m_window, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
  return RowBoxes({r.left, r.top, r.right - r.left, r.bottom - r.top}, m_countTextWidth, m_dpi);
}

EFishBox LumaFishList::BoxUnderCursor(int row, int x, int y) const {
  if (row < 0 || size_t(row) >= m_rows.size()) return EFishBox::None;
  return HitBox(BoxesOf(row), x, y);
}

const CDib* LumaFishList::IconOf(const SFishRow& row) const { return reinterpret_cast<const CDib*>(row.icon); }

bool LumaFishList::Draw(const DRAWITEMSTRUCT& item) {
  if (item.itemID == UINT(-1) || item.itemID >= m_rows.size()) return true;
  const int index = int(item.itemID);
  const SFishRow& row = m_rows[size_t(index)];
  HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;

  COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  // COLORREF holds red in the low byte, so add gives cyan and remove gives red. Both the count and
  // the name take the colour.
  if (selected && m_press.PressedAddRow() >= 0) text = kAddPressedText;
  if (selected && m_press.PressedRemoveRow() >= 0) text = kRemovePressedText;
  HBRUSH background = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  FillRect(dc, &r, background);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.right, r.bottom - 1);
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  const SRowBoxes boxes = RowBoxes({r.left, r.top, r.right - r.left, r.bottom - r.top}, m_countTextWidth, m_dpi);
  const RECT add = {boxes.add.x, boxes.add.y, boxes.add.x + boxes.add.width, boxes.add.y + boxes.add.height};
  const RECT remove = {boxes.remove.x, boxes.remove.y, boxes.remove.x + boxes.remove.width,
                       boxes.remove.y + boxes.remove.height};
  const bool addPressed = m_press.PressedAddRow() == index, removePressed = m_press.PressedRemoveRow() == index;

  RECT inside = add;
  // Leaves room for the two-pixel edge that FrameBox draws around the icon.
  InflateRect(&inside, -2, -2);
  if (const CDib* icon = IconOf(row); icon && row.number != 0)
    DrawDib(dc, inside, *icon, nullptr);
  else
    FillRect(dc, &inside, HBRUSH(GetStockObject(BLACK_BRUSH)));
  FrameBox(dc, add, addPressed);
  if (row.number == 0) {
    FrameBox(dc, remove, false);
    return true;  // a filler: frames only
  }

  FillRect(dc, &remove, GetSysColorBrush(COLOR_BTNSHADOW));
  FrameBox(dc, remove, removePressed);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  char count[16];
  wsprintfA(count, "%d", m_host.CountFish(row.number));
  RECT countRect = remove;
  if (removePressed) OffsetRect(&countRect, 1, 1);
  // The DC's own font is saved once here; the dialog font replaces this one below, and the saved
  // font goes back at the end.
  HGDIOBJ oldFont = SelectObject(dc, m_countFont);
  DrawTextA(dc, count, -1, &countRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  SelectObject(dc, m_dialogFont);
  RECT name = {boxes.name.x, boxes.name.y, boxes.name.x + boxes.name.width, boxes.name.y + boxes.name.height};
  SIZE extent = {};
  GetTextExtentPoint32A(dc, row.name.c_str(), int(row.name.size()), &extent);
  // A name that fits stays on one centred line. DT_VCENTER works with single lines only, so a
  // wrapped name gets its top from WrappedNameTop instead.
  if (extent.cx < name.right - name.left) {
    DrawTextA(dc, row.name.c_str(), -1, &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  } else {
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    name.top += WrappedNameTop(RowHeight(), metrics.tmHeight);
    DrawTextA(dc, row.name.c_str(), -1, &name, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
  UpdateToolTipActivation();
  return true;
}

// The tool's rectangle is fixed at the top of the client area, where another row lies once the
// list has scrolled, so the tip is active only while row 0 is the top row.
void LumaFishList::UpdateToolTipActivation() {
  const int top = int(SendMessageA(m_window, LB_GETTOPINDEX, 0, 0));
  const bool atTop = top == 0;
  // A negative value means nothing has been sent yet. Going from top row 3 to 5 changes nothing;
  // from 3 to 0 turns the tip on.
  if (m_lastTopRow >= 0 && (m_lastTopRow == 0) == atTop) return;
  m_lastTopRow = top;
  if (m_toolTip) SendMessageA(m_toolTip, TTM_ACTIVATE, atTop ? TRUE : FALSE, 0);
}

void LumaFishList::RepaintRow(int row) {
  RECT r = {};
  // The background needs no erasing, since Draw fills the whole row first.
  if (SendMessageA(m_window, LB_GETITEMRECT, WPARAM(row), LPARAM(&r)) != LB_ERR) InvalidateRect(m_window, &r, FALSE);
}

void LumaFishList::Repaint(const std::vector<int>& rows) {
  for (int row : rows) RepaintRow(row);
  // The selected row's text colour follows whether any box is pressed.
  RepaintRow(int(SendMessageA(m_window, LB_GETCURSEL, 0, 0)));
}

// Carries out one add or remove through the host, for a release or a repeat. The row is repainted
// and m_countsChanged called only when the host reports a change.
bool LumaFishList::Apply(EFishBox box, int row) {
  if (row < 0 || size_t(row) >= m_rows.size() || box == EFishBox::None) return false;
  const int32_t number = m_rows[size_t(row)].number;
  const int changed = box == EFishBox::Add ? m_host.AddFish(number) : m_host.RemoveFish(number);
  if (changed) {
    RepaintRow(row);
    if (m_countsChanged) m_countsChanged();
  }
  return changed != 0;
}

void LumaFishList::Tick(float frameTime) {
  const int row = int(SendMessageA(m_window, LB_GETCURSEL, 0, 0));
  const EFishBox repeat = m_press.Tick(frameTime);
  if (repeat != EFishBox::None) Apply(repeat, row);
}

LRESULT CALLBACK LumaFishList::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
  auto* list = reinterpret_cast<LumaFishList*>(self);
  // The last message the window gets: clearing m_window keeps the destructor from touching a
  // window that is gone.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, ListProc, kSubclassId);
    list->m_window = nullptr;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  return list->OnMessage(message, wParam, lParam);
}

LRESULT LumaFishList::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tip was added without subclassing the list, so it learns of the mouse only through these
  // relayed messages.
  if (m_toolTip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    MSG relayed = {m_window, message, wParam, lParam, DWORD(GetMessageTime()), {}};
    SendMessageA(m_toolTip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
  }
  // The cast to short keeps the sign: during a drag the cursor can be left of or above the list,
  // and -1 would otherwise read as 65535.
  const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
  std::vector<int> repaint;
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The list selects the row under the cursor first.
      const LRESULT r = DefSubclassProc(m_window, message, wParam, lParam);
      const int row = int(SendMessageA(m_window, LB_GETCURSEL, 0, 0));
      const bool random = row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].number == kRandomRowNumber;
      m_press.Down(row, random, BoxUnderCursor(row, x, y), &repaint);
      Repaint(repaint);
      return r;
    }
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) {
        // The list may move the selection during the drag, so it runs before the row is read.
        const LRESULT r = DefSubclassProc(m_window, message, wParam, lParam);
        const int row = int(SendMessageA(m_window, LB_GETCURSEL, 0, 0));
        const bool random = row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].number == kRandomRowNumber;
        m_press.Move(row, random, BoxUnderCursor(row, x, y), &repaint);
        Repaint(repaint);
        return r;
      }
      break;
    case WM_LBUTTONUP: {
      const LRESULT r = DefSubclassProc(m_window, message, wParam, lParam);
      const int row = int(SendMessageA(m_window, LB_GETCURSEL, 0, 0));
      // Up also clears the pressed rows, so it runs before the repaint; it gives None after a
      // repeat, and Apply then does nothing.
      const EFishBox action = m_press.Up(BoxUnderCursor(row, x, y), &repaint);
      Apply(action, row);
      Repaint(repaint);
      if (row == 0 && m_toolTip) {
        TTTOOLINFOA tool = FirstRowTool();
        SendMessageA(m_toolTip, TTM_UPDATETIPTEXTA, 0, LPARAM(&tool));
      }
      return r;
    }
    default:
      break;
  }
  return DefSubclassProc(m_window, message, wParam, lParam);
}
