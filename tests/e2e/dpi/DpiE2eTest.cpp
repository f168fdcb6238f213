// The settings dialog on a screen of higher resolution (run-at-dpi.sh sets it, LR_EXPECTED_DPI says
// which): the dialog, each of its pages, the key table and the random fish dialog are laid out at the
// scaled size, every control lies inside its page or dialog, and no label is cut off. This process
// declares itself DPI-aware, so it sees the dialog's real pixels and measures text at the same size.
#include "../dialog/DialogDriver.h"
#include "Harness.h"

#include "dialog/DialogLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace dialog_e2e;

enum : int {
  kBanner = 1001, kFishList = 1003, kRandom = 1006, kExit = 1015, kHiddenOk = 1,
  kKeyTableButton = 1121, kKeyList = 1122,
};
// Each tab and a control only its page has.
const struct {
  int tab, marker;
  const char* name;
} kPages[] = {{0, 1103, "Light"}, {1, 1071, "Aquarium"}, {2, 1130, "Music"},
              {3, 1040, "Control"}, {4, 1021, "Display"}, {5, 1126, "About"}};

int ExpectedDpi()
{
  const char* text = std::getenv("LR_EXPECTED_DPI");
  return text ? std::atoi(text) : kDefaultDpi;
}

// Per-monitor awareness for this process (the newest call the system has), like the programs'
// manifests declare it.
void BecomeDpiAware()
{
  HMODULE user = GetModuleHandleA("user32.dll");
  using ContextFn = BOOL(WINAPI*)(HANDLE);
  if (auto setContext = reinterpret_cast<ContextFn>(
          reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext"))))
    if (setContext(reinterpret_cast<HANDLE>(-4)))  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
      return;
  SetProcessDPIAware();
}

int ScreenDpi()
{
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

std::string ClassOf(HWND window)
{
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string Describe(HWND window)
{
  return ClassOf(window) + " " + std::to_string(GetDlgCtrlID(window)) + " \"" + Text(window) + "\"";
}

// The dialogs' font, Arial 9 points, as the dialog manager makes it for this resolution: GDI handles
// do not cross processes, so the text is measured with a font of our own of the same size.
class CDialogFont {
 public:
  explicit CDialogFont(int dpi)
      : m_font(CreateFontA(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial")),
        m_dc(CreateCompatibleDC(nullptr))
  {
    m_old = SelectObject(m_dc, m_font);
  }
  ~CDialogFont()
  {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_font);
  }
  SIZE Extent(const std::string& text) const
  {
    SIZE size = {};
    GetTextExtentPoint32A(m_dc, text.c_str(), int(text.size()), &size);
    return size;
  }

 private:
  HFONT m_font;
  HDC m_dc;
  HGDIOBJ m_old;
};

// Room a label needs besides its text: a check box or radio button's box and the gap after it.
int LabelExtra(HWND control, int dpi)
{
  if (ClassOf(control) != "Button")
    return 0;
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  const LONG type = style & BS_TYPEMASK;
  const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
  return box && !(style & BS_PUSHLIKE) ? ScaleForDpi(13 + 4, dpi) : 0;
}

// A control whose window text is drawn as a label (not a picture, a list or an edit field).
bool ShowsItsText(HWND control)
{
  const std::string kind = ClassOf(control);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  if (kind == "Static")
    return (style & SS_TYPEMASK) != SS_ICON && (style & SS_TYPEMASK) != SS_BITMAP;
  if (kind == "Button")
    return !(style & (BS_ICON | BS_BITMAP));
  return false;
}

// A page control that the written layout lets run past the page's right edge (by a few pixels of empty
// check box): its label must still show in full within the page.
bool RunsPastThePage(int id)
{
  for (ESetupPage page : {ESetupPage::Light, ESetupPage::Tank, ESetupPage::Control, ESetupPage::Hardware})
    for (const SPlacedControl& c : PageLayout(page))
      if (c.id == id && c.rect.x + c.rect.width > PageClientRect().width)
        return true;
  return false;
}

// Every visible child of `parent` lies inside its client area and shows its whole label; returns how
// many were checked. `skip` is a control left out (the dialog's hidden OK button, the sheet).
int ExpectChildrenFit(HWND parent, const CDialogFont& font, int dpi, const std::string& where, int skip = -1,
                      bool page = false)
{
  RECT client = {};
  GetClientRect(parent, &client);
  int checked = 0;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || GetDlgCtrlID(child) == skip || ClassOf(child) == "LumaSetupSheet")
      continue;
    ++checked;
    const RECT r = RectIn(parent, child);
    const bool pastTheEdge = page && RunsPastThePage(GetDlgCtrlID(child));
    const int visibleRight = pastTheEdge ? std::min<int>(r.right, client.right) : r.right;
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && visibleRight <= client.right && r.bottom <= client.bottom)
        << where << ": " << Describe(child) << " at " << r.left << "," << r.top << "-" << r.right << ","
        << r.bottom << " outside " << client.right << "x" << client.bottom;
    const std::string text = Text(child);
    if (text.empty() || !ShowsItsText(child))
      continue;
    RECT inside = {};
    GetClientRect(child, &inside);
    const SIZE extent = font.Extent(text);
    const int shown = std::min<int>(inside.right, visibleRight - r.left);
    EXPECT_LE(extent.cx + LabelExtra(child, dpi), shown) << where << ": " << Describe(child) << " is cut off";
    EXPECT_LE(extent.cy, inside.bottom) << where << ": " << Describe(child) << " is cut off below";
  }
  return checked;
}

void Screenshot(HWND window, const std::string& name)
{
  CreateDirectoryA((e2e::OutputFolder() + "dpi").c_str(), nullptr);
  e2e::SaveScreenshot(window, "dpi\\" + name + "-" + std::to_string(ExpectedDpi()));
}

class DpiE2e : public CSettingsDialogTest {
 protected:
  static void SetUpTestSuite() { BecomeDpiAware(); }

  void SetUp() override
  {
    m_dpi = ExpectedDpi();
    ASSERT_EQ(ScreenDpi(), m_dpi) << "the prefix does not have the resolution asked for";
    CSettingsDialogTest::SetUp();
  }

  int m_dpi = kDefaultDpi;
};

TEST_F(DpiE2e, SettingsDialogAndEveryPageScaleAndShowWholeLabels)
{
  const CDialogFont font(m_dpi);
  // The frame: the client area and its controls at the scaled size.
  RECT client = {};
  GetClientRect(m_dialog, &client);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(client.right, DialogClientWidth(m_dpi));
  EXPECT_EQ(client.bottom, DialogClientHeight(screenHeight, m_dpi));
  for (int id : {kBanner, kFishList, kExit}) {
    SRect expected;
    ASSERT_TRUE(DialogControlRect(id, screenHeight, &expected, m_dpi));
    const RECT r = RectIn(m_dialog, GetDlgItem(m_dialog, id));
    EXPECT_EQ(r.left, expected.x) << id;
    EXPECT_EQ(r.top, expected.y) << id;
    EXPECT_EQ(r.right - r.left, expected.width) << id;
    EXPECT_EQ(r.bottom - r.top, expected.height) << id;
  }
  EXPECT_GE(ExpectChildrenFit(m_dialog, font, m_dpi, "dialog", kHiddenOk), 16);
  EXPECT_EQ(SendOrMinus(GetDlgItem(m_dialog, kFishList), LB_GETITEMHEIGHT, 0), ScaleForDpi(45, m_dpi));

  for (const auto& page : kPages) {
    HWND window = ShowPageWith(m_dialog, page.tab, page.marker);
    ASSERT_NE(window, nullptr) << page.name;
    ASSERT_TRUE(Settle(m_dialog));
    EXPECT_GE(ExpectChildrenFit(window, font, m_dpi, page.name, -1, true), 2) << page.name;
    Screenshot(m_dialog, std::string("Settings-") + page.name);
  }
}

// WM_DPICHANGED as the system sends it when the window reaches a monitor of another resolution (Wine
// never does: it has one DPI): the dialog takes the suggested rectangle and lays itself out again for
// the resolution its windows report, here the same one, so every control is where it was. The
// rectangle is passed in memory of the dialog's process, as the message's pointer is not marshalled.
TEST_F(DpiE2e, ResolutionChangeMessageTakesTheSuggestedRectangleAndLaysOutAgain)
{
  HWND page = ShowPageWith(m_dialog, 1, 1071);  // Aquarium: sliders, check boxes, a drop-down list
  ASSERT_NE(page, nullptr);
  RECT before = {};
  GetWindowRect(m_dialog, &before);
  std::vector<RECT> children;
  for (HWND parent : {m_dialog, page})
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      children.push_back(RectIn(parent, child));

  const RECT suggested = {before.left + 10, before.top + 20, before.right + 10, before.bottom + 20};
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, m_id);
  ASSERT_NE(process, nullptr);
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(remote, nullptr);
  SIZE_T written = 0;
  ASSERT_TRUE(WriteProcessMemory(process, remote, &suggested, sizeof suggested, &written));
  // Handled, the message answers 0 (-1: no answer came).
  EXPECT_EQ(SendOrMinus(m_dialog, WM_DPICHANGED, MAKEWPARAM(m_dpi, m_dpi), reinterpret_cast<LPARAM>(remote)), 0);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);

  RECT after = {};
  GetWindowRect(m_dialog, &after);
  EXPECT_EQ(after.left, suggested.left);
  EXPECT_EQ(after.top, suggested.top);
  EXPECT_EQ(after.right, suggested.right);
  EXPECT_EQ(after.bottom, suggested.bottom);
  size_t i = 0;
  for (HWND parent : {m_dialog, page})
    for (HWND child = GetWindow(parent, GW_CHILD); child && i < children.size(); child = GetWindow(child, GW_HWNDNEXT), ++i) {
      const RECT r = RectIn(parent, child);
      EXPECT_TRUE(EqualRect(&r, &children[i])) << Describe(child);
    }
  EXPECT_EQ(i, children.size());
  ASSERT_TRUE(Settle(m_dialog));
  EXPECT_EQ(SendOrMinus(GetDlgItem(m_dialog, kFishList), LB_GETITEMHEIGHT, 0), ScaleForDpi(45, m_dpi));
}

