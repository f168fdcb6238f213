// The settings dialog as the display control panel, the tools and the aquarium open it: its frame and
// pages, the live preview, the fish list, the closing rules, every setting it writes, the colour
// chooser, "Default", settings files and the relaunches. The dialog lives in another process: its
// common controls are read through memory allocated in that process, clicks are posted messages, and
// every wait is for a condition.
#include "DialogDriver.h"
#include "Harness.h"

#include "dialog/DialogLayout.h"

#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace dialog_e2e;


enum : int {
  kFishList = 1003, kTotals = 1004, kClearAll = 1005, kAdd = 1007, kRemove = 1008, kDefault = 1009,
  kLoad = 1010, kSave = 1011, kWindowed = 1013, kExit = 1015, kPreview = 1020,
  // Light page
  kLock = 1103, kForeground0 = 1081, kMinutes = 1102, kSeconds = 1101,
  // Aquarium page
  kRising = 1071, kCurtain = 1072, kFrog = 1066, kMute = 1079, kLocation = 1074, kAmount = 1076,
  kPower = 1069, kVolume = 1078,
  // Control page
  kHideCursor = 1040, kRealTimeNormals = 1041, kTopmost = 1042, kExitOnMouseMove = 1043,
  kExitWhenMinimised = 1044, kBatteryRate = 1046,
  // Display page
  kMaxBits = 1025, kDesktopResolution = 1026,
};

// The preview's part of the dialog's picture.
bool CapturePreview(HWND dialog, e2e::CImage* image) { return CaptureControl(dialog, kPreview, image); }
enum ETab { kLightTab, kAquariumTab, kMusicTab, kControlTab, kDisplayTab, kAboutTab };
const char* const kTabNames[] = {"Light", "Aquarium", "Music", "Control", "Display", "About"};
// A control of each page, by which the page's window is found.
const int kPageMarker[] = {kLock, kRising, 0, kHideCursor, kMaxBits, 0};

const int kSpeciesRow = 1;  // the first species below the random row

constexpr unsigned ByteOf(DWORD word, int index) { return (word >> (8 * index)) & 0xFF; }

std::string TotalsLine(int count)
{
  return " Fish: " + std::to_string(count) + " (Max 15) ";
}

// A block of memory in the dialog's process for the messages that do not marshal their pointers.
class CRemoteBlock {
public:
  CRemoteBlock(HWND window, size_t size) : m_size(size)
  {
    m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                            e2e::WindowProcessId(window));
    if (m_process)
      m_address = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~CRemoteBlock()
  {
    if (m_address)
      VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    if (m_process)
      CloseHandle(m_process);
  }
  CRemoteBlock(const CRemoteBlock&) = delete;
  CRemoteBlock& operator=(const CRemoteBlock&) = delete;

  bool Valid() const { return m_address != nullptr; }
  LPARAM At(size_t offset = 0) const
  {
    return reinterpret_cast<LPARAM>(static_cast<char*>(m_address) + offset);
  }
  bool Write(size_t offset, const void* data, size_t size)
  {
    SIZE_T done = 0;
    return Valid() && offset + size <= m_size &&
           WriteProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &done) &&
           done == size;
  }
  bool Read(size_t offset, void* data, size_t size) const
  {
    SIZE_T done = 0;
    return Valid() && offset + size <= m_size &&
           ReadProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &done) &&
           done == size;
  }

private:
  HANDLE m_process = nullptr;
  void* m_address = nullptr;
  size_t m_size;
};

// A list box row's rectangle: LB_GETITEMRECT is one of the system's own control messages, which are
// marshalled across processes like WM_GETTEXT.
bool ListRowRect(HWND list, int row, RECT* rect)
{
  return SendOrMinus(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(rect)) != LB_ERR;
}

std::string TabText(HWND tabs, int index)
{
  const size_t textOffset = 256;
  CRemoteBlock block(tabs, 512);
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = reinterpret_cast<char*>(block.At(textOffset));
  item.cchTextMax = 200;
  char text[200] = {};
  if (!block.Write(0, &item, sizeof item) || SendOrMinus(tabs, TCM_GETITEMA, index, block.At()) <= 0 ||
      !block.Read(textOffset, text, sizeof text - 1))
    return "<unreadable>";
  return text;
}

HWND Sheet(HWND dialog)
{
  return FindWindowExA(dialog, nullptr, "LumaSetupSheet", nullptr);
}

HWND Tabs(HWND dialog)
{
  return FindWindowExA(Sheet(dialog), nullptr, WC_TABCONTROLA, nullptr);
}

// Clicks the tab and waits for its page; returns the page, or for the pages that have no controls yet
// (Music, About) the tab control once that tab is selected; nullptr when the click had no effect.
HWND ShowPage(HWND dialog, ETab tab)
{
  HWND tabs = Tabs(dialog);
  RECT r = {};
  if (!tabs || !TabItemRect(tabs, tab, &r))
    return nullptr;
  if (!PostClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2))
    return nullptr;
  if (!WaitUntil([&] { return SendOrMinus(tabs, TCM_GETCURSEL) == tab; }, kReactTimeout))
    return nullptr;
  const int marker = kPageMarker[tab];
  if (marker == 0)
    return Settle(dialog) ? tabs : nullptr;
  HWND page = nullptr;
  WaitUntil([&] { return (page = VisiblePageWith(dialog, marker)) != nullptr; }, kReactTimeout);
  return page;
}

