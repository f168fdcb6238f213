/*
 * Runs a modal dialog in which the user picks fish species from an owner-drawn grid and sets the
 * number of random slots, the duplicate rule and the automatic refresh. The grid and the dialog
 * share one m_setup: a click or control message changes it first, and the texts, tool-tips and
 * cells are then drawn again from it. The grid subclasses a list box and reports a changed
 * selection through a callback that ends in UpdateCounts. Finish either confirms m_setup or
 * discards it, and its result becomes the return value of Run. Positions are kept in unscaled
 * units and scaled for the window's DPI when used.
 */
#include "dialog/RandomFishDialog_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "controls/Dpi_win.h"
#include "dialog/DialogLayout.h"
#include "package/dib_win/DibDevice_win.h"

namespace {
constexpr int kTemplateId = 216;
constexpr int kIconId = 211, kProgramIconId = 101;
constexpr int kClientWidth = 300, kClientHeight = 344;
enum : int {
  kRandomText = 1150, kUpDown = 1151, kGenerableText = 1152, kGrid = 1153, kAll = 1154, kNoDuplicates = 1155,
  kAutoRefresh = 1156, kMinute = 1157, kHour = 1158, kInterval = 1159, kOk = 1160, kRefresh = 1161
};
// The rectangles are in unscaled client units, inside kClientWidth by kClientHeight. They hold
// right and bottom edges, not sizes, so PlaceChildren subtracts: kOk is 216 - 170 = 46 wide and
// 336 - 304 = 32 high.
const struct {
  int id;
  RECT rect;  // left, top, right, bottom
} kLayout[] = {
    {kRandomText, {8, 6, 160, 31}},    {kUpDown, {128, 6, 144, 31}},       {kGenerableText, {162, 6, 262, 31}},
    {kAll, {264, 4, 296, 36}},         {kGrid, {10, 40, 291, 214}},        {kNoDuplicates, {12, 222, 288, 243}},
    {kAutoRefresh, {12, 248, 288, 269}}, {kMinute, {30, 270, 96, 291}},    {kHour, {96, 270, 162, 291}},
    {kInterval, {162, 270, 262, 294}}, {kRefresh, {70, 304, 162, 336}},    {kOk, {170, 304, 216, 336}},
};
constexpr int kIntervalMin = 1, kIntervalMax = 60, kIntervalPage = 5;

// A COLORREF is 0x00BBGGRR, so 0x0000FFFF is full red and green, which is yellow, and 0x00008080
// is the same at half strength.
constexpr COLORREF kSelectedLight = 0x0000FFFF, kSelectedDark = 0x00008080;
constexpr COLORREF kPlainLight = 0x00FFFFFF, kPlainDark = 0x00808080;
constexpr COLORREF kBlack = 0x00000000;

// A one-pixel frame, `topLeft` on the top and left edges and `bottomRight` on the others; `r` then
// shrinks to what the frame encloses.
void Frame(HDC dc, RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  // The bottom and right edges are drawn last, so the top-right and bottom-left corner pixels get
  // `bottomRight`. A rectangle of {0, 0, 10, 10} leaves `r` as {1, 1, 9, 9}, ready for a second
  // frame inside the first.
  FillSolid(dc, {r.left, r.top, r.right, r.top + 1}, topLeft);
  FillSolid(dc, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  InflateRect(&r, -1, -1);
}

// The cast is unchecked: the field must really point to a CDib. A null stays null, and DrawCell
// tests for it.
const CDib* IconOf(const FishInfo& info) { return reinterpret_cast<const CDib*>(info.icon); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The species grid.

LumaRandomFishGrid::LumaRandomFishGrid(CRandomFishSetup& setup, IRandomFishHost& host,
                                       std::function<void()> selectionChanged)
    : m_setup(setup), m_host(host), m_selectionChanged(std::move(selectionChanged)) {}

// The subclass goes first, because GridProc holds a raw pointer to this object. m_window is
// already null if the list box was destroyed earlier. The bitmap is taken out of the memory DC
// before it is deleted, since GDI does not delete a bitmap that is still selected.
LumaRandomFishGrid::~LumaRandomFishGrid() {
  if (m_window) RemoveWindowSubclass(m_window, GridProc, 0);
  if (m_toolTip) DestroyWindow(m_toolTip);
  if (m_greyDc) {
    SelectObject(m_greyDc, m_greyOld);
    DeleteDC(m_greyDc);
  }
  if (m_greyBitmap) DeleteObject(m_greyBitmap);
}

// Returns false, with nothing set up, if the dialog has no such control. The number of rows is
// fixed here from the catalogue's size. Draw goes by the row index alone, so the value added with
// each row is not used for painting.
bool LumaRandomFishGrid::Attach(HWND dialog, int id) {
  m_window = GetDlgItem(dialog, id);
  if (!m_window) return false;
  const size_t species = m_host.Catalogue().size();
  for (int row = 0; row < RandomGridRows(species); ++row)
    SendMessageA(m_window, LB_ADDSTRING, 0, LPARAM(row));
  SetDpi(WindowDpi(dialog));

  m_toolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (m_toolTip) {
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    // With TTF_SUBCLASS the tool-tip watches the list's mouse messages itself. The tool is known
    // by its window and an id of zero, and OnMove must pass the same pair to change the text.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = m_window;
    GetClientRect(m_window, &tool.rect);
    tool.lpszText = const_cast<char*>("ListBox");
    SendMessageA(m_toolTip, TTM_ADDTOOLA, 0, LPARAM(&tool));
  }
  // GridProc and the id 0 together name this subclass, so both calls that remove it must use the
  // same pair. The object's address is stored with it, so the object must not move while attached.
  SetWindowSubclass(m_window, GridProc, 0, DWORD_PTR(this));
  return true;
}

// Runs from Attach and again on each change of DPI. The row height and the greying bitmap both
// depend on m_dpi, so it is stored first.
void LumaRandomFishGrid::SetDpi(int dpi) {
  m_dpi = dpi;
  if (m_window) SendMessageA(m_window, LB_SETITEMHEIGHT, 0, RowHeight());
  // The greying picture follows the cells' size.
  if (m_greyDc && m_greyOld) SelectObject(m_greyDc, m_greyOld);
  if (m_greyBitmap) DeleteObject(m_greyBitmap);
  // Cleared before the new bitmap is made, so that a failed CreateDIBSection leaves m_greyBits
  // null, which DrawGreyed checks, instead of pointing into the deleted bitmap.
  m_greyOld = m_greyBitmap = nullptr;
  m_greyBits = nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // Room for the inside of the widest cell (scaled cells differ by a pixel where their edges round).
  m_greyWidth = ScaleForDpi(kRandomIconWidth, m_dpi) + 1;
  m_greyHeight = ScaleForDpi(kRandomIconHeight, m_dpi) + 1;
  info.bmiHeader.biWidth = m_greyWidth;
  info.bmiHeader.biHeight = -m_greyHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The pixel memory belongs to the bitmap, so m_greyBits is valid only until that bitmap is
  // deleted.
  m_greyBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_greyBits = static_cast<uint8_t*>(bits);
  if (!m_greyDc) m_greyDc = CreateCompatibleDC(nullptr);
  // m_greyOld is the bitmap the DC was created with. It has to be selected back before the picture
  // can be replaced or deleted.
  if (m_greyDc && m_greyBitmap) m_greyOld = HBITMAP(SelectObject(m_greyDc, m_greyBitmap));
}

LRESULT CALLBACK LumaRandomFishGrid::GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self) {
  // WM_NCDESTROY is the last message the list box gets. Clearing m_window keeps the destructor and
  // RepaintRow from using a dead handle, and the message still goes on to the list's own handling.
  if (message == WM_NCDESTROY) {
    auto* grid = reinterpret_cast<LumaRandomFishGrid*>(self);
    RemoveWindowSubclass(window, GridProc, 0);
    grid->m_window = nullptr;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  return reinterpret_cast<LumaRandomFishGrid*>(self)->OnMessage(message, wParam, lParam);
}

LRESULT LumaRandomFishGrid::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The macros keep the sign, so a drag above or left of the list gives negative coordinates. For
  // messages other than the mouse ones below the two values mean nothing and are not used.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The list selects the row under the pointer first; the press then follows the pointer.
      const LRESULT result = DefSubclassProc(m_window, message, wParam, lParam);
      const int oldRow = m_pressedRow;
      // The old press is dropped before OnMove runs. OnMove repaints only when the pressed cell
      // differs from the stored one, so without this a leftover press on the same cell would not
      // be drawn again.
      m_pressedRow = m_pressedColumn = -1;
      if (oldRow >= 0) RepaintRow(oldRow);
      OnMove(x, y, true);
      return result;
    }
    case WM_MOUSEMOVE: {
      const LRESULT result = DefSubclassProc(m_window, message, wParam, lParam);
      OnMove(x, y, (wParam & MK_LBUTTON) != 0);
      return result;
    }
    case WM_LBUTTONUP: {
      const LRESULT result = DefSubclassProc(m_window, message, wParam, lParam);
      // The row is kept in a local so that it can be repainted after the press is cleared, which
      // draws the cell raised and in its new state. If the pointer was dragged off the cells, the
      // row is -1 and nothing is toggled.
      const int row = m_pressedRow;
      if (row >= 0) {
        const int species = RandomGridSpecies(row, m_pressedColumn, m_host.Catalogue().size());
        if (m_setup.ToggleSpecies(species) && m_selectionChanged) m_selectionChanged();
      }
      m_pressedRow = m_pressedColumn = -1;
      if (row >= 0) RepaintRow(row);
      return result;
    }
    default:
      return DefSubclassProc(m_window, message, wParam, lParam);
  }
}

