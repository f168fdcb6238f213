// The settings dialog without a 3D device: the settings can still be changed.
#include "Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the settings dialog in a separate process whose d3d8 is disabled through Wine's per-program
// registry overrides. The test confirms the error box, waits for the dialog, samples the middle
// pixel of its preview, then clears the fish and exits. The registry carries state both ways: the
// override must be written before the process starts, and the saved slot is read after it ends.
const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kOverrides = "Software\\Wine\\AppDefaults\\Lumareef.scr";
const DWORD kTimeout = 30000;

TEST(DialogWithoutDevice, OpensWithABlackPreviewAndStillSaves)
{
  // With the old settings gone, a "Fish00" found at the end can only come from this run.
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  // d3d8.dll disabled for this program only (an empty load order).
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, std::string(kOverrides) + "\\DllOverrides", "d3d8", ""));
  e2e::CProcesses processes;
  const DWORD id = processes.Start(e2e::ProgramFile(), "-c Launch");
  ASSERT_NE(id, 0u);

  HWND box = e2e::WaitForWindow("#32770", "Lumareef", kTimeout, id);
  ASSERT_NE(box, nullptr) << "the error is shown";
  const std::string text = e2e::MessageBoxText(box);
  EXPECT_EQ(text.rfind("Could not initialize Direct3D.", 0), 0u) << text;
  EXPECT_EQ(text.find("will now exit"), std::string::npos) << text;
  ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK, 0));

  HWND dialog = e2e::WaitForWindow(nullptr, "Lumareef Settings", kTimeout, id);
  ASSERT_NE(dialog, nullptr) << "the dialog opens all the same";
  HWND preview = GetDlgItem(dialog, 1020);
  ASSERT_NE(preview, nullptr);
  e2e::CImage image;
  // Polls for up to 50 × 100 ms, about 5 seconds; the width is tested before At so that an empty
  // capture is never indexed.
  for (int i = 0; i < 50 && !(e2e::CaptureWindow(preview, &image) && image.width > 0 && image.At(image.width / 2, image.height / 2) == 0);
       ++i)
    Sleep(100);
  ASSERT_GT(image.width, 0);
  EXPECT_EQ(image.At(image.width / 2, image.height / 2), 0u) << "a black preview";

  // A change and "Exit": the settings are saved.
  HWND clearAll = GetDlgItem(dialog, 1005);
  ASSERT_NE(clearAll, nullptr);
  ASSERT_TRUE(e2e::Send(clearAll, BM_CLICK, 0, 0, 5000));
  ASSERT_TRUE(e2e::Send(GetDlgItem(dialog, 1015), BM_CLICK, 0, 0, 5000));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, kTimeout, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  // Starts at 1 so that a value left unread cannot pass for the expected 0.
  DWORD slot = 1;
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Fish00", &slot));
  EXPECT_EQ(slot, 0u) << "Clear All was saved";
  EXPECT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kOverrides));
}

}  // namespace