bool Checked(HWND page, int id)
{
  return SendOrMinus(GetDlgItem(page, id), BM_GETCHECK) == BST_CHECKED;
}

// Clicks a check box and waits until its mark changed.
bool Toggle(HWND page, int id)
{
  HWND box = GetDlgItem(page, id);
  const LRESULT before = SendOrMinus(box, BM_GETCHECK);
  return box && before >= 0 && e2e::Send(box, BM_CLICK, 0, 0, 5000) &&
         WaitUntil([&] { return SendOrMinus(box, BM_GETCHECK) != before; }, kReactTimeout);
}

// Moves a slider with a redraw; the repaint (before the next tick) hands the value to the dialog.
bool MoveSlider(HWND dialog, HWND page, int id, int value)
{
  HWND slider = GetDlgItem(page, id);
  return slider && e2e::Send(slider, TBM_SETPOS, TRUE, value, 5000) &&
         SendOrMinus(slider, TBM_GETPOS) == value && Settle(dialog);
}

// The control's rectangle in the client area of `parent`.
SRect RectIn(HWND parent, HWND control)
{
  RECT r = {};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string Describe(const SRect& r)
{
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

DWORD RegistryWord(const char* name)
{
  DWORD word = 0xDEADBEEF;
  e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, name, &word);
  return word;
}

std::map<std::string, e2e::RegistryValue> RegistrySnapshot()
{
  std::map<std::string, e2e::RegistryValue> values;
  for (const std::string& name : e2e::ValueNames(HKEY_CURRENT_USER, kSettingsKey))
    e2e::ReadValue(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), &values[name]);
  return values;
}

void ExpectSameRegistry(const std::map<std::string, e2e::RegistryValue>& expected, const char* how)
{
  const auto actual = RegistrySnapshot();
  ASSERT_EQ(actual.size(), expected.size()) << how;
  for (const auto& [name, value] : expected) {
    auto found = actual.find(name);
    ASSERT_NE(found, actual.end()) << how << ": " << name;
    EXPECT_EQ(found->second.type, value.type) << how << ": " << name;
    EXPECT_EQ(found->second.data, value.data) << how << ": " << name;
  }
}

int StoredFishCount()
{
  int count = 0;
  for (int i = 0; i < 15; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Fish%02d", i);
    DWORD slot = 0;
    if (e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, name, &slot) && slot != 0)
      ++count;
  }
  return count;
}

// Types `path` into the file dialog titled `title` and presses OK; waits until it is gone.
void ChooseFile(DWORD processId, const char* title, const std::string& path)
{
  HWND chooser = e2e::WaitForWindow("#32770", title, kReactTimeout, processId);
  ASSERT_NE(chooser, nullptr) << "no dialog \"" << title << "\"";
  HWND box = GetDlgItem(chooser, cmb13);
  if (!box)
    box = GetDlgItem(chooser, edt1);
  ASSERT_NE(box, nullptr) << "no file name box";
  ASSERT_TRUE(e2e::Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), 5000));
  ASSERT_TRUE(e2e::Post(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK))));
  ASSERT_TRUE(e2e::WaitForWindowGone(chooser, kReactTimeout)) << "the dialog stayed open";
}

class DialogE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
    e2e::CloseAllWindows(nullptr, kSettingsTitle, 10000);
    e2e::CloseAllWindows(kAquariumClass, nullptr, 10000);
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  }

  // A relaunched aquarium is not one of the harness's processes: asked to close as a starting copy
  // would.
  void TearDown() override
  {
    while (HWND aquarium = e2e::FindAppWindow(kAquariumClass, nullptr)) {
      e2e::Send(aquarium, kCloseRequest, 0, 0, kReactTimeout);
      if (!e2e::WaitForWindowGone(aquarium, kReactTimeout))
        break;
    }
  }

  // Starts the program and waits until its dialog draws the preview.
  HWND OpenDialog(const std::string& arguments, DWORD* id)
  {
    *id = m_processes.Start(e2e::ProgramFile(), arguments);
    if (*id == 0)
      return nullptr;
    HWND dialog = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, *id);
    if (dialog && !WaitUntil([&] { return FramesPresented(dialog) > 0; }, kStartTimeout))
      return nullptr;
    return dialog;
  }

  // Closes with "Exit" and waits for the process to end with code 0.
  void ExitDialog(HWND dialog, DWORD id)
  {
    ASSERT_TRUE(e2e::Post(GetDlgItem(dialog, kExit), BM_CLICK));
    DWORD code = 1;
    ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
    EXPECT_EQ(code, 0u);
  }

  // Selects the species row and clicks "+" or "-".
  void ClickAddOrRemove(HWND dialog, int button)
  {
    ASSERT_EQ(SendOrMinus(GetDlgItem(dialog, kFishList), LB_SETCURSEL, kSpeciesRow), kSpeciesRow);
    ASSERT_TRUE(e2e::Send(GetDlgItem(dialog, button), BM_CLICK, 0, 0, 5000));
  }

  e2e::CProcesses m_processes;
};

