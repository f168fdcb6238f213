/*
 * Runs the settings window as a modal dialog: it lays out and attaches the controls, passes button
 * clicks on to the host, and lets a timer drive the preview, the banner, the fish list and the
 * help page. DialogProc stores the object at WM_INITDIALOG and sends later messages through
 * HandleMessage, which hands clicks to OnCommand. Endings go through Close, whose m_closed flag
 * lets it work once and stops later commands and ticks; Run does the host's clean-up itself if
 * Close never ran. The dialog runs its own message loop, and so do the dialogs opened from it, so
 * m_closed can change during such a call and is tested again afterwards.
 */
#include "dialog/SetupDialog_win.h"

#include "controls/Dpi_win.h"
#include "dialog/ControlPage_win.h"
#include "dialog/DialogLayout.h"
#include "dialog/DialogTexts.h"
#include "dialog/HardwarePage_win.h"
#include "dialog/HelpPage_win.h"
#include "dialog/LightPage_win.h"
#include "dialog/MusicPage_win.h"
#include "dialog/RandomFishDialog_win.h"
#include "dialog/TankPage_win.h"
#include "app/framework/VRApplication_win.h"
#include "platform/FileSystem.h"
#include "scene/SceneProbe.h"
#include "platform/System.h"

namespace {
constexpr int kTemplateId = 103;
constexpr int kIconId = 101;
constexpr char kTitle[] = "Lumareef Settings";
constexpr char kDesktopTool[] = "LR_ActiveDesktop.exe";
constexpr UINT kCloseRequest = WM_APP + 5;
constexpr UINT kNextTrack = WM_APP + 3;
constexpr UINT_PTR kPreviewTimerId = 1;
enum : int {
  kBanner = 1001, kSheetFrame = 1002, kFishList = 1003, kTotals = 1004, kClearAll = 1005, kRandom = 1006,
  kAdd = 1007, kRemove = 1008, kDefault = 1009, kLoad = 1010, kSave = 1011, kFullScreen = 1012,
  kWindowed = 1013, kDesktop = 1014, kExit = 1015, kPreview = 1020
};
constexpr int kRoundButtons[] = {kAdd, kRemove, kClearAll, kRandom, kDefault, kLoad,
                                 kSave, kDesktop, kWindowed, kFullScreen, kExit};

// Called for each top-level window of the thread. "#32770" is the system's class for dialogs,
// message boxes included; one that is waiting for a modal dialog of its own is disabled and is
// passed over. The cancel is posted, not sent, so it is handled only once the thread's message
// loop runs again.
BOOL CALLBACK CancelNestedDialog(HWND window, LPARAM dialog) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (window != HWND(dialog) && lstrcmpA(className, "#32770") == 0 && IsWindowEnabled(window))
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  // TRUE keeps the enumeration going to the next window.
  return TRUE;
}
}  // namespace

// The timer callback carries no pointer of ours, so it finds the dialog here; null outside Run,
// which makes a late tick harmless.
LumaSetupDialog* LumaSetupDialog::s_current = nullptr;

void RunSetupDialog(ISetupHost& host) {
  LumaSetupDialog dialog(host);
  dialog.Run();
}

LumaSetupDialog::LumaSetupDialog(ISetupHost& host)
    : m_host(host), m_fishList(host, [this] { UpdateTotals(); }) {
  m_sheet.AddPage(std::make_unique<LumaSetupPage_Light>(host));
  m_sheet.AddPage(std::make_unique<LumaSetupPage_Tank>(host));
  m_sheet.AddPage(std::make_unique<LumaSetupPage_Music>(host));
  m_sheet.AddPage(std::make_unique<LumaSetupPage_Control>(host));
  // Another adapter lists other modes: the dialog starts again on it.
  m_sheet.AddPage(std::make_unique<LumaSetupPage_Hardware>(host, [this] {
    // Saving and cleaning up come first, so the relaunch is asked for only after this run has
    // finished with its settings.
    Close(true);
    m_host.Relaunch('c');
  }));
  m_sheet.AddPage(std::make_unique<LumaSetupPage_Help>(host));
}

LumaSetupDialog::~LumaSetupDialog() {
  if (s_current == this) s_current = nullptr;
}

void LumaSetupDialog::Run() {
  s_current = this;
  // The system gives every process the same number for the same name, which lets another program
  // send these messages. The result is 0 on failure, and HandleMessage tests for that.
  m_probeMessage = RegisterWindowMessageA(kSceneProbeMessageName);
  m_frameCountMessage = RegisterWindowMessageA(kFrameCountMessageName);
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTemplateId), nullptr, DialogProc,
                  reinterpret_cast<LPARAM>(this));
  // A dialog that could not even be made still ends the program's run properly.
  if (!m_closed) {
    m_closed = true;
    m_host.FinalCleanUp();
  }
  s_current = nullptr;
}