// With the button held this tracks the pressed cell and leaves the tool-tip alone; otherwise it
// only tracks the species under the pointer for the tool-tip.
void LumaRandomFishGrid::OnMove(int x, int y, bool held) {
  const size_t species = m_host.Catalogue().size();
  if (held) {
    // The row is the list's selection, not one worked out from y, which is why the callers let the
    // list handle the message first. LB_GETCURSEL gives -1 when nothing is selected. The y test
    // then drops the press when the pointer is outside that row.
    const int row = int(SendMessageA(m_window, LB_GETCURSEL, 0, 0));
    RECT r = {};
    int column = -1;
    if (row >= 0 && SendMessageA(m_window, LB_GETITEMRECT, WPARAM(row), LPARAM(&r)) != LB_ERR && y >= r.top &&
        y < r.bottom)
      column = RandomGridColumnAt(row, UnscaleForDpi(x - r.left, m_dpi), species);
    // Row and column are either both valid or both -1, so a pointer beside the cells leaves no
    // cell pressed.
    const int pressedRow = column >= 0 ? row : -1;
    // Repaints only on a change. Going from column 1 to column 3 of row 2 repaints row 2 once;
    // going from row 2 to row 3 repaints both.
    if (pressedRow != m_pressedRow || column != m_pressedColumn) {
      const int oldRow = m_pressedRow;
      m_pressedRow = pressedRow;
      m_pressedColumn = column;
      if (oldRow >= 0) RepaintRow(oldRow);
      if (pressedRow >= 0 && pressedRow != oldRow) RepaintRow(pressedRow);
    }
    return;
  }
  const int top = int(SendMessageA(m_window, LB_GETTOPINDEX, 0, 0));
  // With the list scrolled to row 4 and rows 40 pixels high, y = 90 gives 4 + 90 / 40 = 6. A
  // negative y is caught first, because division rounds towards zero and would give the top row.
  const int row = y >= 0 ? top + y / RowHeight() : -1;
  const int cell =
      row >= 0 ? RandomGridSpecies(row, RandomGridColumnAt(row, UnscaleForDpi(x, m_dpi), species), species) : -1;
  // Mouse moves within one cell stop here, so the text is built and sent only when the species
  // changes. Off the cells the species is -1 and the text becomes empty.
  if (cell == m_hoverSpecies || !m_toolTip) return;
  m_hoverSpecies = cell;
  std::string text;
  if (cell >= 0) {
    const FishInfo& f = m_host.Catalogue()[size_t(cell)];
    text = SpeciesToolTip(m_host.CountFish(f.number), f.name);
  }
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = m_window;
  tool.lpszText = const_cast<char*>(text.c_str());
  SendMessageA(m_toolTip, TTM_UPDATETIPTEXTA, 0, LPARAM(&tool));
}