// A few page controls where they must be, whatever the program's page tables say.
const struct {
  int tab, id;
  SRect rect;
} kFixedPageRects[] = {
    {kLightTab, 1103, {20, 11, 288, 19}},   {kLightTab, 1086, {250, 60, 44, 19}},
    {kLightTab, 1099, {250, 131, 44, 19}},  {kLightTab, 1101, {220, 165, 80, 24}},
    {kAquariumTab, 1074, {136, 90, 120, 24}}, {kAquariumTab, 1079, {256, 170, 40, 26}},
    {kControlTab, 1044, {16, 111, 270, 19}}, {kControlTab, 1121, {16, 160, 270, 30}},
    {kControlTab, 1045, {16, 135, 116, 19}}, {kControlTab, 1046, {136, 133, 150, 24}},
    {kDisplayTab, 1026, {42, 159, 270, 19}}, {kDisplayTab, 1027, {14, 180, 80, 19}},
    {kDisplayTab, 1029, {198, 180, 100, 19}},
};

TEST_F(DialogE2e, EverySwitchOpensTheDialogWithItsTabsAndLayout)
{
  // A window of our own stands in for the display control panel's.
  HWND owner =
      CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  const std::string withHandle = "/c:" + std::to_string(reinterpret_cast<uintptr_t>(owner));
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(screenHeight, 600) << "the test screen has the full layout";

  for (const std::string& arguments : {std::string("-c Launch"), std::string("/c"), withHandle}) {
    SCOPED_TRACE(arguments);
    DWORD id = 0;
    HWND dialog = OpenDialog(arguments, &id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog), kSettingsTitle);

    HWND tabs = Tabs(dialog);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(SendOrMinus(tabs, TCM_GETITEMCOUNT), 6);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(TabText(tabs, i), kTabNames[i]) << "tab " << i;
    EXPECT_EQ(SendOrMinus(tabs, TCM_GETCURSEL), kLightTab);
    EXPECT_NE(VisiblePageWith(dialog, kLock), nullptr) << "the Light page shows first";

    RECT client = {};
    ASSERT_TRUE(GetClientRect(dialog, &client));
    EXPECT_EQ(client.right, kDialogClientWidth);
    EXPECT_EQ(client.bottom, 584);
    for (int control : DialogControlIds()) {
      SRect expected;
      ASSERT_TRUE(DialogControlRect(control, screenHeight, &expected));
      HWND item = GetDlgItem(dialog, control);
      ASSERT_NE(item, nullptr) << "control " << control;
      EXPECT_EQ(Describe(RectIn(dialog, item)), Describe(expected)) << "control " << control;
    }
    // A few rectangles as they must be, whatever the program's table says.
    const struct {
      int id;
      SRect rect;
    } fixed[] = {{1001, {7, 0, 616, 78}},    {1002, {10, 80, 312, 227}},  {1003, {330, 136, 292, 409}},
                 {1004, {332, 84, 290, 19}}, {1013, {341, 547, 95, 30}},  {1015, {548, 547, 70, 30}},
                 {1020, {10, 308, 312, 234}}};
    for (const auto& f : fixed)
      EXPECT_EQ(Describe(RectIn(dialog, GetDlgItem(dialog, f.id))), Describe(f.rect)) << "control " << f.id;
    EXPECT_EQ(Describe(RectIn(dialog, Sheet(dialog))), Describe(SRect{10, 80, 312, 227})) << "the sheet";

    if (arguments == "-c Launch") {
      // Every page, its controls where the page table puts them, and a picture of it.
      for (int tab = kLightTab; tab <= kAboutTab; ++tab) {
        HWND page = ShowPage(dialog, ETab(tab));
        ASSERT_NE(page, nullptr) << kTabNames[tab];
        static const ESetupPage kPages[] = {ESetupPage::Light,   ESetupPage::Tank,     ESetupPage::Music,
                                            ESetupPage::Control, ESetupPage::Hardware, ESetupPage::Help};
        for (const SPlacedControl& placed : PageLayout(kPages[tab])) {
          HWND item = GetDlgItem(page, placed.id);
          ASSERT_NE(item, nullptr) << kTabNames[tab] << " control " << placed.id;
          SRect actual = RectIn(page, item), expected = placed.rect;
          char className[32] = {};
          GetClassNameA(item, className, sizeof className);
          if (std::strcmp(className, "ComboBox") == 0)
            actual.height = expected.height = 0;  // a closed drop-down is shorter than its list
          EXPECT_EQ(Describe(actual), Describe(expected)) << kTabNames[tab] << " control " << placed.id;
        }
        for (const auto& f : kFixedPageRects) {
          if (f.tab != tab)
            continue;
          EXPECT_EQ(Describe(RectIn(page, GetDlgItem(page, f.id))), Describe(f.rect)) << "control " << f.id;
        }
        ASSERT_TRUE(Settle(dialog));
        const std::string shot = e2e::SaveScreenshot(dialog, std::string("dialog-page-") + kTabNames[tab]);
        EXPECT_FALSE(shot.empty());
        std::cout << "screenshot: " << shot << "\n";
        RecordProperty(std::string("screenshot-") + kTabNames[tab], shot);
      }
    }

    ASSERT_TRUE(e2e::Post(dialog, WM_CLOSE));
    DWORD code = 1;
    ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
    EXPECT_EQ(code, 0u);
  }
  DestroyWindow(owner);
}

