// The settings dialog's key table and its About page: the Control page's button opens "Accelerator
// Table" with the aquarium's keys and "Close" ends it; the About page's credits scroll while it is
// shown. The dialog lives in another process: list rows are read with the list box's own (marshalled)
// messages, pictures by capturing its windows, and every wait is for a condition.
#include "DialogDriver.h"
#include "Harness.h"

#include "dialog/KeyTable.h"
#include "scene/HelpText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dialog_e2e;

const char* const kKeyTableTitle = "Accelerator Table";

enum : int { kHideCursor = 1040, kKeyTableButton = 1121, kKeyList = 1122, kClose = 1109,
             kCreditsSeparator = 1125, kCredits = 1126 };
enum ETab { kControlTab = 3, kAboutTab = 5 };

// LB_GETTEXT is marshalled across processes, but Wine hands the text over as UTF-16 whichever
// version was asked for: read it as such (the key lines are plain ASCII).
std::string RowText(HWND list, int row)
{
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(list, LB_GETTEXTLEN, row, 0, SMTO_ABORTIFHUNG, 5000, &length) || length > 1000)
    return "<unreadable>";
  std::wstring wide(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(wide.data()), SMTO_ABORTIFHUNG, 5000,
                           &copied) ||
      copied != length)
    return "<unreadable>";
  return std::string(wide.begin(), wide.begin() + std::ptrdiff_t(length));
}

uint32_t SystemColour(int index)
{
  const COLORREF c = GetSysColor(index);
  return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

using KeyTableE2e = CSettingsDialogTest;

TEST_F(KeyTableE2e, ControlPageOpensTheKeyTableWithEveryKeyAndCloseEndsIt)
{
  HWND page = ShowPageWith(m_dialog, kControlTab, kHideCursor);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(e2e::Post(GetDlgItem(page, kKeyTableButton), BM_CLICK));
  HWND keys = e2e::WaitForWindow("#32770", kKeyTableTitle, kReactTimeout, m_id);
  ASSERT_NE(keys, nullptr) << "no key table";
  // The window is found as soon as it exists; it shows once its controls are made and placed.
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(keys) != FALSE; }, kReactTimeout));
  EXPECT_EQ(GetWindow(keys, GW_OWNER), m_dialog);

  RECT client = {};
  GetClientRect(keys, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 390);
  HWND list = GetDlgItem(keys, kKeyList);
  ASSERT_NE(list, nullptr);
  const RECT listRect = RectIn(keys, list);
  EXPECT_EQ(listRect.left, 4);
  EXPECT_EQ(listRect.top, 4);
  EXPECT_EQ(listRect.right - listRect.left, 390);
  EXPECT_EQ(listRect.bottom - listRect.top, 340);
  const RECT closeRect = RectIn(keys, GetDlgItem(keys, kClose));
  EXPECT_EQ(closeRect.left, 150);
  EXPECT_EQ(closeRect.top, 350);

  // The rows are the aquarium's full key list and one empty row.
  const std::vector<std::string> expected = KeyTableRows(HelpTextFor(Config));
  ASSERT_EQ(SendOrMinus(list, LB_GETCOUNT), LRESULT(expected.size()));
  for (size_t row = 0; row < expected.size(); ++row)
    EXPECT_EQ(RowText(list, int(row)), expected[row]) << "row " << row;
  EXPECT_EQ(SendOrMinus(list, LB_GETITEMHEIGHT, 0), 24);

  // The first row as drawn: the key box on the highlight-text colour, the description on the face,
  // the shadow line along the bottom (probed near the row's top and bottom, clear of the text).
  e2e::CImage row;
  POINT origin = {0, 0};  // of the list's client area, inside its border
  MapWindowPoints(list, keys, &origin, 1);
  const RECT firstRow = {origin.x, origin.y, origin.x + 380, origin.y + 24};
  ASSERT_TRUE(WaitUntil([&] {
    return CapturePart(keys, firstRow, &row) && row.At(2, 1) == SystemColour(COLOR_HIGHLIGHTTEXT);
  }, kReactTimeout)) << "the key box was not drawn";
  EXPECT_EQ(row.At(300, 1), SystemColour(COLOR_BTNFACE));
  EXPECT_EQ(row.At(300, 23), SystemColour(COLOR_BTNSHADOW));
  e2e::SaveScreenshot(keys, "KeyTable");

  ASSERT_TRUE(e2e::Post(GetDlgItem(keys, kClose), BM_CLICK));
  EXPECT_TRUE(e2e::WaitForWindowGone(keys, kReactTimeout)) << "the key table stayed open";
  EXPECT_TRUE(IsWindowEnabled(m_dialog));
}

TEST_F(KeyTableE2e, AboutPageScrollsTheCreditsWhileShown)
{
  HWND page = ShowPageWith(m_dialog, kAboutTab, kCredits);
  ASSERT_NE(page, nullptr);
  HWND panel = GetDlgItem(page, kCredits);
  const RECT panelRect = RectIn(page, panel);
  EXPECT_EQ(panelRect.left, 8);
  EXPECT_EQ(panelRect.top, 28);
  EXPECT_EQ(panelRect.right - panelRect.left, 288);
  EXPECT_EQ(panelRect.bottom - panelRect.top, 134);
  const RECT separatorRect = RectIn(page, GetDlgItem(page, kCreditsSeparator));
  EXPECT_EQ(separatorRect.left, 13);
  EXPECT_EQ(separatorRect.top, 6);

  RECT inside = {};
  GetClientRect(panel, &inside);
  MapWindowPoints(panel, m_dialog, reinterpret_cast<POINT*>(&inside), 2);
  e2e::CImage first, later;
  // The first heading (bright cyan) and body lines (white) on black are in view from the start.
  auto shows = [](const e2e::CImage& image, uint32_t colour) {
    for (uint32_t c : image.pixels)
      if (c == colour)
        return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil([&] {
    return CapturePart(m_dialog, inside, &first) && shows(first, 0x000000) && shows(first, 0x00FFFF) &&
           shows(first, 0xFFFFFF);
  }, kReactTimeout)) << "the credits panel shows no credits";
  // One pixel every 60 ms: a later picture differs.
  ASSERT_TRUE(WaitUntil([&] { return CapturePart(m_dialog, inside, &later) && later.pixels != first.pixels; },
                        kReactTimeout))
      << "the credits do not scroll";
  e2e::SaveBmp(first, e2e::OutputFolder() + "Credits1.bmp");
  e2e::SaveBmp(later, e2e::OutputFolder() + "Credits2.bmp");
  e2e::SaveScreenshot(m_dialog, "AboutPage");

  // The later picture is the first one moved up: its top rows appear lower in the first.
  bool movedUp = false;
  for (int shift = 1; shift < first.height / 2 && !movedUp; ++shift) {
    bool same = true;
    for (int y = 0; y + shift < first.height && same; ++y)
      for (int x = 0; x < first.width && same; ++x)
        same = later.At(x, y) == first.At(x, y + shift);
    movedUp = same;
  }
  EXPECT_TRUE(movedUp) << "the new picture is not the old one scrolled up";
}

} // namespace
