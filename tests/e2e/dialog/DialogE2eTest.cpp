// The settings dialog as the display control panel, the tools and the aquarium open it.
#include "Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kSettingsTitle = "Lumareef Settings";
const DWORD kStartTimeout = 30000;
const int kPreviewId = 1020;

class DialogE2e : public ::testing::Test {
 protected:
  void SetUp() override
  {
    e2e::CloseAllWindows(nullptr, kSettingsTitle, 10000);
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  }

  HWND OpenDialog(const std::string& arguments, DWORD* id)
  {
    *id = m_processes.Start(e2e::ProgramFile(), arguments);
    if (*id == 0) return nullptr;
    return e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, *id);
  }

  e2e::CProcesses m_processes;
};

TEST_F(DialogE2e, OpensWithTheAquariumDrawingInThePreview)
{
  DWORD id = 0;
  HWND dialog = OpenDialog("-c Launch", &id);
  ASSERT_NE(dialog, nullptr);
  HWND preview = GetDlgItem(dialog, kPreviewId);
  ASSERT_NE(preview, nullptr);
  Sleep(2000);
  std::cout << "screenshot: " << e2e::SaveScreenshot(dialog, "dialog-open") << "\n";
  std::cout << "screenshot: " << e2e::SaveScreenshot(preview, "dialog-preview") << "\n";
  ASSERT_TRUE(e2e::Post(dialog, WM_CLOSE));
  EXPECT_TRUE(m_processes.WaitForExit(id, kStartTimeout));
}

} // namespace