// No background erase is asked for, because Draw covers the row itself; erasing first would only
// add flicker.
void LumaRandomFishGrid::RepaintRow(int row) {
  RECT r = {};
  if (m_window && SendMessageA(m_window, LB_GETITEMRECT, WPARAM(row), LPARAM(&r)) != LB_ERR)
    InvalidateRect(m_window, &r, FALSE);
}

bool LumaRandomFishGrid::Draw(const DRAWITEMSTRUCT& item) {
  // Windows sends an item id of -1 when an empty list box has to show focus. There is no row to
  // draw then, but the message counts as handled.
  if (int(item.itemID) < 0) return true;
  const int row = int(item.itemID);
  const size_t species = m_host.Catalogue().size();
  // The cells' edges are scaled like the dialog's rectangles; the frames stay one pixel wide.
  const auto edge = [&](int column) { return item.rcItem.left + ScaleForDpi(column * kRandomGridCellWidth, m_dpi); };
  // Each edge is scaled from the column number and not summed from rounded widths, so one cell's
  // right edge is exactly the next one's left edge and no gaps appear. The whole row is drawn
  // whatever the item's action or state, so the list's selection is not shown.
  for (int column = 0; column < kRandomGridColumns; ++column) {
    const RECT cell = {edge(column), item.rcItem.top, edge(column + 1), item.rcItem.top + RowHeight()};
    DrawCell(item.hDC, cell, RandomGridSpecies(row, column, species),
             row == m_pressedRow && column == m_pressedColumn);
  }
  const RECT rest = {edge(kRandomGridColumns), item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  if (rest.right > rest.left) FillSolid(item.hDC, rest, kBlack);
  return true;
}

// Draws from the outside in, with each Frame shrinking `r`. A species cell has two frames, so a
// cell 40 pixels wide leaves 36 for the icon.
void LumaRandomFishGrid::DrawCell(HDC dc, const RECT& cell, int species, bool pressed) {
  RECT r = cell;
  const COLORREF darkShadow = GetSysColor(COLOR_3DDKSHADOW);
  // Must come before the catalogue is indexed, since a negative number turned into size_t would be
  // a huge index.
  if (species < 0) {
    Frame(dc, r, darkShadow, darkShadow);
    FillSolid(dc, r, kBlack);
    return;
  }
  const FishInfo& f = m_host.Catalogue()[size_t(species)];
  // The sunken frames replace the coloured one while the cell is pressed. Whether the species is a
  // candidate then shows only in the icon, which is coloured or grey.
  if (pressed) {
    Frame(dc, r, darkShadow, GetSysColor(COLOR_3DHILIGHT));
    Frame(dc, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE));
  } else {
    Frame(dc, r, darkShadow, darkShadow);
    if (f.candidate)
      Frame(dc, r, kSelectedLight, kSelectedDark);
    else
      Frame(dc, r, kPlainLight, kPlainDark);
  }
  FillSolid(dc, r, kBlack);
  const CDib* icon = IconOf(f);
  if (!icon) return;
  if (f.candidate)
    DrawDib(dc, r, *icon, nullptr);
  else
    DrawGreyed(dc, r, *icon);
}

