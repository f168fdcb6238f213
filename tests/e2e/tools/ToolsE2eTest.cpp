// The companion tools as a user's shortcuts start them: LumareefDemo opens the settings dialog from
// the screen saver in the Windows folder, LR_ActiveDesktop switches the desktop aquarium. Wine's
// shell creates the Active Desktop interface but implements none of its calls (every one returns
// E_NOTIMPL), so there the tool gets as far as registering the control and adds no item.
#include "Harness.h"
#include "ThreadWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kAppPathsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr";
const char* const kProgIdKey = "LumareefOcxCtrl.1";
const char* const kClassKey = "CLSID\\{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}";
const char* const kActiveDesktopServerKey =
    "CLSID\\{75048700-EF1F-11D0-9888-006097DEACF9}\\InprocServer32";
const char* const kMissingLibrary = "lumareef-e2e-missing.dll";
const char* const kAquariumClass = "Lumareef Class";
const char* const kSettingsTitle = "Lumareef Settings";
const char* const kDesktopTitle = "Lumareef Desktop";
const char* const kMessageBoxClass = "#32770";
const DWORD kStartTimeout = 30000;
const DWORD kToolTimeout = 15000;

std::string WindowsFolder()
{
  char folder[MAX_PATH] = {};
  GetWindowsDirectoryA(folder, sizeof folder);
  return folder;
}

// A top-level window of the test's own that stands in for the desktop the aquarium is drawn into.
class CHostWindow : public e2e::CThreadWindow {
public:
  CHostWindow() : CThreadWindow("LumareefE2eDesktopHost", "Host", WS_OVERLAPPEDWINDOW, {0, 0, 320, 240}) {}
};