TEST_F(DialogE2e, PreviewDrawsMovingFish)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  const long long frames = FramesPresented(dialog);
  EXPECT_TRUE(WaitUntil([&] { return FramesPresented(dialog) >= frames + 10; }, kReactTimeout));
  EXPECT_GT(Probe(dialog, PROBE_FISH), 0);

  e2e::CImage first, second;
  ASSERT_TRUE(CapturePreview(dialog, &first));
  EXPECT_EQ(first.width, 312);
  EXPECT_EQ(first.height, 234);
  Sleep(1000);  // the fish swim on
  ASSERT_TRUE(CapturePreview(dialog, &second));
  ASSERT_EQ(first.pixels.size(), second.pixels.size());
  size_t changed = 0, lit = 0;
  for (size_t i = 0; i < first.pixels.size(); ++i) {
    changed += first.pixels[i] != second.pixels[i];
    lit += first.pixels[i] != 0;
  }
  EXPECT_GT(lit, first.pixels.size() / 2) << "the preview is drawn, not black";
  EXPECT_GT(changed, first.pixels.size() / 200) << "the picture moved";
  const std::string shot = e2e::OutputFolder() + "dialog-preview.bmp";
  EXPECT_TRUE(e2e::SaveBmp(second, shot));
  std::cout << "screenshot: " << shot << "\n";
  ExitDialog(dialog, id);
}

TEST_F(DialogE2e, FishButtonsAndListBoxesChangeThePopulation)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND totals = GetDlgItem(dialog, kTotals);
  HWND list = GetDlgItem(dialog, kFishList);
  auto fishShown = [&](int count) {
    return WaitUntil([&] { return Text(totals) == TotalsLine(count); }, kReactTimeout);
  };
  auto fishInWorld = [&](long long count) -> ::testing::AssertionResult {
    if (WaitUntil([&] { return Probe(dialog, PROBE_FISH) == count; }, kReactTimeout))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "PROBE_FISH " << Probe(dialog, PROBE_FISH) << ", not " << count;
  };

  ASSERT_TRUE(e2e::Send(GetDlgItem(dialog, kClearAll), BM_CLICK, 0, 0, 5000));
  ASSERT_TRUE(fishShown(0)) << Text(totals);
  EXPECT_TRUE(fishInWorld(0));
  // A species may swim in a school: one fish of the list is that many in the world.
  ClickAddOrRemove(dialog, kAdd);
  EXPECT_TRUE(fishShown(1)) << Text(totals);
  long long school = 0;
  EXPECT_TRUE(WaitUntil([&] { return (school = Probe(dialog, PROBE_FISH)) > 0; }, kReactTimeout));
  ClickAddOrRemove(dialog, kRemove);
  EXPECT_TRUE(fishShown(0)) << Text(totals);
  EXPECT_TRUE(fishInWorld(0));
  for (int i = 1; i <= 16; ++i)
    ClickAddOrRemove(dialog, kAdd);
  EXPECT_TRUE(fishShown(15)) << "a 16th fish is refused: " << Text(totals);
  EXPECT_TRUE(fishInWorld(15 * school));
  ASSERT_TRUE(e2e::Send(GetDlgItem(dialog, kClearAll), BM_CLICK, 0, 0, 5000));
  ASSERT_TRUE(fishShown(0)) << Text(totals);

  // The row's boxes: the picture adds, the number beside it removes.
  RECT row = {};
  ASSERT_TRUE(ListRowRect(list, kSpeciesRow, &row));
  const int y = (row.top + row.bottom) / 2, addX = row.left + 40, removeX = row.left + 94,
            outsideX = row.left + 200;
  ASSERT_TRUE(PostClick(list, addX, y));
  EXPECT_TRUE(fishShown(1)) << Text(totals);
  ASSERT_TRUE(PostClick(list, removeX, y));
  EXPECT_TRUE(fishShown(0)) << Text(totals);

  // Held: one more once a second, nothing on release.
  ASSERT_TRUE(e2e::Post(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(addX, y)));
  ASSERT_TRUE(WaitUntil([&] { return Text(totals) != TotalsLine(0); }, 5000)) << "holding added nothing";
  ASSERT_TRUE(e2e::Post(list, WM_LBUTTONUP, 0, MAKELPARAM(addX, y)));
  ASSERT_TRUE(Settle(dialog));
  EXPECT_EQ(Text(totals), TotalsLine(1)) << "the release added another";

  // Pressed on the box, let go beside it: nothing.
  ASSERT_TRUE(e2e::Post(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(addX, y)));
  ASSERT_TRUE(e2e::Post(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(outsideX, y)));
  ASSERT_TRUE(e2e::Post(list, WM_LBUTTONUP, 0, MAKELPARAM(outsideX, y)));
  ASSERT_TRUE(Settle(dialog));
  EXPECT_EQ(Text(totals), TotalsLine(1));
  EXPECT_TRUE(fishInWorld(school));
  ExitDialog(dialog, id);
  EXPECT_EQ(StoredFishCount(), 1);
}

