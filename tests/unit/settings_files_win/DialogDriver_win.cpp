/*
 * Runs a settings file dialog on a thread of its own and operates it from the test thread. The
 * thread makes an owner window, publishes its thread id, makes the blocking save or load call and
 * copies the outcome into the members. Meanwhile the test finds the dialog among that thread's
 * windows, enters a name and presses buttons through messages. The outcome may be read only after
 * Finish returns true, since m_done is what hands it over. Destruction closes dialogs still open
 * and joins the thread.
 */
#include "DialogDriver_win.h"

#include "app/settings_files/SettingsFileDialogs_win.h"

#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dialog_test {

namespace {

constexpr DWORD kPollMs = 20;
constexpr DWORD kSendMs = 3000;
constexpr char kOwnerClass[] = "LumareefDialogTestOwner";

// Asks the window with a time limit of 3 seconds, since its thread may be busy. A timeout gives an
// empty string, the same as a window without text, and text past 511 characters is cut.
std::string WindowText(HWND window)
{
  char text[512] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                           kSendMs, &length))
    return std::string();
  text[sizeof text - 1] = '\0';
  return std::string(text);
}

std::string ClassOf(HWND window)
{
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct DialogSearch {
  const char* title;
  bool messageBox;
  HWND found;
};

// Returning TRUE goes on to the next window, FALSE ends the search. #32770 is the system class of
// file dialogs and message boxes alike; a null title accepts any title.
BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter)
{
  auto* search = reinterpret_cast<DialogSearch*>(parameter);
  if (!IsWindowVisible(window) || ClassOf(window) != "#32770")
    return TRUE;
  char title[128] = {};
  GetWindowTextA(window, title, sizeof title);
  if (search->title && std::strcmp(title, search->title) != 0)
    return TRUE;
  // The save dialog and its overwrite question share the title: a message box has Yes or OK but no
  // file name box.
  const bool isMessageBox = FileNameBox(window) == nullptr;
  if (isMessageBox != search->messageBox)
    return TRUE;
  search->found = window;
  return FALSE;
}

// The owner's activation thief (GWLP_USERDATA): armed, then a modal window disabled the owner, then
// the owner was activated again with the modal window gone and the thief activated the other window.
enum ThiefState : LONG_PTR { kThiefOff, kThiefArmed, kThiefOwnerDisabled, kThiefDone };
constexpr char kOtherWindowProperty[] = "LumareefDialogTestOther";

// Serves both test windows. The other window's state stays kThiefOff, so activating it falls
// through to the default handling.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  const LONG_PTR state = GetWindowLongPtrA(window, GWLP_USERDATA);
  if (message == WM_ENABLE && !wParam && state == kThiefArmed)
    SetWindowLongPtrA(window, GWLP_USERDATA, kThiefOwnerDisabled);
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && state == kThiefOwnerDisabled &&
      IsWindowEnabled(window)) {
    // The state moves on before SetActiveWindow, which sends WM_ACTIVATE back into this procedure.
    SetWindowLongPtrA(window, GWLP_USERDATA, kThiefDone);
    SetActiveWindow(static_cast<HWND>(GetPropA(window, kOtherWindowProperty)));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterOwnerClass()
{
  // Run once per process; registering the same class again would fail.
  static const bool registered = [] {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kOwnerClass;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    return RegisterClassA(&windowClass) != 0;
  }();
  return registered;
}

// Posts both answers without asking which kind of box it is: a Yes/No question has no Cancel
// button to press.
BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM)
{
  if (ClassOf(window) == "#32770") {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  }
  return TRUE;
}

BOOL CALLBACK DescribeChild(HWND window, LPARAM parameter)
{
  auto* lines = reinterpret_cast<std::string*>(parameter);
  char line[400];
  std::snprintf(line, sizeof line, "  0x%X %s '%s'%s\n", static_cast<unsigned>(GetDlgCtrlID(window)),
                ClassOf(window).c_str(), WindowText(window).c_str(),
                IsWindowVisible(window) ? "" : " hidden");
  *lines += line;
  return TRUE;
}

struct LongestStatic {
  std::string text;
};

// A message box may hold an icon and its text as Static controls; the longest text is taken for
// the message.
BOOL CALLBACK FindLongestStatic(HWND window, LPARAM parameter)
{
  auto* longest = reinterpret_cast<LongestStatic*>(parameter);
  if (ClassOf(window) == "Static") {
    std::string text = WindowText(window);
    if (text.size() > longest->text.size())
      longest->text = text;
  }
  return TRUE;
}

} // namespace

