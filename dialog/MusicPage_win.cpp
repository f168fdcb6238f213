/*
 * Runs the music page: it creates its own controls from a table, shows the host's track list in an
 * owner-drawn list box and passes the user's actions to the player. List box rows and track list
 * entries must keep the same order and count, since drawing, tool tips, playing and removing all
 * use the row number as the track index. OnInit builds everything in a fixed order, then Refill
 * loads the rows and Refresh the settings. From then on a one-second timer updates the play time,
 * and a posted message brings track changes back to the page.
 */
#include "dialog/MusicPage_win.h"

#include <commdlg.h>
#include <cstdio>
#include <cstring>
#include <shlobj.h>

#include "audio/MusicControl.h"
#include "controls/Dpi_win.h"
#include "audio/Playlist.h"
#include "audio/TrackList.h"
#include "dialog/MusicPageRules.h"

namespace {
constexpr int kAddFile = 1131, kAddList = 1144, kAddDirs = 1134, kDelFile = 1132, kDelAll = 1135;
constexpr int kRandomBox = 1139, kRepeatBox = 1138, kAlwaysOnBox = 1140, kPauseBox = 1137;
constexpr int kList = 1130, kTime = 1141, kVolumeIcon = 1142, kVolumeSlider = 1136;
constexpr UINT_PTR kTimeTimer = 2;
constexpr UINT kTimePeriod = 1000;
// The track-changed handler posts this message to the page, and PageProc answers it with
// OnTrackChanged.
constexpr UINT kTrackChangedMessage = WM_APP + 4;
constexpr int kRowHeight = 17;
constexpr UINT_PTR kSubclassId = 0x4D55;

// One row of the control table. Position and size are in pixels at 96 DPI and are scaled when
// used. The text of a button with a bitmap is shown only if that bitmap cannot be loaded.
struct SControlPlace {
  int id;
  const char* className;
  const char* text;
  DWORD style;
  int x, y, w, h;
  int icon;  // 0: none
  const char* toolTip;
  const char* bitmap;  // the round buttons' picture, nullptr for the others
};
// An automatic check box flips its own state when clicked, so OnCommand only has to flip the
// matching setting to stay in step with it.
constexpr DWORD kPushLike = BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP;
const SControlPlace kControls[] = {
    {kAddFile, "BUTTON", "+", BS_PUSHBUTTON | WS_TABSTOP, 4, 0, 32, 30, 0, "Add files", "MUSICADDFILE.BMP"},
    {kAddList, "BUTTON", "+L", BS_PUSHBUTTON | WS_TABSTOP, 36, 0, 32, 30, 0, "Add playlist", "MUSICADDLIST.BMP"},
    {kAddDirs, "BUTTON", "+D", BS_PUSHBUTTON | WS_TABSTOP, 68, 0, 32, 30, 0, "Add files of directory", "MUSICADDDIRS.BMP"},
    {kDelFile, "BUTTON", "-", BS_PUSHBUTTON | WS_TABSTOP, 108, 0, 32, 30, 0, "Remove the file", "MUSICDELFILE.BMP"},
    {kDelAll, "BUTTON", "x", BS_PUSHBUTTON | WS_TABSTOP, 140, 0, 32, 30, 0, "New playlist", "MUSICDELALLS.BMP"},
    {kRandomBox, "BUTTON", "Rnd", kPushLike, 176, 4, 40, 26, 209, "Random", nullptr},
    {kRepeatBox, "BUTTON", "Rep", kPushLike, 216, 4, 40, 26, 207, "Repeat selected", nullptr},
    {kAlwaysOnBox, "BUTTON", "On", kPushLike, 256, 4, 40, 26, 206, "Always On", nullptr},
    {kList, "LISTBOX", "",
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4,
     32, 296, 135, 0, nullptr, nullptr},
    {kTime, "STATIC", "00:00", SS_CENTER | SS_CENTERIMAGE, 4, 171, 98, 24, 0, nullptr, nullptr},
    {kVolumeIcon, "STATIC", "", SS_ICON | SS_CENTERIMAGE, 116, 174, 16, 16, 210, "Volume", nullptr},
    {kVolumeSlider, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 132, 171, 120, 24, 0, nullptr, nullptr},
    {kPauseBox, "BUTTON", "||", kPushLike, 256, 171, 40, 26, 208, "Pause", nullptr},
};

// Restores the process's current folder when an add operation ends, whatever its dialog changed.
class CKeepFolder {
 public:
  // Declared first in each add operation, so the destructor runs on every way out, including a
  // cancelled dialog. An empty folder name leaves the current folder as it is.
  explicit CKeepFolder(const std::string& folder) : m_folder(folder) {}
  ~CKeepFolder() {
    if (!m_folder.empty()) SetCurrentDirectoryA(m_folder.c_str());
  }