// The icon drawn into the greying picture, each pixel's channels replaced by their average, then
// copied into the cell.
void LumaRandomFishGrid::DrawGreyed(HDC dc, const RECT& inside, const CDib& icon) {
  // Without the greying picture the cell keeps the black fill from DrawCell.
  if (!m_greyDc || !m_greyBits) return;
  // Clamped to the size allocated in SetDpi, because the loop below writes straight into the
  // bitmap's memory.
  const int width = std::min<int>(inside.right - inside.left, m_greyWidth);
  const int height = std::min<int>(inside.bottom - inside.top, m_greyHeight);
  const RECT whole = {0, 0, width, height};
  // The picture is shared by all cells and still holds the last icon, which would show wherever
  // the new one leaves pixels untouched.
  FillSolid(m_greyDc, whole, kBlack);
  DrawDib(m_greyDc, whole, icon, nullptr);
  // GDI may queue drawing calls. They must be finished before the pixels are read directly, or the
  // loop could work on old contents.
  GdiFlush();
  // Rows of a DIB are padded to a multiple of four bytes: a width of 33 needs 99 bytes and takes
  // 100.
  const int stride = (m_greyWidth * 3 + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    uint8_t* p = m_greyBits + y * stride;
    for (int x = 0; x < width; ++x, p += 3) {
      // The sum is computed as int, so even 3 * 255 does not overflow; 30, 60 and 120 give 70. A
      // plain average makes the order of the channels irrelevant.
      const uint8_t grey = uint8_t((p[0] + p[1] + p[2]) / 3);
      p[0] = p[1] = p[2] = grey;
    }
  }
  BitBlt(dc, inside.left, inside.top, width, height, m_greyDc, 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------------------------------
// The dialog.

LumaRandomFishDialog::LumaRandomFishDialog(IRandomFishHost& host, SRandomFishOpening opening)
    : m_host(host),
      m_opening(std::move(opening)),
      m_setup(host),
      m_grid(m_setup, host, [this] { UpdateCounts(); }) {}

LumaRandomFishDialog::~LumaRandomFishDialog() = default;

// The icons are loaded before the dialog exists, so the first painting can use them. The call
// returns only once Finish has ended the dialog, and a cancel or a dialog that could not be
// created both give false.
bool LumaRandomFishDialog::Run(HWND owner) {
  m_host.LoadFishIcons();
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTemplateId), owner, DialogProc,
                         LPARAM(this)) == IDOK;
}