INT_PTR CALLBACK LumaSetupDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<LumaSetupDialog*>(lParam);
    // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, still find null in this slot
    // and are left to the system.
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(dialog));
    dialog->m_window = window;
    // A failed Open ends the dialog without saving; EndDialog may be called during WM_INITDIALOG,
    // and the dialog is then not shown.
    if (!dialog->Open()) dialog->Close(false);
    return FALSE;  // the focus is set already
  }
  auto* dialog = reinterpret_cast<LumaSetupDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (!dialog) return FALSE;
  // Handling may run Close, and with it the host's FinalCleanUp, so m_closed has to be read after
  // this call and not before.
  const INT_PTR handled = dialog->HandleMessage(message, wParam, lParam);
  // The music player sees every message of the dialog after the dialog's own handling.
  if (!dialog->m_closed) dialog->m_host.HandleMusicMessage(message);
  return handled;
}

bool LumaSetupDialog::Open() {
  // 1. Size and place the window and the controls; title and icons.
  m_font = HFONT(SendMessageA(m_window, WM_GETFONT, 0, 0));
  // Comes before the other steps because the sheet below is created on the rectangle its frame
  // control has by then.
  PlaceControls();
  SetActiveWindow(m_window);
  SetWindowTextA(m_window, kTitle);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  SendMessageA(m_window, WM_SETICON, ICON_BIG, LPARAM(LoadIconA(instance, MAKEINTRESOURCEA(kIconId))));
  SendMessageA(m_window, WM_SETICON, ICON_SMALL,
               LPARAM(LoadIconForDpi(instance, kIconId, 16, WindowDpi(m_window))));

  // 2-3. The preview: the program's 3D view on the preview area, drawn on the dialog's tick. Without a
  // 3D device the settings can still be changed: the preview stays black.
  HWND preview = GetDlgItem(m_window, kPreview);
  m_previewShown = m_host.CreatePreview(preview, m_window);
  m_host.StartPreviewTimer(OnTimer);
  // Set here so that the first tick measures from now and not from zero.
  m_lastTick = GetTickCount64();

  // 4. The banner.
  if (!m_banner.Create(GetDlgItem(m_window, kBanner), m_host.SystemPackage())) return false;

  // 5. Totals and the fish list.
  m_totals.Attach(m_window, kTotals);
  ApplyDialogSeparatorStyle(m_totals, m_font);
  m_fishList.Attach(m_window, kFishList, m_font);
  UpdateTotals();

  // 6. The sheet on the frame's rectangle, its first page active.
  RECT frame = {};
  HWND frameWindow = GetDlgItem(m_window, kSheetFrame);
  GetWindowRect(frameWindow, &frame);
  // Maps both corners from screen to client coordinates, which the sheet needs as a child of this
  // window.
  MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&frame), 2);
  if (!m_sheet.Create(m_window, frame, m_font)) return false;

  // 7. The buttons and their tool-tips.
  for (int id : kRoundButtons) {
    // Held by pointer, so a button that is already attached keeps its address while the vector
    // grows.
    auto button = std::make_unique<MFCVRButtonRound>();
    button->Attach(m_window, id);
    button->SetToolTipText(FrameButtonToolTip(id));
    m_buttons.push_back(std::move(button));
  }
  RECT outer = {};
  GetWindowRect(m_window, &outer);
  m_lastPosition = {outer.left, outer.top};
  SetFocus(GetDlgItem(m_window, kExit));
  return true;
}

void LumaSetupDialog::PlaceControls() {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int dpi = WindowDpi(m_window);
  // Starts as the client area alone. AdjustWindowRectEx then moves the left and top edges below
  // zero, so the size is a difference: a client width of 600 with 3-pixel borders becomes -3 to
  // 603, or 606.
  RECT outer = {0, 0, DialogClientWidth(dpi), DialogClientHeight(screenHeight, dpi)};
  AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(m_window, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongA(m_window, GWL_EXSTYLE)));
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  const SPoint at = DialogWindowPosition(screenWidth, screenHeight, width, height, dpi);
  SetWindowPos(m_window, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceFrameControls(dpi);
}

void LumaSetupDialog::PlaceFrameControls(int dpi) {
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  for (int id : DialogControlIds()) {
    SRect r;
    // Ids without a control or without a rectangle are skipped. Nothing is repainted here;
    // OnDpiChanged invalidates the whole window when it is done.
    if (HWND item = GetDlgItem(m_window, id); item && DialogControlRect(id, screenHeight, &r, dpi))
      MoveWindow(item, r.x, r.y, r.width, r.height, FALSE);
  }
}