 private:
  std::string m_folder;
};
}  // namespace

LumaSetupPage_Music::LumaSetupPage_Music(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Music, 110) {}

// The handler is removed first so that the player cannot call it for a page that is going away.
LumaSetupPage_Music::~LumaSetupPage_Music() {
  m_host.Music().SetTrackChangedHandler(nullptr);
  m_roundButtons.clear();  // the buttons draw the bitmaps until they go
  for (HBITMAP bitmap : m_bitmaps) DeleteObject(bitmap);
}

// Creates the table's controls and gives each the wrapper its row calls for: the volume icon a
// static, push-like boxes a toggle, and other controls with a tool tip a round button. The list,
// the time and the slider have no tool tip text and stay plain windows here. A control that cannot
// be created is skipped and the rest still appear.
void LumaSetupPage_Music::MakeControls() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // The table is written for 96 DPI; the round buttons draw their bitmaps scaled themselves.
  const int dpi = WindowDpi(Window());
  for (const SControlPlace& c : kControls) {
    // Each loaded bitmap goes into m_bitmaps, because the page owns it and deletes it in the
    // destructor.
    HBITMAP bitmap = c.bitmap ? HBITMAP(LoadImageA(instance, c.bitmap, IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    if (bitmap) m_bitmaps.push_back(bitmap);
    HICON icon = c.icon ? LoadIconForDpi(instance, c.icon, 16, dpi) : nullptr;
    DWORD style = WS_CHILD | WS_VISIBLE | c.style;
    // Without BS_ICON a button would go on showing its text instead of the icon set below.
    if (icon && std::string(c.className) == "BUTTON") style |= BS_ICON;
    const SRect r = ScaledRect({c.x, c.y, c.w, c.h}, dpi);
    HWND item = CreateWindowExA(0, c.className, bitmap ? "" : c.text, style, r.x, r.y, r.width, r.height, Window(),
                                HMENU(INT_PTR(c.id)), instance, nullptr);
    if (!item) continue;
    if (m_font) SendMessageA(item, WM_SETFONT, WPARAM(m_font), FALSE);
    // The two messages take their arguments differently: BM_SETIMAGE wants the image type in
    // wParam and the icon in lParam, STM_SETICON the icon in wParam.
    if (icon) SendMessageA(item, std::string(c.className) == "BUTTON" ? BM_SETIMAGE : STM_SETICON,
                           std::string(c.className) == "BUTTON" ? IMAGE_ICON : WPARAM(icon), LPARAM(icon));
    if (c.id == kVolumeIcon) {
      m_volumeIcon = std::make_unique<MFCVRStatic>();
      m_volumeIcon->Attach(Window(), c.id);
      m_volumeIcon->SetToolTipText(c.toolTip);
    } else if (c.style & BS_PUSHLIKE) {
      // The test looks at one style bit, whose meaning depends on the window class: for a static
      // the same bit is SS_SUNKEN. A static given that style in the table would end up here as a
      // toggle.
      auto toggle = std::make_unique<MFCVRButton>();
      toggle->Attach(Window(), c.id);
      toggle->SetToolTipText(c.toolTip);
      m_toggles.push_back(std::move(toggle));
    } else if (c.toolTip) {
      auto button = std::make_unique<MFCVRButtonRound>();
      if (bitmap) button->SetBitmaps(bitmap, bitmap, bitmap, nullptr, RGB(255, 0, 255), false);
      button->Attach(Window(), c.id);
      button->SetToolTipText(c.toolTip);
      m_roundButtons.push_back(std::move(button));
    }
  }
  SendMessageA(Item(kList), LB_SETITEMHEIGHT, 0, ScaleForDpi(kRowHeight, dpi));
}

// Places are worked out afresh from the 96-DPI table and not from the present positions, so
// rounding errors do not add up over several DPI changes.
void LumaSetupPage_Music::OnOwnControlsDpiChanged() {
  const int dpi = WindowDpi(Window());
  for (const SControlPlace& c : kControls) {
    const SRect r = ScaledRect({c.x, c.y, c.w, c.h}, dpi);
    if (HWND item = Item(c.id)) MoveWindow(item, r.x, r.y, r.width, r.height, FALSE);
  }
  // The round buttons are reshaped after the moves, when their windows already have the new size.
  for (const auto& button : m_roundButtons) button->Reshape();
  SendMessageA(Item(kList), LB_SETITEMHEIGHT, 0, ScaleForDpi(kRowHeight, dpi));
}

void LumaSetupPage_Music::OnInit() {
  // From here on the flag tells of changes made on this page; adding, removing and clearing tracks
  // set it.
  m_host.Tracks().SetChanged(false);
  // Has to come first: the slider, the tool tip and the subclassing below all need the windows it
  // creates.
  MakeControls();
  AddSlider(kVolumeSlider, 0, 100, 5);

  // The list's tool-tip: one tool over the whole list, its text the path of the row under the pointer.
  HWND list = Item(kList);
  m_listToolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
  if (m_listToolTip) {
    m_toolTipText = "ListBox";
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND says that uId is a window, here the list. TTF_SUBCLASS lets the tool-tip
    // control watch that window's mouse by itself, so no messages need to be relayed.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Window();
    tool.uId = UINT_PTR(list);
    tool.lpszText = m_toolTipText.data();
    SendMessageA(m_listToolTip, TTM_ADDTOOLA, 0, LPARAM(&tool));
    // Setting a maximum width also lets the tip use several lines, so a long path is wrapped
    // instead of running off the screen.
    SendMessageA(m_listToolTip, TTM_SETMAXTIPWIDTH, 0, 600);
  }
  // The list is subclassed to follow the pointer, the page itself to receive the timer and the
  // posted message.
  SetWindowSubclass(list, ListProc, kSubclassId, DWORD_PTR(this));
  SetWindowSubclass(Window(), PageProc, kSubclassId, DWORD_PTR(this));

  HWND page = Window();
  // The handler captures only the window handle and posts, so it returns at once and the page's
  // work is done later in the window's own thread, whichever thread the player calls from.
  m_host.Music().SetTrackChangedHandler([page] { PostMessageA(page, kTrackChangedMessage, 0, 0); });
  Refill();
  Refresh();
  SetTimer(Window(), kTimeTimer, kTimePeriod, nullptr);
  // Shows the time now; the first timer message comes only after a second.
  UpdateTime();
}

// Copies the record into the controls and also hands pause and volume to the player, so that a
// record replaced as a whole takes effect there too. Before the window exists it does nothing.
void LumaSetupPage_Music::Refresh() {
  if (!Window()) return;
  AppSettings& s = m_host.Settings();
  SetChecked(kRepeatBox, s.repeatSelected != 0);
  SetChecked(kPauseBox, s.musicPaused != 0);
  SetChecked(kRandomBox, s.randomMusicOrder != 0);
  SetChecked(kAlwaysOnBox, s.alwaysOn != 0);
  SetSliderPosition(kVolumeSlider, s.musicVolume);
  Enable(kVolumeSlider, MusicVolumeSliderEnabled(s));
  m_host.Music().SetMusicPaused(s.musicPaused != 0);
  m_host.Music().SetMusicVolume(s.musicVolume);
}

// Rebuilds all rows from the track list; needed whenever that list changes other than by appending
// or by removing a single row.
void LumaSetupPage_Music::Refill() {
  if (!Window()) return;
  SendMessageA(Item(kList), LB_RESETCONTENT, 0, 0);
  AddRowsFrom(0);
  SelectCurrent();
}

// Appends rows for the tracks from firstIndex to the end; with 5 tracks and firstIndex 3 these are
// tracks 3 and 4. The earlier rows must already be there. The list box has no sorting style, so
// new rows land at the end and keep their track's index.
void LumaSetupPage_Music::AddRowsFrom(int firstIndex) {
  HWND list = Item(kList);
  CTrackList& tracks = m_host.Tracks();
  // Drawing is off while rows are added, so a long list is painted once and not for every row.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (int i = firstIndex; i < tracks.Count(); ++i) {
    // Row data is the entry; the text (drawn from the entry) is only its file name.
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(FileNamePart(tracks.PathAt(i)).c_str()));
    if (row >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(row), LPARAM(tracks.At(i)));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void LumaSetupPage_Music::SelectCurrent() {
  const int current = m_host.Music().CurrentTrack();
  SendMessageA(Item(kList), LB_SETCURSEL, WPARAM(current), 0);  // -1 clears the selection
}

// The leading :: picks the free function from the rules; without it the name would mean this
// method.
void LumaSetupPage_Music::ApplyResumeRule() { ::ApplyResumeRule(m_host.Settings(), m_host.Music().CurrentTrack()); }

// The position is in units of 100 ns: 754,000,000 becomes 75 whole seconds and is shown as
// "01:15".
void LumaSetupPage_Music::UpdateTime() {
  const int64_t position = m_host.MusicPosition();
  SetWindowTextA(Item(kTime), PlayTimeText(SecondsOf100ns(position)).c_str());
}

// Runs in answer to the posted message, so it asks the player for the current track afresh;
// several quick changes simply end on the latest one.
void LumaSetupPage_Music::OnTrackChanged() {
  SelectCurrent();
  ClearListToolTip();
  UpdateTime();
}

void LumaSetupPage_Music::ClearListToolTip() {
  if (!m_listToolTip) return;
  // -2 is neither a row nor the -1 for no row, so the next mouse move writes the text again even
  // if the pointer is still over the same row.
  m_toolTipRow = -2;
  m_toolTipText.clear();
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = Window();
  tool.uId = UINT_PTR(Item(kList));
  tool.lpszText = m_toolTipText.data();
  SendMessageA(m_listToolTip, TTM_UPDATETIPTEXTA, 0, LPARAM(&tool));
}

// The mouse message's lParam already holds the packed client point that LB_ITEMFROMPOINT expects,
// so it is passed on unchanged.
void LumaSetupPage_Music::OnListMouseMove(LPARAM position) {
  if (!m_listToolTip) return;
  HWND list = Item(kList);
  const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, position);
  const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  // The high word is non-zero when the point lies outside the client area, and the low word then
  // names only the nearest row. The comparison with count rules out an index in an empty list.
  const int row = (HIWORD(hit) == 0 && int(LOWORD(hit)) < count) ? int(LOWORD(hit)) : -1;
  if (row == m_toolTipRow) return;  // rewritten only when the row under the pointer changes
  m_toolTipRow = row;
  const CTrackItem* item = row >= 0 ? m_host.Tracks().At(row) : nullptr;
  m_toolTipText = item ? item->Path() : std::string();
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = Window();
  tool.uId = UINT_PTR(list);
  tool.lpszText = m_toolTipText.data();
  SendMessageA(m_listToolTip, TTM_UPDATETIPTEXTA, 0, LPARAM(&tool));
}