TEST_F(DialogE2e, OnlyExitAndTheCloseRequestSave)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  ExitDialog(dialog, id);  // the defaults, stored
  const auto stored = RegistrySnapshot();
  ASSERT_FALSE(stored.empty());
  const int defaultFish = StoredFishCount();

  // Escape at the focused control, then the close box: the changes are dropped.
  for (bool escape : {true, false}) {
    dialog = OpenDialog("-c Launch", &id);
    ASSERT_NE(dialog, nullptr);
    ClickAddOrRemove(dialog, kAdd);
    HWND page = VisiblePageWith(dialog, kLock);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Toggle(page, kLock));
    if (escape) {
      GUITHREADINFO thread = {};
      thread.cbSize = sizeof thread;
      ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread));
      ASSERT_NE(thread.hwndFocus, nullptr);
      ASSERT_TRUE(e2e::PostKey(thread.hwndFocus, VK_ESCAPE));
    } else {
      ASSERT_TRUE(e2e::Post(dialog, WM_CLOSE));
    }
    DWORD code = 1;
    ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
    EXPECT_EQ(code, 0u);
    ExpectSameRegistry(stored, escape ? "Escape" : "WM_CLOSE");
  }

  // "Exit" stores the changes.
  dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  ClickAddOrRemove(dialog, kAdd);
  ASSERT_TRUE(Toggle(VisiblePageWith(dialog, kLock), kLock));
  ExitDialog(dialog, id);
  EXPECT_EQ(ByteOf(RegistryWord("Lights"), 2), 1u) << "lock stored";
  EXPECT_EQ(StoredFishCount(), defaultFish + 1);

  // The close request of a starting copy saves before the call returns.
  dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Toggle(VisiblePageWith(dialog, kLock), kLock));
  ClickAddOrRemove(dialog, kRemove);
  ASSERT_TRUE(e2e::Send(dialog, kCloseRequest, 0, 0, kReactTimeout));
  EXPECT_EQ(ByteOf(RegistryWord("Lights"), 2), 0u) << "unlock stored by the time the request returned";
  EXPECT_EQ(StoredFishCount(), defaultFish);
  DWORD code = 1;
  ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
  EXPECT_EQ(code, 0u);

  // "Exit" clicked twice in a row: one clean end.
  dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND exitButton = GetDlgItem(dialog, kExit);
  ASSERT_TRUE(e2e::Post(exitButton, BM_CLICK));
  ASSERT_TRUE(e2e::Post(exitButton, BM_CLICK));
  code = 1;
  ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
  EXPECT_EQ(code, 0u);
}

TEST_F(DialogE2e, EveryBoxAndSliderWritesItsByte)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);

  // Light: hold 2:05, then locked (which disables the duration).
  HWND light = VisiblePageWith(dialog, kLock);
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(light, kMinutes)));
  ASSERT_TRUE(MoveSlider(dialog, light, kMinutes, 2));
  ASSERT_TRUE(MoveSlider(dialog, light, kSeconds, 5));
  ASSERT_TRUE(Toggle(light, kLock));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(light, kMinutes)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(light, kSeconds)));

  // Aquarium: sliders first (Location and Volume are disabled by the curtain and mute below).
  HWND tank = ShowPage(dialog, kAquariumTab);
  ASSERT_NE(tank, nullptr);
  const struct {
    int id, value;
  } sliders[] = {{kLocation, 10}, {kAmount, 33}, {kPower, 70}, {kVolume, 40}};
  for (const auto& s : sliders)
    ASSERT_TRUE(MoveSlider(dialog, tank, s.id, s.value)) << "slider " << s.id;
  ASSERT_EQ(Probe(dialog, PROBE_WATER_FROG), 0);
  ASSERT_EQ(Probe(dialog, PROBE_SOUND_DEVICE), 1) << "the preview plays the water sound";
  ASSERT_EQ(Probe(dialog, PROBE_WATER_PLAYING), 1);
  for (int box : {kRising, kCurtain, kFrog, kMute})
    ASSERT_TRUE(Toggle(tank, box)) << "box " << box;
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tank, kLocation))) << "the curtain has no location";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tank, kVolume))) << "muted";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(tank, kAmount)));
  // The preview's sound follows at once.
  EXPECT_TRUE(WaitUntil([&] { return Probe(dialog, PROBE_WATER_FROG) == 1; }, kReactTimeout));
  EXPECT_TRUE(WaitUntil([&] { return Probe(dialog, PROBE_WATER_PLAYING) == 0; }, kReactTimeout));

  HWND control = ShowPage(dialog, kControlTab);
  ASSERT_NE(control, nullptr);
  for (int box = kHideCursor; box <= kExitWhenMinimised; ++box)
    ASSERT_TRUE(Toggle(control, box)) << "box " << box;

  HWND display = ShowPage(dialog, kDisplayTab);
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(Toggle(display, kMaxBits));
  const bool desktopBoxUsable = IsWindowEnabled(GetDlgItem(display, kDesktopResolution));
  if (desktopBoxUsable) {
    ASSERT_TRUE(Toggle(display, kDesktopResolution));
  }
  ASSERT_TRUE(Settle(dialog));
  ExitDialog(dialog, id);

  EXPECT_EQ(RegistryWord("Display"), 0x01010100u) << "max bits, frog, exit when minimised";
  EXPECT_EQ(RegistryWord("Lights") & 0xFFFFFF, 0x01007Du) << "hold 125 s, locked";
  EXPECT_EQ(RegistryWord("Bubbles"), 0x0121000Au) << "location 10, falling, amount 33, curtain";
  EXPECT_EQ(RegistryWord("Tanks"), 0x00000128u) << "volume 40, cursor hidden, no real-time normals";
  EXPECT_EQ(RegistryWord("Tanks2"), 0x00460101u) << "muted, mouse exit, power 70";
  const DWORD mode = RegistryWord("Resolution mode");
  EXPECT_EQ(ByteOf(mode, 2), desktopBoxUsable ? 0u : 1u) << "desktop resolution";
  EXPECT_EQ(ByteOf(mode, 3), 1u) << "topmost";
}