INT_PTR CALLBACK LumaRandomFishDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    // Sent before WM_INITDIALOG, so answered without the object.
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlID != kGrid) return FALSE;
    measure->itemHeight = UINT(ScaleForDpi(kRandomGridRowHeight, WindowDpi(window)));
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<LumaRandomFishDialog*>(lParam);
    // Later messages find the object through this slot. Messages that arrive before WM_INITDIALOG
    // read zero there and get FALSE, the default handling.
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(self));
    self->m_window = window;
    self->Open();
    return TRUE;
  }
  auto* self = reinterpret_cast<LumaRandomFishDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  return self ? self->HandleMessage(message, wParam, lParam) : FALSE;
}

void LumaRandomFishDialog::Open() {
  // 1. Window, controls, icons, grid.
  PlaceControls();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HICON big = LoadIconA(instance, MAKEINTRESOURCEA(kIconId));
  if (!big) big = LoadIconA(instance, MAKEINTRESOURCEA(kProgramIconId));
  const int dpi = WindowDpi(m_window);
  HICON small = LoadIconForDpi(instance, kIconId, 16, dpi);
  if (!small) small = LoadIconForDpi(instance, kProgramIconId, 16, dpi);
  SendMessageA(m_window, WM_SETICON, ICON_BIG, LPARAM(big));
  SendMessageA(m_window, WM_SETICON, ICON_SMALL, LPARAM(small));
  // Comes before the controls are filled, because the values shown below are read from m_setup.
  m_setup.Open();
  m_grid.Attach(m_window, kGrid);
  m_randomText.Attach(m_window, kRandomText);
  m_generableText.Attach(m_window, kGenerableText);
  m_all.SetShape(kRoundCircle);
  m_all.Attach(m_window, kAll);
  m_refresh.Attach(m_window, kRefresh);
  m_ok.Attach(m_window, kOk);
  m_noDuplicates.Attach(m_window, kNoDuplicates);
  m_autoRefresh.Attach(m_window, kAutoRefresh);
  m_minute.Attach(m_window, kMinute);
  m_hour.Attach(m_window, kHour);
  m_interval.Attach(m_window, kInterval);

  // 2. Refresh and the automatic refresh.
  EnableWindow(GetDlgItem(m_window, kRefresh), m_opening.refreshAllowed);
  CheckRadioButton(m_window, kMinute, kHour, m_setup.Unit() == kRefreshHours ? kHour : kMinute);
  CheckDlgButton(m_window, kAutoRefresh, m_setup.AutoRefresh() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_window, kNoDuplicates, m_setup.NoDuplicates() ? BST_CHECKED : BST_UNCHECKED);
  HWND slider = GetDlgItem(m_window, kInterval);
  // Set without a redraw on purpose: a redraw of the slider writes its position into m_setup, and
  // the stored interval has not been put into the slider yet.
  SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELPARAM(kIntervalMin, kIntervalMax));
  SendMessageA(slider, TBM_SETPAGESIZE, 0, kIntervalPage);
  // Must precede UpdateIntervalTip below, which reads the slider back into m_setup and would
  // otherwise overwrite the interval with the slider's starting position.
  SendMessageA(slider, TBM_SETPOS, TRUE, m_setup.Interval());
  UpdateRefreshControls();
  UpdateIntervalTip();

  // 3. The up-down control over the random slots.
  HWND upDown = GetDlgItem(m_window, kUpDown);
  // Aligned right: the arrows take the right end of the text's box, which the text then leaves free.
  SendMessageA(upDown, UDM_SETBUDDY, WPARAM(GetDlgItem(m_window, kRandomText)), 0);
  SendMessageA(upDown, UDM_SETRANGE32, 0, m_setup.Max());
  SendMessageA(upDown, UDM_SETPOS32, 0, m_setup.RandomCount());

  // 4-5. "All", the counts and the tool-tips.
  UpdateAllButton();
  UpdateCounts();
  m_refresh.SetToolTipText("Refresh random fishes");
  m_ok.SetToolTipText("Close");
  SetFocus(GetDlgItem(m_window, kOk));
}