TEST_F(DpiE2e, KeyTableScales)
{
  HWND page = ShowPageWith(m_dialog, 3, 1040);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(e2e::Post(GetDlgItem(page, kKeyTableButton), BM_CLICK));
  HWND keys = e2e::WaitForWindow("#32770", "Accelerator Table", kReactTimeout, m_id);
  ASSERT_NE(keys, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(keys) != FALSE; }, kReactTimeout));
  RECT client = {};
  GetClientRect(keys, &client);
  EXPECT_EQ(client.right, ScaleForDpi(400, m_dpi));
  EXPECT_EQ(client.bottom, ScaleForDpi(390, m_dpi));
  EXPECT_EQ(SendOrMinus(GetDlgItem(keys, kKeyList), LB_GETITEMHEIGHT, 0), ScaleForDpi(24, m_dpi));
  const CDialogFont font(m_dpi);
  EXPECT_EQ(ExpectChildrenFit(keys, font, m_dpi, "key table"), 2);
  Screenshot(keys, "KeyTable");
  ASSERT_TRUE(e2e::Post(keys, WM_COMMAND, IDCANCEL));
  EXPECT_TRUE(e2e::WaitForWindowGone(keys, kReactTimeout));
}

TEST_F(DpiE2e, RandomFishDialogScales)
{
  ASSERT_TRUE(e2e::Post(GetDlgItem(m_dialog, kRandom), BM_CLICK));
  HWND random = e2e::WaitForWindow("#32770", "Random Fish Setup", kReactTimeout, m_id);
  ASSERT_NE(random, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(random) != FALSE; }, kReactTimeout));
  RECT client = {};
  GetClientRect(random, &client);
  EXPECT_EQ(client.right, ScaleForDpi(300, m_dpi));
  EXPECT_EQ(client.bottom, ScaleForDpi(344, m_dpi));
  EXPECT_EQ(SendOrMinus(GetDlgItem(random, 1153), LB_GETITEMHEIGHT, 0), ScaleForDpi(34, m_dpi));
  const CDialogFont font(m_dpi);
  EXPECT_GE(ExpectChildrenFit(random, font, m_dpi, "random fish"), 12);
  Screenshot(random, "RandomFish");
  ASSERT_TRUE(e2e::Post(random, WM_COMMAND, IDCANCEL));
  EXPECT_TRUE(e2e::WaitForWindowGone(random, kReactTimeout));
}

}  // namespace