// The Control page's battery frame rate: a slider of 5 to 60 that shows the registry's value, is
// stored as the REG_DWORD "Battery frame rate" when the dialog saves, goes back to 20 with "Default",
// and leaves the settings record alone.
TEST_F(DialogE2e, BatteryRateSliderStoresItsOwnValue)
{
  const char* const kRateValue = "Battery frame rate";
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND control = ShowPage(dialog, kControlTab);
  ASSERT_NE(control, nullptr);
  HWND slider = GetDlgItem(control, kBatteryRate);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(SendOrMinus(slider, TBM_GETRANGEMIN), 5);
  EXPECT_EQ(SendOrMinus(slider, TBM_GETRANGEMAX), 60);
  EXPECT_EQ(SendOrMinus(slider, TBM_GETPOS), 20) << "no value yet: the default";
  EXPECT_EQ(Text(GetDlgItem(control, kBatteryRate - 1)), " On battery ");
  ExitDialog(dialog, id);
  auto stored = RegistrySnapshot();
  ASSERT_EQ(RegistryWord(kRateValue), 20u);
  EXPECT_EQ(stored[kRateValue].type, DWORD(REG_DWORD));

  // Moved and saved: only its own value changes.
  dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  control = ShowPage(dialog, kControlTab);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(MoveSlider(dialog, control, kBatteryRate, 45));
  ExitDialog(dialog, id);
  EXPECT_EQ(RegistryWord(kRateValue), 45u);
  stored[kRateValue].data = {45, 0, 0, 0};
  ExpectSameRegistry(stored, "the rate moved");

  // Read back when the dialog opens; "Default" puts 20 back; Escape drops a change.
  dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  control = ShowPage(dialog, kControlTab);
  ASSERT_NE(control, nullptr);
  slider = GetDlgItem(control, kBatteryRate);
  EXPECT_EQ(SendOrMinus(slider, TBM_GETPOS), 45);
  ASSERT_TRUE(e2e::Send(GetDlgItem(dialog, kDefault), BM_CLICK, 0, 0, kReactTimeout));
  EXPECT_TRUE(WaitUntil([&] { return SendOrMinus(slider, TBM_GETPOS) == 20; }, kReactTimeout));
  ExitDialog(dialog, id);
  EXPECT_EQ(RegistryWord(kRateValue), 20u);

  ASSERT_TRUE(e2e::WriteDword(HKEY_CURRENT_USER, kSettingsKey, kRateValue, 100));  // out of range
  dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  control = ShowPage(dialog, kControlTab);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(SendOrMinus(GetDlgItem(control, kBatteryRate), TBM_GETPOS), 20) << "a rate out of range reads as 20";
  ASSERT_TRUE(MoveSlider(dialog, control, kBatteryRate, 5));
  ASSERT_TRUE(e2e::Post(dialog, WM_CLOSE));  // closed without saving
  DWORD code = 1;
  ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
  EXPECT_EQ(RegistryWord(kRateValue), 100u) << "not saved";
}