void LumaRandomFishDialog::PlaceControls() {
  const int dpi = WindowDpi(m_window);
  RECT outer = {0, 0, ScaleForDpi(kClientWidth, dpi), ScaleForDpi(kClientHeight, dpi)};
  AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrA(m_window, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrA(m_window, GWL_EXSTYLE)));
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // The whole window stays on the screen (the saved corner alone is inside it).
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The outer max comes last, so a window wider than the screen starts at 0. On a screen 1920
  // wide, a window 316 wide saved at 1800 is moved to 1604.
  const int left = std::max(0, std::min(m_opening.position.left, screenWidth - width));
  const int top = std::max(0, std::min(m_opening.position.top, screenHeight - height));
  SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceChildren(dpi);
}

// Starts from kLayout each time, so repeated changes of DPI do not add up rounding errors. The
// moves do not repaint, which leaves it to the caller to invalidate a window that is already
// visible.
void LumaRandomFishDialog::PlaceChildren(int dpi) {
  for (const auto& c : kLayout) {
    const SRect r = ScaledRect({c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top}, dpi);
    if (HWND item = GetDlgItem(m_window, c.id)) MoveWindow(item, r.x, r.y, r.width, r.height, FALSE);
  }
}

// TRUE means handled and FALSE asks for the default handling. A result for WM_NOTIFY has to go
// through DWLP_MSGRESULT, while the list's background brush is returned directly.
INT_PTR LumaRandomFishDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DPICHANGED: {
      // Moved to a monitor of another resolution: the system's rectangle, then our layout for it.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      const int dpi = HIWORD(wParam);
      PlaceChildren(dpi);
      m_grid.SetDpi(dpi);
      // After PlaceChildren, so that the buttons already have their new size.
      for (MFCVRButtonRound* button : {&m_all, &m_refresh, &m_ok}) button->Reshape();
      InvalidateRect(m_window, nullptr, TRUE);
      return TRUE;
    }
    case WM_COMMAND:
      // BN_CLICKED is zero, which is also what Enter and Esc carry as IDOK and IDCANCEL, so the
      // keys reach OnCommand as well.
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom == kUpDown && header.code == UDN_DELTAPOS) {
        OnUpDown(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        SetWindowLongPtrA(m_window, DWLP_MSGRESULT, TRUE);  // the position is ours to set
        return TRUE;
      }
      if (header.idFrom == kInterval && header.code == NM_CUSTOMDRAW) {
        // Every redraw of the slider hands its position to the settings.
        if (reinterpret_cast<const NMCUSTOMDRAW*>(lParam)->dwDrawStage == CDDS_PREPAINT) UpdateIntervalTip();
        SetWindowLongPtrA(m_window, DWLP_MSGRESULT, CDRF_DODEFAULT);
        return TRUE;
      }
      return FALSE;
    }
    case WM_HSCROLL:
      // The sender is compared because other controls can send WM_HSCROLL too.
      if (HWND(lParam) == GetDlgItem(m_window, kInterval)) UpdateIntervalTip();
      return TRUE;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return item.CtlID == kGrid ? m_grid.Draw(item) : FALSE;
    }
    case WM_ERASEBKGND:
      // FALSE is returned afterwards, so the normal erase still runs on this DC.
      ExcludeRoundButtonsFromErase(m_window, HDC(wParam));
      return FALSE;
    case WM_CTLCOLORLISTBOX:
      // Below its last row the grid stays as dark as its empty cells.
      if (HWND(lParam) == GetDlgItem(m_window, kGrid)) return INT_PTR(GetStockObject(BLACK_BRUSH));
      return FALSE;
    default:
      return FALSE;
  }
}