void LumaSetupDialog::OnDpiChanged(int dpi, const RECT& suggested) {
  // The system's rectangle for the new monitor, then every part of the dialog placed for it. The
  // preview keeps its 3D device and back buffer; presenting stretches that to the area's new size.
  SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Must precede the parts below: the sheet takes its new place from the frame control that is
  // moved here.
  PlaceFrameControls(dpi);
  for (const auto& button : m_buttons) button->Reshape();
  m_fishList.OnDpiChanged();
  m_banner.Create(GetDlgItem(m_window, kBanner), m_host.SystemPackage());
  RECT frame = {};
  GetWindowRect(GetDlgItem(m_window, kSheetFrame), &frame);
  MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&frame), 2);
  m_sheet.OnDpiChanged(frame);
  RECT outer = {};
  GetWindowRect(m_window, &outer);
  // Without this, the next WM_EXITSIZEMOVE would count the jump to the suggested rectangle as part
  // of the user's drag.
  m_lastPosition = {outer.left, outer.top};
  InvalidateRect(m_window, nullptr, TRUE);
}

void LumaSetupDialog::UpdateTotals() {
  const std::string text = TotalsText(m_host.FishCount());
  SetWindowTextA(m_totals.Window(), text.c_str());
  m_totals.SetToolTipText(text.c_str());
  InvalidateRect(m_totals.Window(), nullptr, TRUE);
}

void LumaSetupDialog::RefreshList() {
  UpdateTotals();
  m_fishList.RepaintAll();
}

// A dialog procedure's return value says only that the message was handled; the sender gets the
// value stored in DWLP_MSGRESULT. The returned true has to be passed on for that value to count.
bool LumaSetupDialog::Answer(LRESULT result) {
  SetWindowLongPtrA(m_window, DWLP_MSGRESULT, result);
  return true;
}