// The Display page's choice of monitors is a registry value of its own, written as it is chosen and
// shown again the next time.
TEST_F(DialogE2e, TheMonitorsChoiceWritesItsOwnValue)
{
  const int kAllMonitors = 1028, kPrimaryOnly = 1029;
  const char* const kMonitorsValue = "Monitors";
  for (const DWORD choice : {1u, 0u}) {
    DWORD id = 0;
    HWND dialog = OpenDialog("-c Launch", &id);
    ASSERT_NE(dialog, nullptr);
    HWND display = ShowPage(dialog, kDisplayTab);
    ASSERT_NE(display, nullptr);
    HWND all = GetDlgItem(display, kAllMonitors), primary = GetDlgItem(display, kPrimaryOnly);
    ASSERT_TRUE(all && primary);
    EXPECT_EQ(Text(all), " All monitors ");
    EXPECT_EQ(Text(primary), " Primary only ");
    // The other choice is the stored one (all monitors when nothing is stored yet).
    EXPECT_EQ(SendOrMinus(choice == 1 ? all : primary, BM_GETCHECK), BST_CHECKED) << "the stored choice is shown";
    EXPECT_EQ(SendOrMinus(choice == 1 ? primary : all, BM_GETCHECK), BST_UNCHECKED);
    ASSERT_TRUE(e2e::Send(choice == 1 ? primary : all, BM_CLICK, 0, 0, 5000));
    EXPECT_EQ(SendOrMinus(choice == 1 ? all : primary, BM_GETCHECK), BST_UNCHECKED) << "one choice at a time";
    DWORD stored = 99;
    EXPECT_TRUE(WaitUntil([&] { return e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, kMonitorsValue, &stored) &&
                                       stored == choice; }, kReactTimeout))
        << "stored " << stored;
    ExitDialog(dialog, id);
  }
}

TEST_F(DialogE2e, ChosenColourIsStoredAndUnlocksTheLights)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND light = VisiblePageWith(dialog, kLock);
  ASSERT_NE(light, nullptr);
  ASSERT_TRUE(Toggle(light, kLock));  // locked, so that the colour has something to unlock

  ASSERT_TRUE(e2e::Post(GetDlgItem(light, kForeground0), BM_CLICK));
  HWND chooser = e2e::WaitForWindow("#32770", "Color", kReactTimeout, id);
  ASSERT_NE(chooser, nullptr) << "no colour dialog";
  const struct {
    int id;
    const char* value;
  } edits[] = {{706, "255"}, {707, "0"}, {708, "0"}};  // Red, Green, Blue
  for (const auto& e : edits) {
    HWND edit = GetDlgItem(chooser, e.id);
    ASSERT_NE(edit, nullptr) << "edit " << e.id;
    ASSERT_TRUE(e2e::Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.value), 5000));
  }
  ASSERT_TRUE(e2e::Post(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK))));
  ASSERT_TRUE(e2e::WaitForWindowGone(chooser, kReactTimeout));
  EXPECT_TRUE(WaitUntil([&] { return !Checked(light, kLock); }, kReactTimeout)) << "the lock box is cleared";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(light, kMinutes)));
  ExitDialog(dialog, id);

  EXPECT_EQ(RegistryWord("Light foreground color0"), 0x0000FFu);
  EXPECT_EQ(ByteOf(RegistryWord("Lights"), 2), 0u) << "unlocked";
  EXPECT_EQ(RegistryWord("Light foreground color1"), 0xAAFFAAu) << "the others keep theirs";
}

TEST_F(DialogE2e, DefaultResetsAndSettingsFilesRoundTrip)
{
  const std::string folder = e2e::OutputFolder() + "dialog-files\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "Dialog.lr";
  DeleteFileA(file.c_str());

  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND totals = GetDlgItem(dialog, kTotals);

  // Changed, then back to the defaults.
  ClickAddOrRemove(dialog, kAdd);
  HWND tank = ShowPage(dialog, kAquariumTab);
  ASSERT_NE(tank, nullptr);
  ASSERT_TRUE(Toggle(tank, kCurtain));
  ASSERT_TRUE(Toggle(tank, kRising));
  HWND control = ShowPage(dialog, kControlTab);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(Toggle(control, kHideCursor));
  ASSERT_TRUE(e2e::Send(GetDlgItem(dialog, kDefault), BM_CLICK, 0, 0, kReactTimeout));
  EXPECT_TRUE(WaitUntil([&] { return Text(totals) == TotalsLine(0); }, kReactTimeout)) << Text(totals);
  EXPECT_FALSE(Checked(control, kHideCursor));
  EXPECT_TRUE(Checked(control, kRealTimeNormals));
  EXPECT_TRUE(Checked(tank, kRising));
  EXPECT_FALSE(Checked(tank, kCurtain));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(tank, kLocation)));

  // Saved with the curtain on, changed, loaded back.
  tank = ShowPage(dialog, kAquariumTab);
  ASSERT_TRUE(Toggle(tank, kCurtain));
  ASSERT_TRUE(e2e::Post(GetDlgItem(dialog, kSave), BM_CLICK));
  ChooseFile(id, "Save Lumareef Settings", file);
  ASSERT_TRUE(WaitUntil([&] { return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES; },
                        kReactTimeout));
  ASSERT_TRUE(Toggle(tank, kCurtain));
  ASSERT_TRUE(Toggle(tank, kFrog));
  ASSERT_TRUE(e2e::Post(GetDlgItem(dialog, kLoad), BM_CLICK));
  ChooseFile(id, "Load Lumareef Settings", file);
  EXPECT_TRUE(WaitUntil([&] { return Checked(tank, kCurtain) && !Checked(tank, kFrog); }, kReactTimeout))
      << "the page shows the file's settings";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tank, kLocation)));
  ExitDialog(dialog, id);

  EXPECT_EQ(RegistryWord("Bubbles"), 0x01640132u) << "the defaults with the file's curtain";
  EXPECT_EQ(RegistryWord("Display"), 0x00000000u) << "no frog";
  EXPECT_EQ(RegistryWord("Tanks"), 0x01000064u) << "cursor shown again";
  EXPECT_EQ(StoredFishCount(), 0);
}