HWND WaitForDialog(DWORD threadId, const char* title, bool messageBox, DWORD milliseconds)
{
  const DWORD start = GetTickCount();
  for (;;) {
    DialogSearch search{title, messageBox, nullptr};
    EnumThreadWindows(threadId, MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found)
      return search.found;
    // The search comes before this check, so 0 milliseconds still looks once. Unsigned subtraction
    // stays right when the tick count wraps.
    if (GetTickCount() - start >= milliseconds)
      return nullptr;
    Sleep(kPollMs);
  }
}

// The file name control is a combo box or a plain edit, depending on the dialog style. MatchDialog
// relies on null here to recognise a message box.
HWND FileNameBox(HWND dialog)
{
  if (HWND combo = GetDlgItem(dialog, cmb13))
    return combo;
  return GetDlgItem(dialog, edt1);
}

bool ChooseFile(HWND dialog, const std::string& name)
{
  HWND box = FileNameBox(dialog);
  if (!box)
    return false;
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()), SMTO_NORMAL, kSendMs,
                           &ignored))
    return false;
  // Read back so that OK is not pressed on a name the control did not take in full.
  if (WindowText(box) != name)
    return false;
  return Press(dialog, IDOK);
}

bool Press(HWND dialog, int buttonId)
{
  // Posted, not sent: pressing OK may open a modal box inside the dialog's own handling.
  return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId))) != 0;
}

std::string MessageText(HWND messageBox)
{
  LongestStatic longest;
  EnumChildWindows(messageBox, FindLongestStatic, reinterpret_cast<LPARAM>(&longest));
  return longest.text;
}

std::string DescribeChildren(HWND window)
{
  std::string lines;
  EnumChildWindows(window, DescribeChild, reinterpret_cast<LPARAM>(&lines));
  return lines;
}

CDialogCall::CDialogCall(const Options& options) : m_options(options)
{
  m_thread = std::thread([this] { Run(); });
  const DWORD start = GetTickCount();
  while (!m_ownerMade.load() && GetTickCount() - start < 10000)
    Sleep(kPollMs);
  m_threadId = m_threadIdReady.load();
}

CDialogCall::~CDialogCall()
{
  if (!Finish(0)) {
    CloseEverything();
    if (!Finish(10000)) {
      std::fprintf(stderr, "A settings file dialog did not close; ending the test program.\n");
      std::fflush(stderr);
      // Joining could wait forever, and destroying a joinable std::thread ends the program by
      // std::terminate, so the process exits here.
      std::_Exit(3);
    }
  }
  m_thread.join();
}

bool CDialogCall::Finish(DWORD milliseconds)
{
  const DWORD start = GetTickCount();
  // Pairs with the release store at the end of Run, which makes the results visible to this
  // thread.
  while (!m_done.load(std::memory_order_acquire)) {
    if (GetTickCount() - start >= milliseconds)
      return false;
    Sleep(kPollMs);
  }
  return true;
}

void CDialogCall::CloseEverything()
{
  // A dialog left open by a failed test: cancel the file dialog, say No to a question; repeated, since
  // closing one may uncover the next.
  for (int round = 0; round < 50 && !m_done.load(); ++round) {
    EnumThreadWindows(m_threadId, CloseThreadWindow, 0);
    Sleep(100);
  }
}

void CDialogCall::Run()
{
  HWND owner = nullptr;
  if (RegisterOwnerClass())
    owner = CreateWindowExA(0, kOwnerClass, "Settings file dialog test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                            40, 320, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND other = nullptr;
  if (owner && m_options.anotherWindowTakesActivation) {
    other = CreateWindowExA(0, kOwnerClass, "Another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 40, 200,
                            150, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetPropA(owner, kOtherWindowProperty, other);
  }
  if (owner) {
    SetForegroundWindow(owner);
    // Armed only now, so messages from creating the windows do not count.
    if (other)
      SetWindowLongPtrA(owner, GWLP_USERDATA, kThiefArmed);
    m_threadIdReady.store(GetCurrentThreadId());
  }
  // Set even without an owner, so the constructor does not wait its full 10 seconds.
  m_ownerMade.store(true);
  if (owner) {
    std::string folder = m_options.settingsFolder;
    AppSettings record = m_options.settings;
    const bool returned =
        m_options.call == Call::Save
            ? SaveSettingsFileWithDialog(owner, m_options.programFolder, folder, record)
            : LoadSettingsFileWithDialog(owner, m_options.programFolder, folder, record);
    // Focus and active window belong to the calling thread, so they are read here, before
    // DestroyWindow changes them.
    ownerHadFocus = GetFocus() == owner;
    ownerWasActive = GetActiveWindow() == owner;
    result = returned;
    settingsFolder = folder;
    settings = record;
    activationWasTaken = GetWindowLongPtrA(owner, GWLP_USERDATA) == kThiefDone;
    RemovePropA(owner, kOtherWindowProperty);
    DestroyWindow(owner);
  }
  if (other)
    DestroyWindow(other);
  m_done.store(true, std::memory_order_release);
}

} // namespace dialog_test