INT_PTR LumaSetupDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The second test matters when registering failed: the number is then 0, which is also WM_NULL.
  if (message == m_frameCountMessage && m_frameCountMessage) return Answer(LRESULT(m_host.PreviewFrames()));
  if (message == m_probeMessage && m_probeMessage) {
    LRESULT answer = 0;
    m_host.AnswerProbe(message, wParam, lParam, &answer);
    return Answer(answer);
  }
  switch (message) {
    case WM_COMMAND:
      // Controls put their notification code in the high word, while commands without a control
      // have lParam 0. Other notifications, such as a list box's selection change, stop here.
      if (HIWORD(wParam) == BN_CLICKED || lParam == 0) OnCommand(LOWORD(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlID == kFishList) return m_fishList.Draw(item);
      if (item.CtlID == kBanner) return m_banner.Draw(item);
      if (item.CtlID == kPreview) {
        // The device draws the preview on every tick; without one the area stays black.
        if (!m_previewShown) FillRect(item.hDC, &item.rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_ERASEBKGND:
      // FALSE leaves the erasing itself to the system's dialog handling, which uses this same
      // device context.
      ExcludeRoundButtonsFromErase(m_window, HDC(wParam));
      return FALSE;
    case kCloseRequest:
      // Another copy of the program is starting: close as "Exit" does, before it goes on.
      Close(true);
      return Answer(0);
    case kNextTrack:
      return TRUE;  // the music player's handling (after this) plays the next track
    case WM_SYSCOMMAND:
      // The screen saver never starts over the open dialog.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return Answer(0);
      return FALSE;
    case WM_ACTIVATEAPP:
      m_host.OnActivateApp(wParam != 0);
      return FALSE;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return TRUE;
    case WM_EXITSIZEMOVE: {
      RECT outer = {};
      GetWindowRect(m_window, &outer);
      // The banner gets the distance moved, not the position: from (100, 80) to (130, 70) it is 30
      // and -10.
      m_banner.OnWindowMoved(outer.left - m_lastPosition.x, outer.top - m_lastPosition.y);
      m_lastPosition = {outer.left, outer.top};
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void LumaSetupDialog::OnCommand(int id) {
  if (m_closed) return;
  switch (id) {
    case kAdd:
    case kRemove: {
      const int32_t number = m_fishList.SelectedNumber();
      const int changed = id == kAdd ? m_host.AddFish(number) : m_host.RemoveFish(number);
      // Only the selected row is redrawn, and only if the host reports a change; the totals are
      // set either way.
      if (changed) m_fishList.RepaintRow(int(SendDlgItemMessageA(m_window, kFishList, LB_GETCURSEL, 0, 0)));
      UpdateTotals();
      break;
    }
    case kClearAll:
      m_host.ClearFish();
      RefreshList();
      break;
    case kRandom: {
      // Opened over the fish list; the list's random row (row 0) follows the random slots while in view.
      RECT list = {};
      GetWindowRect(m_fishList.Window(), &list);
      // Read once, before the dialog opens, and copied into the callback. The false passed along
      // turns off that dialog's "Refresh".
      const bool randomRowVisible = SendMessageA(m_fishList.Window(), LB_GETTOPINDEX, 0, 0) == 0;
      LumaRandomFishDialog random(m_host, {{list.left, list.top}, false, [this, randomRowVisible](bool changed) {
                                    if (changed && randomRowVisible) m_fishList.RepaintRow(0);
                                    UpdateTotals();
                                  }});
      random.Run(m_window);
      // A close request can reach this window while the nested dialog is open; after it there is
      // nothing left to refresh. The full refresh is needed because Discard and the last clicks
      // may have changed flags in any row.
      if (!m_closed) RefreshList();
      break;
    }
    case kDefault:
      m_host.ResetToDefaults();
      RefreshList();
      RefreshAllPages();
      break;
    case kLoad:
      // The same holds here: the call may return after the dialog has closed, and the pages must
      // then be left alone.
      if (m_host.LoadSettingsFile(m_window) && !m_closed) {
        if (auto* music = static_cast<LumaSetupPage_Music*>(m_sheet.PageOf(ESetupPage::Music))) music->Refill();
        RefreshList();
        RefreshAllPages();
      }
      break;
    case kSave:
      if (auto* music = static_cast<LumaSetupPage_Music*>(m_sheet.PageOf(ESetupPage::Music))) music->ApplyResumeRule();
      m_host.WriteMusicListIfChanged();
      m_host.SaveSettingsFile(m_window);
      break;
    case kDesktop:
      LaunchDesktop();
      break;
    case kWindowed:
    case kFullScreen:
      LaunchAquarium(id == kWindowed);
      break;
    case kExit:
      Close(true);
      break;
    case IDOK:
    case IDCANCEL:
      // Escape and the window's close box arrive as IDCANCEL. Unlike "Exit", this way out does not
      // save the settings.
      Close(false);
      break;
    default:
      break;
  }
}

void LumaSetupDialog::LaunchDesktop() {
  Close(true);
  const std::string tool = CurrentFolder() + kDesktopTool;
  // If the tool is not in the current folder, the dialog has still been saved and closed, and
  // nothing is started.
  if (FileExists(tool)) StartDetachedProcess(tool, std::string(" ") + "Launch");
}

void LumaSetupDialog::LaunchAquarium(bool windowed) {
  WindowState& window = m_host.Window();
  // Both fields are set before Close, so they are in place when it saves and when the relaunch
  // follows.
  window.saveWindowPosition = 1;
  window.windowed = windowed ? 1 : 0;
  Close(true);
  m_host.Relaunch('r');
}

void LumaSetupDialog::EndNestedDialogs() { EnumThreadWindows(GetCurrentThreadId(), CancelNestedDialog, LPARAM(m_window)); }

void LumaSetupDialog::Close(bool save) {
  if (m_closed) return;
  // Set before anything else, so that a message handled during the steps below cannot start a
  // second close.
  m_closed = true;
  EndNestedDialogs();
  if (save) {
    AppSettings& s = m_host.Settings();
    const int track = m_host.CurrentTrack();
    // Stored one higher than the track's index because 0 means off: track 4 is kept as 5. With no
    // current track (negative), the old value stays.
    if (s.repeatSelected != 0 && track >= 0) s.repeatSelected = uint8_t(track + 1);
    m_host.SaveSettings();
  }
  // EndDialog only marks the dialog as finished, and the window is destroyed after its procedure
  // returns; the clean-up before it therefore still finds the window in place.
  m_host.FinalCleanUp();
  EndDialog(m_window, save ? IDOK : IDCANCEL);
}

void CALLBACK LumaSetupDialog::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (s_current) s_current->Tick();
}

void LumaSetupDialog::Tick() {
  if (m_closed) return;
  const ULONGLONG now = GetTickCount64();
  const float ownDelta = float(now - m_lastTick) / 1000.0f;
  // Updated on every tick, even when the preview supplies the time, so a later tick without a
  // rendered frame does not see one long gap.
  m_lastTick = now;
  m_banner.Step();
  const bool rendered = m_host.RenderPreviewFrame();
  // The list follows the preview's time when a frame was drawn. Otherwise it uses the measured
  // time in seconds, 40 ms being 0.04, and so keeps moving without a 3D device.
  m_fishList.Tick(rendered ? m_host.PreviewFrameTime() : ownDelta);
  if (auto* about = static_cast<LumaSetupPage_Help*>(m_sheet.PageOf(ESetupPage::Help))) about->Tick();
}