TEST_F(DialogE2e, WindowedRelaunchesAndSpaceComesBack)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND tank = ShowPage(dialog, kAquariumTab);
  ASSERT_NE(tank, nullptr);
  ASSERT_TRUE(Toggle(tank, kCurtain));
  ASSERT_TRUE(e2e::Post(GetDlgItem(dialog, kWindowed), BM_CLICK));
  DWORD code = 1;
  ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
  EXPECT_EQ(code, 0u);

  HWND aquarium = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout);
  ASSERT_NE(aquarium, nullptr) << "no windowed aquarium";
  std::string position;
  ASSERT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", &position));
  EXPECT_TRUE(position.size() > 2 && position.substr(position.size() - 2) == " 1") << position;
  EXPECT_EQ(ByteOf(RegistryWord("Bubbles"), 3), 1u) << "saved before the relaunch";

  // Space: the aquarium gives way to the dialog, which shows the saved settings.
  ASSERT_TRUE(e2e::PostKey(aquarium, VK_SPACE));
  HWND again = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout);
  ASSERT_NE(again, nullptr) << "Space opened no dialog";
  EXPECT_TRUE(e2e::WaitForWindowGone(aquarium, kStartTimeout));
  ASSERT_TRUE(WaitUntil([&] { return FramesPresented(again) > 0; }, kStartTimeout));
  tank = ShowPage(again, kAquariumTab);
  ASSERT_NE(tank, nullptr);
  EXPECT_TRUE(Checked(tank, kCurtain));
  ASSERT_TRUE(e2e::Post(again, WM_CLOSE));
  EXPECT_TRUE(e2e::WaitForWindowGone(again, kStartTimeout));
}

// The Amount slider reaches the preview's bubbles at once: none left at 0, the water full again at 100.
TEST_F(DialogE2e, TheAmountSliderEmptiesAndFillsThePreviewsBubbles)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND tank = ShowPage(dialog, kAquariumTab);
  ASSERT_NE(tank, nullptr);
  ASSERT_GT(Probe(dialog, PROBE_BUBBLES), 100) << "the default amount";
  ASSERT_TRUE(MoveSlider(dialog, tank, kAmount, 0));
  EXPECT_TRUE(WaitUntil([&] { return Probe(dialog, PROBE_BUBBLES) == 0; }, kReactTimeout));
  ASSERT_TRUE(MoveSlider(dialog, tank, kAmount, 100));
  EXPECT_TRUE(WaitUntil([&] { return Probe(dialog, PROBE_BUBBLES) > 100; }, kReactTimeout));
  ExitDialog(dialog, id);
}

// Without a 3D device (d3d8 disabled for the program) the error is shown without announcing the
// exit, and the dialog opens with a black preview in which the settings can still be changed.
TEST_F(DialogE2e, WithoutA3DDeviceTheDialogStillOpensAndSaves)
{
  const std::string overrides = "Software\\Wine\\AppDefaults\\Lumareef.scr";
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, overrides + "\\DllOverrides", "d3d8", ""));
  const DWORD id = m_processes.Start(e2e::ProgramFile(), "-c Launch");
  ASSERT_NE(id, 0u);
  HWND box = e2e::WaitForWindow("#32770", "Lumareef", kStartTimeout, id);
  ASSERT_NE(box, nullptr) << "the error is shown";
  const std::string text = e2e::MessageBoxText(box);
  EXPECT_EQ(text.rfind("Could not initialize Direct3D.", 0), 0u) << text;
  EXPECT_EQ(text.find("will now exit"), std::string::npos) << text;
  ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK, 0));

  HWND dialog = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, id);
  ASSERT_NE(dialog, nullptr) << "the dialog opens all the same";
  e2e::CImage preview;
  const auto black = [&] {
    if (!CapturePreview(dialog, &preview)) return false;
    for (uint32_t pixel : preview.pixels)
      if (pixel != 0) return false;
    return true;
  };
  EXPECT_TRUE(WaitUntil(black, kReactTimeout)) << "a black preview";
  EXPECT_EQ(FramesPresented(dialog), 0);

  ASSERT_TRUE(e2e::Send(GetDlgItem(dialog, kClearAll), BM_CLICK, 0, 0, 5000));
  ExitDialog(dialog, id);
  DWORD slot = 1;
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Fish00", &slot));
  EXPECT_EQ(slot, 0u) << "Clear All was saved";
  EXPECT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, overrides));
}

}  // namespace