class ToolsE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
    ASSERT_TRUE(e2e::CloseAllWindows(nullptr, kSettingsTitle, 10000));
    RemoveOurState();
    // A screen saver someone installed into the Windows folder is put aside, not lost.
    if (GetFileAttributesA(m_windowsCopy.c_str()) != INVALID_FILE_ATTRIBUTES) {
      DeleteFileA(m_setAside.c_str());
      ASSERT_TRUE(MoveFileA(m_windowsCopy.c_str(), m_setAside.c_str()));
      m_putBack = true;
    }
  }
  void TearDown() override
  {
    m_processes.StopAll();
    RemoveOurState();
    DeleteFileA(m_windowsCopy.c_str());
    if (m_putBack)
      MoveFileA(m_setAside.c_str(), m_windowsCopy.c_str());
  }

  // App Paths and the control's class registration, which the tool writes when missing; and the
  // shell's Active Desktop, which one test hides (also after a run that died before its clean-up).
  static void RemoveOurState()
  {
    std::string server;
    if (e2e::ReadString(HKEY_CLASSES_ROOT, kActiveDesktopServerKey, nullptr, &server) &&
        server == kMissingLibrary) {
      char system[MAX_PATH] = {};
      GetSystemDirectoryA(system, sizeof system);
      e2e::WriteString(HKEY_CLASSES_ROOT, kActiveDesktopServerKey, nullptr,
                       std::string(system) + "\\shell32.dll");
    }
    e2e::DeleteKeyTree(HKEY_LOCAL_MACHINE, kAppPathsKey);
    e2e::DeleteKeyTree(HKEY_CLASSES_ROOT, kProgIdKey);
    e2e::DeleteKeyTree(HKEY_CLASSES_ROOT, kClassKey);
  }

  static void HideActiveDesktop()
  {
    std::string server;
    ASSERT_TRUE(e2e::ReadString(HKEY_CLASSES_ROOT, kActiveDesktopServerKey, nullptr, &server));
    ASSERT_NE(server, kMissingLibrary);
    ASSERT_TRUE(e2e::WriteString(HKEY_CLASSES_ROOT, kActiveDesktopServerKey, nullptr, kMissingLibrary));
  }

  static void WriteAppPaths()
  {
    ASSERT_TRUE(e2e::WriteString(HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr, e2e::ProgramFile()));
    ASSERT_TRUE(e2e::WriteString(HKEY_LOCAL_MACHINE, kAppPathsKey, "Path", e2e::ProgramFolder()));
  }

  void CopyScreenSaverToWindowsFolder()
  {
    ASSERT_TRUE(CopyFileA(e2e::ProgramFile().c_str(), m_windowsCopy.c_str(), FALSE));
  }

  DWORD StartTool(const char* name, const std::string& arguments = "")
  {
    return m_processes.Start(e2e::ProgramFile(name), arguments);
  }

  // The tool ended by itself with exit code 0 (a message box left open would keep it running).
  void ExpectEndsQuietly(DWORD id, const std::string& what)
  {
    DWORD exitCode = 1;
    EXPECT_TRUE(m_processes.WaitForExit(id, kToolTimeout, &exitCode)) << what;
    EXPECT_EQ(exitCode, 0u) << what;
  }

  // The settings dialog opened (from the Windows folder's copy) and closes with its close box.
  void ExpectSettingsDialogThenClose(const std::string& what)
  {
    HWND dialog = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout);
    ASSERT_NE(dialog, nullptr) << what << " opens the settings dialog";
    char module[MAX_PATH] = {};
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, e2e::WindowProcessId(dialog));
    DWORD size = sizeof module;
    if (process != nullptr) {
      QueryFullProcessImageNameA(process, 0, module, &size);
      CloseHandle(process);
    }
    EXPECT_EQ(lstrcmpiA(module, m_windowsCopy.c_str()), 0)
        << what << ": started from " << module;
    ASSERT_TRUE(e2e::Post(dialog, WM_CLOSE));
    EXPECT_TRUE(e2e::WaitForWindowGone(dialog, kStartTimeout)) << what;
  }

  // The desktop aquarium, drawn into the host window.
  HWND StartDesktopAquarium(const CHostWindow& host, DWORD* id)
  {
    *id = m_processes.Start(e2e::ProgramFile(),
                            "-d " + std::to_string(reinterpret_cast<uintptr_t>(host.Window())));
    return *id == 0 ? nullptr : e2e::WaitForWindow(kAquariumClass, kDesktopTitle, kStartTimeout, *id);
  }

  const std::string m_windowsCopy = WindowsFolder() + "\\Lumareef.scr";
  const std::string m_setAside = WindowsFolder() + "\\Lumareef.scr.e2e-tools";
  bool m_putBack = false;
  e2e::CProcesses m_processes;
};

TEST_F(ToolsE2e, LauncherOpensTheSettingsDialogOfTheScreenSaverInTheWindowsFolder)
{
  CopyScreenSaverToWindowsFolder();
  const DWORD id = StartTool("LumareefDemo.exe", "ignored arguments");
  ASSERT_NE(id, 0u);
  ExpectEndsQuietly(id, "launcher");
  ExpectSettingsDialogThenClose("launcher");
}

TEST_F(ToolsE2e, LauncherClosesTheDesktopAquariumBeforeOpeningTheSettings)
{
  CopyScreenSaverToWindowsFolder();
  CHostWindow host;
  DWORD aquarium = 0;
  HWND desktop = StartDesktopAquarium(host, &aquarium);
  ASSERT_NE(desktop, nullptr);
  const DWORD id = StartTool("LumareefDemo.exe");
  ASSERT_NE(id, 0u);
  ExpectEndsQuietly(id, "launcher");
  EXPECT_FALSE(IsWindow(desktop)) << "the close request was waited for";
  EXPECT_TRUE(m_processes.WaitForExit(aquarium, kStartTimeout)) << "the desktop aquarium ended";
  ExpectSettingsDialogThenClose("launcher after the desktop aquarium");
}