// Only watches: every message still goes on to the list box, so selecting and scrolling work as
// usual.
LRESULT CALLBACK LumaSetupPage_Music::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR self) {
  if (message == WM_MOUSEMOVE) reinterpret_cast<LumaSetupPage_Music*>(self)->OnListMouseMove(lParam);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, ListProc, kSubclassId);
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK LumaSetupPage_Music::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR self) {
  auto* page = reinterpret_cast<LumaSetupPage_Music*>(self);
  switch (message) {
    case WM_TIMER:
      // Other timers of the page are left to the procedures further down the chain.
      if (wParam == kTimeTimer) {
        page->UpdateTime();
        return 0;
      }
      break;
    case kTrackChangedMessage:
      page->OnTrackChanged();
      return 0;
    case WM_DESTROY:
      // Done while the window still exists, so neither the timer nor the player's handler can
      // address a destroyed page.
      KillTimer(window, kTimeTimer);
      page->m_host.Music().SetTrackChangedHandler(nullptr);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, PageProc, kSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

bool LumaSetupPage_Music::OnDrawItem(const DRAWITEMSTRUCT& draw) {
  if (int(draw.CtlID) != kList) return false;
  // An empty list is drawn with item -1, to show the focus. There is no row to paint, but the
  // message counts as handled.
  if (int(draw.itemID) < 0) return true;
  // Rows follow the track list one to one; the entry is looked up by index rather than through the
  // row's data, so a list rebuilt underneath (a settings file loaded) never leaves a stale entry.
  CTrackItem* item = m_host.Tracks().At(int(draw.itemID));
  // The list box can briefly have more rows than the track list; such a row is left unpainted.
  if (!item) return true;
  // Lengths are found lazily, as rows are drawn: only the rows in view are probed, one file each,
  // so that a long list opens at once.
  if (item->playTime == kPlayTimeUnknown) item->playTime = m_host.ProbeTrackLength(item->Path());

  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(COLOR_HIGHLIGHTTEXT);
  const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT);
  HBRUSH brush = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
  FillRect(draw.hDC, &draw.rcItem, brush);
  DeleteObject(brush);

  RECT box = draw.rcItem;
  box.left += 2;
  box.right -= 2;
  const std::string status = PlayTimeText(item->playTime);
  const std::string name = FileNamePart(item->Path());
  SetBkMode(draw.hDC, TRANSPARENT);
  // The previous font is selected back at the end, because the DC belongs to the list box and must
  // be returned as it came.
  HGDIOBJ oldFont = SelectObject(draw.hDC, m_font ? HGDIOBJ(m_font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE statusSize = {};
  // The status is measured first so that the name can give way to it: with box.right at 290 and a
  // status 30 wide, the name ends at 256 and longer names get an ellipsis.
  GetTextExtentPoint32A(draw.hDC, status.c_str(), int(status.size()), &statusSize);
  RECT nameBox = box;
  nameBox.right = box.right - statusSize.cx - 4;
  SetTextColor(draw.hDC, text);
  DrawTextA(draw.hDC, name.c_str(), int(name.size()), &nameBox,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  SetTextColor(draw.hDC, IsProblemText(status) ? RGB(255, 0, 0) : text);
  DrawTextA(draw.hDC, status.c_str(), int(status.size()), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(draw.hDC, oldFont);
  if (draw.itemState & ODS_FOCUS) DrawFocusRect(draw.hDC, &draw.rcItem);
  return true;
}

// Returns true only for what the page handles itself. The list is dealt with first because its
// notification codes are not button codes and would not pass the BN_CLICKED test.
bool LumaSetupPage_Music::OnCommand(int id, int notification) {
  AppSettings& s = m_host.Settings();
  CMusicControl& music = m_host.Music();
  HWND list = Item(kList);
  if (id == kList) {
    if (notification != LBN_DBLCLK) return false;
    const int row = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (row >= 0) music.PlayTrack(row);
    // The row's tip text is dropped here at once; if the track really changes, OnTrackChanged does
    // the same again when its message arrives.
    ClearListToolTip();
    UpdateTime();
    return true;
  }
  if (notification != BN_CLICKED) return false;
  switch (id) {
    case kAddFile: AddFiles(); return true;
    case kAddList: AddPlaylistFile(); return true;
    case kAddDirs: AddFolder(); return true;
    case kDelFile: {
      // The row number is read before the deletion, since it serves as the track index for
      // RemoveTrack. With five rows and the last one removed, row 4 goes, 4 remain and row 3 is
      // selected; with a middle row the same index stays selected.
      const int row = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
      if (row < 0) return true;
      SendMessageA(list, LB_DELETESTRING, WPARAM(row), 0);
      const int remaining = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
      music.RemoveTrack(row);  // plays the entry that took its place
      SendMessageA(list, LB_SETCURSEL, WPARAM(SelectionAfterRemove(row, remaining)), 0);
      m_host.Tracks().SetChanged(true);
      return true;
    }
    case kDelAll:
      // The player clears the tracks and the box drops its rows, so both are empty together before
      // anything is drawn by index.
      music.ClearTracks();
      SendMessageA(list, LB_RESETCONTENT, 0, 0);
      m_host.Tracks().SetChanged(true);
      return true;
    // Any non-zero value counts as on and becomes 0. Random order and Always On are only recorded
    // here, while repeat and pause are also passed on at once.
    case kRandomBox: s.randomMusicOrder = s.randomMusicOrder ? 0 : 1; return true;
    case kRepeatBox:
      s.repeatSelected = s.repeatSelected ? 0 : 1;
      m_host.SetMusicRepeat(s.repeatSelected != 0);
      return true;
    case kAlwaysOnBox: s.alwaysOn = s.alwaysOn ? 0 : 1; return true;
    case kPauseBox:
      s.musicPaused = s.musicPaused ? 0 : 1;
      music.SetMusicPaused(s.musicPaused != 0);
      // The slider can be used only while the music is not paused, so it has to follow each click
      // on Pause.
      Enable(kVolumeSlider, MusicVolumeSliderEnabled(s));
      return true;
    default: return false;
  }
}

// The common end of the three add operations, given the track count from before the adding. With 7
// tracks before and 3 added, rows 7 to 9 are appended, row 7 is selected and offered to the
// player, which is asked to start it if idle. If nothing was added, the rows, the selection and
// the changed flag stay as they are.
void LumaSetupPage_Music::AfterAdd(int countBefore) {
  CTrackList& tracks = m_host.Tracks();
  if (tracks.Count() <= countBefore) return;
  AddRowsFrom(countBefore);
  tracks.SetChanged(true);
  SendMessageA(Item(kList), LB_SETCURSEL, WPARAM(countBefore), 0);
  m_host.Music().StartIfIdle(countBefore);
}

void LumaSetupPage_Music::AddFiles() {
  CKeepFolder keep(m_host.ProgramFolder());
  CTrackList& tracks = m_host.Tracks();
  const int before = tracks.Count();
  // All chosen names come back in this one buffer, hence its size. The zero fill matters too: the
  // test for a single name reads the character after the first terminator.
  std::vector<char> names(64 * 1024, '\0');
  OPENFILENAMEA open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = Window();
  // The filter is a list of zero-separated pairs that ends with two zeros; the literal's own
  // terminator supplies the second.
  open.lpstrFilter = "Audio files\0*.mp3;*.wav;*.wma;*.mid;*.midi;*.ogg;*.aif;*.aiff;*.au;*.snd\0All files\0*.*\0";
  open.lpstrFile = names.data();
  open.nMaxFile = DWORD(names.size());
  open.lpstrTitle = "Add audio files";
  open.lpstrInitialDir = tracks.LastMusicFolder().empty() ? nullptr : tracks.LastMusicFolder().c_str();
  open.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  // Also false when the chosen names do not fit the buffer; then, as after a cancel, nothing is
  // added.
  if (!GetOpenFileNameA(&open)) return;
  // One name: the full path. Several: the folder, then each name, ending with an empty string.
  std::string folder = names.data();
  const char* next = names.data() + folder.size() + 1;
  // One file gives "C:\Music\a.mp3" followed by an empty string. Two files give "C:\Music",
  // "a.mp3" and "b.mp3", so there the first string is the folder.
  if (*next == '\0') {
    tracks.Add(folder);
    const size_t slash = folder.find_last_of('\\');
    // The remembered folder keeps its closing backslash, as in the other branch and in AddFolder.
    if (slash != std::string::npos) tracks.SetLastMusicFolder(folder.substr(0, slash + 1));
  } else {
    // A drive's root such as "D:\" already ends with a backslash, while other folders come without
    // one.
    if (folder.back() != '\\') folder += '\\';
    tracks.SetLastMusicFolder(folder);
    for (; *next; next += std::strlen(next) + 1) tracks.Add(folder + next);
  }
  AfterAdd(before);
}

// Takes one playlist per call, so a buffer of MAX_PATH is enough. AddPlaylist appends the entries
// to the track list, and AfterAdd works out from the count what is new.
void LumaSetupPage_Music::AddPlaylistFile() {
  CKeepFolder keep(m_host.ProgramFolder());
  CTrackList& tracks = m_host.Tracks();
  const int before = tracks.Count();
  char name[MAX_PATH] = {};
  OPENFILENAMEA open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = Window();
  open.lpstrFilter = "Playlists\0*.m3u;*.pls\0All files\0*.*\0";
  open.lpstrFile = name;
  open.nMaxFile = MAX_PATH;
  open.lpstrTitle = "Add playlist file";
  open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&open)) return;
  AddPlaylist(tracks, name);
  AfterAdd(before);
}

void LumaSetupPage_Music::AddFolder() {
  CKeepFolder keep(m_host.ProgramFolder());
  CTrackList& tracks = m_host.Tracks();
  const int before = tracks.Count();
  char display[MAX_PATH] = {};
  BROWSEINFOA browse = {};
  browse.hwndOwner = Window();
  browse.pszDisplayName = display;
  browse.lpszTitle = "Add audio files of directory";
  // Limits the choice to real folders of the file system, since the result has to be turned into a
  // path.
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
  if (!chosen) return;
  char folder[MAX_PATH] = {};
  const bool ok = SHGetPathFromIDListA(chosen, folder) != FALSE;
  // The shell allocates the item list and the caller must free it; doing so before the test covers
  // both outcomes.
  CoTaskMemFree(chosen);
  if (!ok) return;
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  // Remembered even if the folder turns out to hold nothing to add, so the next file dialog opens
  // there.
  tracks.SetLastMusicFolder(path);
  AddMusicFolder(tracks, path);
  AfterAdd(before);
}

// The new volume goes straight to the player while the slider moves.
void LumaSetupPage_Music::OnSliderChanged(int id, int value) {
  if (id == kVolumeSlider) m_host.Music().SetMusicVolume(value);
}

int LumaSetupPage_Music::SliderStoredValue(int id) const {
  return id == kVolumeSlider ? m_host.Settings().musicVolume : 0;
}

std::string LumaSetupPage_Music::SliderToolTip(int id) const {
  if (id != kVolumeSlider) return {};
  char text[32];
  // The doubled percent sign prints a single one, so a volume of 40 reads " 40% ".
  std::snprintf(text, sizeof text, " %d%% ", int(m_host.Settings().musicVolume));
  return text;
}