void LumaRandomFishDialog::OnCommand(int id) {
  switch (id) {
    case kAll:
      m_setup.PressAll();
      // "All" can change many species at once, so the whole grid is repainted and not a single
      // row.
      m_grid.RepaintAll();
      UpdateAllButton();
      UpdateCounts();
      break;
    case kNoDuplicates:
      m_setup.ToggleNoDuplicates();
      UpdateCounts();
      break;
    case kAutoRefresh:
      m_setup.ToggleAutoRefresh();
      UpdateRefreshControls();
      break;
    case kMinute:
    case kHour:
      m_setup.SetUnit(id == kHour ? kRefreshHours : kRefreshMinutes);
      UpdateIntervalTip();
      break;
    case kRefresh:
      // The dialog stays open, and m_setup is neither confirmed nor discarded by a refresh.
      if (m_opening.refreshAllowed) m_host.RefreshRandomFish();
      break;
    case kOk:
    case IDOK:
      Finish(true);
      break;
    case IDCANCEL:
      Finish(false);
      break;
    default:
      break;
  }
}

// Only the direction of `delta` counts, so an accelerated step of 5 still moves one slot. The
// control's own change is refused in WM_NOTIFY, so its position is set here from m_setup, whether
// or not the step was accepted. slotsChanged is called in both cases and is told which it was.
void LumaRandomFishDialog::OnUpDown(int delta) {
  const bool changed = m_setup.StepRandomSlots(delta > 0 ? +1 : delta < 0 ? -1 : 0);
  SendDlgItemMessageA(m_window, kUpDown, UDM_SETPOS32, 0, m_setup.RandomCount());
  if (changed) UpdateCounts();
  if (m_opening.slotsChanged) m_opening.slotsChanged(changed);
}

// Also the grid's callback, so it runs after a species is toggled as well as after the dialog's
// own changes.
void LumaRandomFishDialog::UpdateCounts() {
  const std::string random = RandomMaxText(m_setup.RandomCount(), m_setup.Max());
  const std::string generable = GenerableText(m_setup.Generable());
  SetDlgItemTextA(m_window, kRandomText, random.c_str());
  SetDlgItemTextA(m_window, kGenerableText, generable.c_str());
  m_randomText.SetToolTipText(random.c_str());
  m_generableText.SetToolTipText(generable.c_str());
}

void LumaRandomFishDialog::UpdateAllButton() {
  const bool all = m_setup.AllState();
  SetDlgItemTextA(m_window, kAll, AllButtonText(all));
  m_all.SetToolTipText(AllButtonToolTip(all));
  InvalidateRect(GetDlgItem(m_window, kAll), nullptr, FALSE);
}

void LumaRandomFishDialog::UpdateRefreshControls() {
  // Switching the automatic refresh off only disables these controls; the unit and interval stay
  // in m_setup.
  const BOOL on = m_setup.AutoRefresh();
  for (int id : {kMinute, kHour, kInterval}) EnableWindow(GetDlgItem(m_window, id), on);
}

void LumaRandomFishDialog::UpdateIntervalTip() {
  // This writes as well as reads: the slider's position goes into m_setup first, and the tip is
  // then made from the stored value. Call it only when the slider holds the wanted position.
  m_setup.SetInterval(int(SendDlgItemMessageA(m_window, kInterval, TBM_GETPOS, 0, 0)));
  m_interval.SetToolTipText(m_setup.IntervalTip().c_str());
}

void LumaRandomFishDialog::Finish(bool ok) {
  if (ok) {
    // The corner is read while the window still exists. It is saved only on OK; a cancel keeps the
    // earlier position along with dropping the changes.
    RECT outer = {};
    GetWindowRect(m_window, &outer);
    m_opening.position = {outer.left, outer.top};
    m_setup.Confirm();
    SaveRandomFishDialogPos(m_opening.position);
  } else {
    m_setup.Discard();
  }
  EndDialog(m_window, ok ? IDOK : IDCANCEL);
}