TEST_F(ToolsE2e, LauncherWarnsWhenTheWindowsFolderHasNoScreenSaver)
{
  const DWORD id = StartTool("LumareefDemo.exe");
  ASSERT_NE(id, 0u);
  HWND box = e2e::WaitForWindow(kMessageBoxClass, "Launch Lumareef setting dialog", kToolTimeout, id);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetParent(box), nullptr) << "no owner";
  const std::string text = e2e::MessageBoxText(box);
  EXPECT_EQ(text.substr(0, text.find_last_not_of("\r\n") + 1),
            "Can't find Lumareef.scr in window directory !");
  ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK));
  ExpectEndsQuietly(id, "launcher after the warning");
  EXPECT_EQ(e2e::FindAppWindow(nullptr, kSettingsTitle), nullptr) << "there was nothing to start";
}

TEST_F(ToolsE2e, DesktopToolWithoutAppPathsEndsSilently)
{
  const DWORD id = StartTool("LR_ActiveDesktop.exe", " Launch");
  ASSERT_NE(id, 0u);
  ExpectEndsQuietly(id, "no App Paths");
  EXPECT_FALSE(e2e::KeyExists(HKEY_CLASSES_ROOT, kProgIdKey)) << "ended before registering";
  EXPECT_FALSE(e2e::KeyExists(HKEY_CLASSES_ROOT, kClassKey));
}

TEST_F(ToolsE2e, DesktopToolClosesTheAquariumOrSettingsAndRegistersTheControl)
{
  const std::string control = e2e::ProgramFolder() + "Lumareef.ocx";
  struct Case {
    const char* what;
    const char* arguments;
    const char* className;
    const char* title;
  };
  const Case cases[] = {
      {"aquarium window", "-r Launch", kAquariumClass, "Lumareef"},
      {"settings dialog", "-c Launch", nullptr, kSettingsTitle},
  };
  for (const Case& c : cases) {
    RemoveOurState();
    WriteAppPaths();
    const DWORD running = m_processes.Start(e2e::ProgramFile(), c.arguments);
    HWND window = e2e::WaitForWindow(c.className, c.title, kStartTimeout, running);
    ASSERT_NE(window, nullptr) << c.what;
    const DWORD id = StartTool("LR_ActiveDesktop.exe", " Launch");
    ASSERT_NE(id, 0u) << c.what;
    // Wine's interface is created, so there is no "Can't create ActiveDesktop interface !" box, and
    // its calls fail without effect: the tool ends by itself.
    ExpectEndsQuietly(id, c.what);
    EXPECT_TRUE(e2e::WaitForWindowGone(window, kStartTimeout)) << c.what << " closed";
    EXPECT_TRUE(m_processes.WaitForExit(running, kStartTimeout)) << c.what << " ended";

    struct Value {
      const char* key;
      const char* name;
      std::string text;
    };
    const Value values[] = {
        {kProgIdKey, nullptr, "LumareefOcx Control"},
        {"LumareefOcxCtrl.1\\CLSID", nullptr, "{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}"},
        {kClassKey, nullptr, "LumareefOcx Control"},
        {kClassKey, "Version", "1.0"},
        {"CLSID\\{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}\\InprocServer32", nullptr, control},
    };
    for (const Value& v : values) {
      std::string text;
      EXPECT_TRUE(e2e::ReadString(HKEY_CLASSES_ROOT, v.key, v.name, &text)) << c.what << v.key;
      EXPECT_EQ(text, v.text) << c.what << " " << v.key;
    }
  }
}

TEST_F(ToolsE2e, SettingsDialogsDesktopButtonEndsTheDialogAndStartsTheDesktopTool)
{
  WriteAppPaths();
  const DWORD dialogProcess = m_processes.Start(e2e::ProgramFile(), "-c Launch");
  HWND dialog = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, dialogProcess);
  ASSERT_NE(dialog, nullptr);
  // The dialog's window comes first, its controls while it opens.
  const int kDesktopButton = 1014;
  HWND button = nullptr;
  for (DWORD waited = 0; !button && waited < kStartTimeout; waited += 50) {
    button = GetDlgItem(dialog, kDesktopButton);
    if (!button || !IsWindowVisible(dialog)) {
      button = nullptr;
      Sleep(50);
    }
  }
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(e2e::Post(button, BM_CLICK));
  DWORD exitCode = 1;
  EXPECT_TRUE(m_processes.WaitForExit(dialogProcess, kStartTimeout, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  // The tool's first visible step under Wine is the control's registration.
  bool registered = false;
  for (DWORD waited = 0; !registered && waited < kToolTimeout; waited += 50) {
    registered = e2e::KeyExists(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32");
    if (!registered)
      Sleep(50);
  }
  EXPECT_TRUE(registered) << "LR_ActiveDesktop ran";
}

TEST_F(ToolsE2e, DesktopToolLeavesAnExistingRegistrationAlone)
{
  WriteAppPaths();
  ASSERT_TRUE(e2e::WriteString(HKEY_CLASSES_ROOT, kClassKey, nullptr, "registered elsewhere"));
  const DWORD id = StartTool("LR_ActiveDesktop.exe");
  ASSERT_NE(id, 0u);
  ExpectEndsQuietly(id, "existing class key");
  std::string text;
  EXPECT_TRUE(e2e::ReadString(HKEY_CLASSES_ROOT, kClassKey, nullptr, &text));
  EXPECT_EQ(text, "registered elsewhere");
  EXPECT_FALSE(e2e::KeyExists(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32"));
  EXPECT_TRUE(e2e::ReadString(HKEY_CLASSES_ROOT, kProgIdKey, nullptr, &text)) << "the missing one is made";
  EXPECT_EQ(text, "LumareefOcx Control");
}

TEST_F(ToolsE2e, DesktopToolWithoutActiveDesktopClosesTheAquariumThenSaysSo)
{
  // Wine's merged class view ignores per-user entries, so the machine's registration of the shell's
  // Active Desktop is pointed at a missing library for this test; the fixture puts it back.
  HideActiveDesktop();
  WriteAppPaths();
  const DWORD running = m_processes.Start(e2e::ProgramFile(), "-r Launch");
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, running);
  ASSERT_NE(window, nullptr);
  const DWORD id = StartTool("LR_ActiveDesktop.exe");
  ASSERT_NE(id, 0u);
  HWND box = e2e::WaitForWindow(kMessageBoxClass, "Lumareef", kToolTimeout, id);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(IsWindow(window)) << "the aquarium window was closed first";
  EXPECT_EQ(GetParent(box), nullptr) << "no owner";
  const std::string text = e2e::MessageBoxText(box);
  EXPECT_EQ(text.substr(0, text.find_last_not_of("\r\n") + 1), "Can't create ActiveDesktop interface !");
  ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK));
  ExpectEndsQuietly(id, "after the message");
  EXPECT_FALSE(e2e::KeyExists(HKEY_CLASSES_ROOT, kProgIdKey)) << "nothing registered without the shell";
}

TEST_F(ToolsE2e, DesktopToolFindsNoItemToSwitchOffInWinesShell)
{
  // With the desktop aquarium running the tool only switches its item off. Wine lists no items, so
  // the aquarium goes on running and the tool ends without registering anything.
  WriteAppPaths();
  CHostWindow host;
  DWORD aquarium = 0;
  HWND desktop = StartDesktopAquarium(host, &aquarium);
  ASSERT_NE(desktop, nullptr);
  const DWORD id = StartTool("LR_ActiveDesktop.exe");
  ASSERT_NE(id, 0u);
  ExpectEndsQuietly(id, "desktop aquarium running");
  EXPECT_TRUE(IsWindow(desktop));
  EXPECT_FALSE(e2e::KeyExists(HKEY_CLASSES_ROOT, kProgIdKey));
  ASSERT_TRUE(e2e::Send(desktop, 0x8005, 0, 0, 10000));
  EXPECT_TRUE(m_processes.WaitForExit(aquarium, kStartTimeout));
}

} // namespace
