// Start-up of Lumareef.scr as the system and the other programs start it: the first start writes the
// default settings and the ".lr" file type, a second start hands over to (or leaves alone) the copy
// that already runs.
#include "Harness.h"
#include "app/Relaunch.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>

namespace {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kAppPathsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr";
const char* const kAquariumClass = "Lumareef Class";
const char* const kSettingsTitle = "Lumareef Settings";
const UINT kCloseRequest = 0x8005; // WM_APP+5
const DWORD kStartTimeout = 30000;

// The default record as the registry holds it: each word packs four record bytes, lowest offset in
// the lowest byte.
struct ExpectedWord {
  const char* name;
  DWORD type;
  DWORD value;
};

const ExpectedWord kDefaultWords[] = {
    {"Display", REG_DWORD, 0x00000000},         // adapter 0, no max depth, no frog, no exit
    {"Resolution", REG_DWORD, 0x03000400},      // 1024 x 768
    {"Resolution mode", REG_DWORD, 0x00010010}, // 16 bits, desktop resolution, not topmost
    {"Bubbles", REG_DWORD, 0x00640132},         // location 50, rising, amount 100, no curtain
    {"Lights", REG_DWORD, 0x00000014},          // hold 20 s, unlocked, colour 0
    {"LightLock", REG_BINARY, 0x00000000},      // morph progress 0.0f
    {"Tanks", REG_DWORD, 0x01000064},           // bubble volume 100, cursor shown, human, normals
    {"Tanks2", REG_DWORD, 0x00190000},          // not muted, no mouse exit, power 25, not always on
    {"Music", REG_DWORD, 0x00640000},           // playing, no repeat, volume 100, in order
    {"Random Fish", REG_DWORD, 0x00010000},     // may repeat, no refresh, interval 1, no list
    {"Light foreground color0", REG_DWORD, 0xBEBEBE},
    {"Light background color00", REG_DWORD, 0xFFFF80},
    {"Light background color01", REG_DWORD, 0x804000},
    {"Light foreground color1", REG_DWORD, 0xAAFFAA},
    {"Light background color10", REG_DWORD, 0x408000},
    {"Light background color11", REG_DWORD, 0x80FF80},
    {"Light foreground color2", REG_DWORD, 0x80FFFF},
    {"Light background color20", REG_DWORD, 0x80FFFF},
    {"Light background color21", REG_DWORD, 0x004080},
    {"Light foreground color3", REG_DWORD, 0xBEBEBE},
    {"Light background color30", REG_DWORD, 0x800000},
    {"Light background color31", REG_DWORD, 0xFFFF80},
    {"Light foreground color4", REG_DWORD, 0x9696FF},
    {"Light background color40", REG_DWORD, 0x000040},
    {"Light background color41", REG_DWORD, 0x8080FF},
    {"Light foreground color5", REG_DWORD, 0xFF8000},
    {"Light background color50", REG_DWORD, 0x000000},
    {"Light background color51", REG_DWORD, 0xFF8000},
    {"Fish00", REG_DWORD, 1043},
    {"Fish01", REG_DWORD, 1043},
    {"Fish02", REG_DWORD, 1052},
    {"Fish03", REG_DWORD, 1052},
    {"Fish04", REG_DWORD, 1151},
    {"Fish05", REG_DWORD, 1151},
    {"Fish06", REG_DWORD, 7001},
    {"Fish07", REG_DWORD, 0},
    {"Fish08", REG_DWORD, 0},
    {"Fish09", REG_DWORD, 0},
    {"Fish10", REG_DWORD, 0},
    {"Fish11", REG_DWORD, 0},
    {"Fish12", REG_DWORD, 0},
    {"Fish13", REG_DWORD, 0},
    {"Fish14", REG_DWORD, 0},
};

// A window of the test's own, on its own thread, that looks like a running copy of the program and
// records the close request. Handling the request takes a while, so a caller that does not wait for
// it would be caught.
class CFakeInstance {
public:
  CFakeInstance(const char* title, bool asChild) : m_title(title), m_asChild(asChild)
  {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready)
      Sleep(10);
  }
  ~CFakeInstance()
  {
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND Window() const { return m_window; }
  int CloseRequests() const { return m_closeRequests; }
  ULONGLONG HandledAt() const { return m_handledAt; }

private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l)
  {
    if (message == kCloseRequest) {
      auto* self = reinterpret_cast<CFakeInstance*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      Sleep(500);
      ++self->m_closeRequests;
      self->m_handledAt = GetTickCount64();
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  }
  void Run()
  {
    m_threadId = GetCurrentThreadId();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LumareefE2eFake";
    RegisterClassA(&windowClass);
    HWND parent = nullptr;
    if (m_asChild)
      parent = CreateWindowExA(0, "LumareefE2eFake", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200,
                               nullptr, nullptr, windowClass.hInstance, nullptr);
    m_window = CreateWindowExA(0, "LumareefE2eFake", m_title, m_asChild ? WS_CHILD : WS_POPUP, 0, 0,
                               100, 100, parent, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_ready = true;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    DestroyWindow(m_window);
    if (parent != nullptr)
      DestroyWindow(parent);
  }

  const char* m_title;
  bool m_asChild;
  std::thread m_thread;
  DWORD m_threadId = 0;
  HWND m_window = nullptr;
  std::atomic<bool> m_ready{false};
  std::atomic<int> m_closeRequests{0};
  std::atomic<ULONGLONG> m_handledAt{0};
};

// A copy of the aquarium that is hung: a window of the aquarium's class and title whose thread never
// takes a message again (it blocks until the test lets it go and then destroys the window).
class CHungInstance {
public:
  CHungInstance()
  {
    m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this] { Run(); });
    WaitForSingleObject(m_created, 10000);
  }
  ~CHungInstance()
  {
    SetEvent(m_release);
    m_thread.join();
    CloseHandle(m_release);
    CloseHandle(m_created);
  }
  HWND Window() const { return m_window; }

private:
  void Run()
  {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kAquariumClass;
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, kAquariumClass, "Lumareef", WS_POPUP, 0, 0, 100, 100, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
    SetEvent(m_created);
    WaitForSingleObject(m_release, INFINITE); // no message is taken while the test runs
    DestroyWindow(m_window);
    UnregisterClassA(kAquariumClass, windowClass.hInstance);
  }

  HANDLE m_release = nullptr;
  HANDLE m_created = nullptr;
  std::thread m_thread;
  HWND m_window = nullptr;
};

class StartupE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Nothing left over from another test may answer the instance search.
    ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CLASSES_ROOT, ".lr"));
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CLASSES_ROOT, "LumareefFile"));
  }

  DWORD StartProgram(const std::string& arguments)
  {
    return m_processes.Start(e2e::ProgramFile(), arguments);
  }

  // Starts the aquarium as a window and waits for it.
  HWND StartAquarium(DWORD* processId)
  {
    *processId = StartProgram("-r Launch");
    if (*processId == 0)
      return nullptr;
    return e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, *processId);
  }

  // Where the program takes itself to be installed: App Paths when the installer wrote it, else the
  // folder it was started in.
  static std::string ExpectedProgramFile()
  {
    std::string installed;
    if (e2e::ReadString(HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr, &installed) && !installed.empty())
      return installed.substr(0, installed.rfind('\\') + 1) + "Lumareef.scr";
    return e2e::ProgramFile();
  }

  static void ExpectDefaultSettings()
  {
    std::set<std::string> expectedNames = {"Tank"};
    for (const ExpectedWord& word : kDefaultWords)
      expectedNames.insert(word.name);
    std::vector<std::string> names = e2e::ValueNames(HKEY_CURRENT_USER, kSettingsKey);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expectedNames)
        << "every value of the record and nothing else (no \"Window pos\")";
    EXPECT_EQ(names.size(), expectedNames.size());

    e2e::RegistryValue tank;
    ASSERT_TRUE(e2e::ReadValue(HKEY_CURRENT_USER, kSettingsKey, "Tank", &tank));
    EXPECT_EQ(tank.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(tank.data.begin(), tank.data.end()), std::string("Tank0000", 9));

    for (const ExpectedWord& word : kDefaultWords) {
      e2e::RegistryValue value;
      if (!e2e::ReadValue(HKEY_CURRENT_USER, kSettingsKey, word.name, &value)) {
        ADD_FAILURE() << "missing " << word.name;
        continue;
      }
      EXPECT_EQ(value.type, word.type) << word.name;
      const std::vector<uint8_t> bytes = {
          static_cast<uint8_t>(word.value), static_cast<uint8_t>(word.value >> 8),
          static_cast<uint8_t>(word.value >> 16), static_cast<uint8_t>(word.value >> 24)};
      EXPECT_EQ(value.data, bytes) << word.name;
    }
  }

  static void ExpectFileTypeRegistered()
  {
    const std::string program = ExpectedProgramFile();
    struct Entry {
      const char* key;
      std::string value;
    };
    const Entry entries[] = {
        {".lr", "LumareefFile"},
        {"LumareefFile", "Lumareef File"},
        {"LumareefFile\\DefaultIcon", program + ",-101"},
        {"LumareefFile\\shell\\open\\command", "\"" + program + "\" \"%L\""},
    };
    for (const Entry& entry : entries) {
      std::string text;
      EXPECT_TRUE(e2e::ReadString(HKEY_CLASSES_ROOT, entry.key, nullptr, &text)) << entry.key;
      EXPECT_EQ(text, entry.value) << entry.key;
    }
  }

  // The settings dialog of process `id` opened; closed with its close box, the process ends.
  void ExpectSettingsDialogThenClose(DWORD id, const std::string& what)
  {
    HWND dialog = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, id);
    ASSERT_NE(dialog, nullptr) << what << " opens the settings dialog";
    EXPECT_EQ(GetParent(dialog), nullptr) << what;
    ASSERT_TRUE(e2e::Post(dialog, WM_CLOSE)) << what;
    DWORD exitCode = 1;
    EXPECT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &exitCode)) << what;
    EXPECT_EQ(exitCode, 0u) << what;
  }

  e2e::CProcesses m_processes;
};

TEST_F(StartupE2e, FirstStartWritesTheDefaultSettingsAndRegistersTheFileType)
{
  ASSERT_FALSE(e2e::KeyExists(HKEY_CURRENT_USER, kSettingsKey));
  DWORD id = StartProgram("-c Launch");
  ASSERT_NE(id, 0u);
  // The defaults are written at start-up, before the dialog opens.
  ASSERT_NE(e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, id), nullptr);
  ExpectDefaultSettings();
  ExpectFileTypeRegistered();
  ExpectSettingsDialogThenClose(id, "-c Launch");
}

TEST_F(StartupE2e, FirstStartAsWindowWritesTheDefaultsBeforeTheWindowOpens)
{
  DWORD id = 0;
  HWND window = StartAquarium(&id);
  ASSERT_NE(window, nullptr);
  ExpectDefaultSettings();
  ExpectFileTypeRegistered();
  EXPECT_EQ(e2e::PriorityClassOf(id), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
  Sleep(500); // the first paint
  e2e::SaveScreenshot(window, "startup-window");

  // The close request ends the aquarium like its own close box.
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  DWORD exitCode = 1;
  ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST_F(StartupE2e, SettingsStartClosesTheRunningAquariumFirst)
{
  DWORD first = 0;
  HWND window = StartAquarium(&first);
  ASSERT_NE(window, nullptr);

  DWORD second = StartProgram("-c Launch");
  ASSERT_NE(second, 0u);
  ASSERT_NE(e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, second), nullptr);
  // The request was sent and waited for: the window was gone before the second copy went on.
  EXPECT_FALSE(IsWindow(window));
  DWORD exitCode = 1;
  EXPECT_TRUE(m_processes.WaitForExit(first, kStartTimeout, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  ExpectSettingsDialogThenClose(second, "-c Launch");
}

TEST_F(StartupE2e, WindowStartReplacesTheRunningAquarium)
{
  DWORD first = 0;
  HWND firstWindow = StartAquarium(&first);
  ASSERT_NE(firstWindow, nullptr);

  DWORD second = StartProgram("-r Launch");
  ASSERT_NE(second, 0u);
  HWND secondWindow = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, second);
  ASSERT_NE(secondWindow, nullptr);
  EXPECT_FALSE(IsWindow(firstWindow));
  EXPECT_TRUE(m_processes.WaitForExit(first, kStartTimeout));
  EXPECT_TRUE(m_processes.IsRunning(second));

  ASSERT_TRUE(e2e::Post(secondWindow, WM_CLOSE));
  DWORD exitCode = 1;
  ASSERT_TRUE(m_processes.WaitForExit(second, kStartTimeout, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST_F(StartupE2e, AHungRunningCopyDoesNotHangTheNextStart)
{
  CHungInstance hung;
  ASSERT_NE(hung.Window(), nullptr);
  DWORD id = StartProgram("-r Launch");
  ASSERT_NE(id, 0u);
  // The close request is given up after a few seconds and the aquarium starts as if no copy ran;
  // with a wait without limit it never would.
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(e2e::Post(window, WM_CLOSE));
  DWORD exitCode = 1;
  ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST_F(StartupE2e, ScreenSaverLeavesTheRunningAquariumAlone)
{
  DWORD first = 0;
  HWND window = StartAquarium(&first);
  ASSERT_NE(window, nullptr);
  // The screen saver must end before it loads (and so re-creates) the settings.
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));

  for (const char* arguments : {"/s", "/p 12345"}) {
    DWORD second = StartProgram(arguments);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(m_processes.WaitForExit(second, kStartTimeout)) << arguments << " exits at once";
    EXPECT_TRUE(IsWindow(window)) << arguments;
    EXPECT_TRUE(m_processes.IsRunning(first)) << arguments;
    EXPECT_FALSE(e2e::KeyExists(HKEY_CURRENT_USER, kSettingsKey)) << arguments;
  }
}

TEST_F(StartupE2e, HandsOverToTheSettingsDialogAndTheDesktopAquarium)
{
  // Any class: the settings dialog is found by its title, the desktop aquarium by its title as a
  // child window deep inside the desktop's windows.
  struct Case {
    const char* title;
    bool asChild;
  };
  for (const Case& c : {Case{"Lumareef Settings", false}, Case{"Lumareef Desktop", true}}) {
    CFakeInstance running(c.title, c.asChild);
    DWORD id = StartProgram("-c Launch");
    ASSERT_NE(id, 0u);
    // The fake settings window has the dialog's title too: wait for one of the new process.
    ASSERT_NE(e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, id), nullptr) << c.title;
    const ULONGLONG openedAt = GetTickCount64();
    EXPECT_EQ(running.CloseRequests(), 1) << c.title;
    EXPECT_LE(running.HandledAt(), openedAt) << c.title << ": the request was waited for";
    ExpectSettingsDialogThenClose(id, c.title);
  }
}

TEST_F(StartupE2e, CommandLineModesAsTheProcessRunsThem)
{
  // A window of the test's own stands in for the display control panel's preview and the desktop.
  CFakeInstance host("Host", false);
  const std::string parent = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
  struct Case {
    std::string arguments;
    const char* title; // nullptr: no window, the process ends after start-up
    bool child;
  };
  // The settings dialog: no aquarium window, a dialog of its own that is not the host's child.
  for (const std::string& arguments : {std::string(), std::string("/c"), "/c:" + parent}) {
    DWORD id = StartProgram(arguments);
    ASSERT_NE(id, 0u) << arguments;
    ExpectSettingsDialogThenClose(id, "\"" + arguments + "\"");
    EXPECT_EQ(e2e::FindAppWindow(kAquariumClass, nullptr, id), nullptr) << arguments;
  }
  const Case cases[] = {
      {"/a " + parent, nullptr, false},
      {"/S", "Lumareef", false},
      {"-d 0", "Lumareef", false},
      {"-d " + parent, "Lumareef Desktop", true},
      {"/p " + parent, "Lumareef", true},
  };
  for (const Case& c : cases) {
    DWORD id = StartProgram(c.arguments);
    ASSERT_NE(id, 0u) << c.arguments;
    DWORD exitCode = 1;
    if (c.title == nullptr) {
      EXPECT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &exitCode)) << c.arguments;
      EXPECT_EQ(exitCode, 0u) << c.arguments;
      continue;
    }
    HWND window = e2e::WaitForWindow(kAquariumClass, c.title, kStartTimeout, id);
    ASSERT_NE(window, nullptr) << c.arguments;
    EXPECT_EQ(GetParent(window), c.child ? host.Window() : nullptr) << c.arguments;
    ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000)) << c.arguments;
    EXPECT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &exitCode)) << c.arguments;
    EXPECT_EQ(exitCode, 0u) << c.arguments;
  }
}

TEST_F(StartupE2e, RelaunchStartsTheAquariumFromTheCurrentFolderAtIdlePriority)
{
  char saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(sizeof(saved), saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(e2e::ProgramFolder().c_str()));
  const bool started = Relaunch(kRelaunchAquarium);
  SetCurrentDirectoryA(saved);
  ASSERT_TRUE(started);
  // Not one of the harness's processes: found by its window, and closed by the test.
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout);
  ASSERT_NE(window, nullptr) << "\" -r Launch\" opens the aquarium";
  const DWORD id = e2e::WindowProcessId(window);
  EXPECT_EQ(e2e::PriorityClassOf(id), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  EXPECT_TRUE(e2e::WaitForWindowGone(window, 10000));
}

TEST_F(StartupE2e, SettingsFileOnTheCommandLineIsStoredAndRunsAsWindow)
{
  // The file's record: the defaults with a few fields changed, as one stored block (u32 length and
  // the 188 bytes), without the optional list blocks.
  AppSettings record;
  ResetSettings(record);
  record.bubbleLocation = 10;
  record.bubbleAmount = 77;
  record.fishSlots[0] = 1151;
  record.fishSlots[14] = 9999;
  std::strcpy(record.tankName, "Tank0003");
  const std::string path = e2e::OutputFolder() + "startup-settings.lr";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const uint32_t length = sizeof(record);
  ASSERT_EQ(std::fwrite(&length, 4, 1, file), 1u);
  ASSERT_EQ(std::fwrite(&record, sizeof(record), 1, file), 1u);
  ASSERT_EQ(std::fclose(file), 0);
  // The file wins over what the registry held.
  ASSERT_TRUE(e2e::WriteDword(HKEY_CURRENT_USER, kSettingsKey, "Bubbles", 0x01010101));

  // The shell's "open" command: the program path, a space, the file path; no switch.
  DWORD id = StartProgram(path);
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(window, nullptr) << "a settings file runs the aquarium as a window";

  DWORD word = 0;
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Bubbles", &word));
  EXPECT_EQ(word, 0x004D010Au); // location 10, rising, amount 77, no curtain
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Fish00", &word));
  EXPECT_EQ(word, 1151u);
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Fish14", &word));
  EXPECT_EQ(word, 9999u);
  std::string tank;
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, "Tank", &tank));
  EXPECT_EQ(tank, "Tank0003");
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Lights", &word));
  EXPECT_EQ(word, 0x00000014u) << "untouched fields keep the defaults";

  ASSERT_TRUE(e2e::Post(window, WM_CLOSE));
  EXPECT_TRUE(m_processes.WaitForExit(id, kStartTimeout));
  DeleteFileA(path.c_str());
}

TEST_F(StartupE2e, UnreadableSettingsFileKeepsTheRegistrySettings)
{
  ASSERT_TRUE(e2e::WriteDword(HKEY_CURRENT_USER, kSettingsKey, "Bubbles", 0x00010203));
  DWORD id = StartProgram(e2e::OutputFolder() + "no-such-file.lr");
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(window, nullptr) << "still started with a settings file, so a window";
  DWORD word = 0;
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Bubbles", &word));
  EXPECT_EQ(word, 0x00010203u);
  ASSERT_TRUE(e2e::Post(window, WM_CLOSE));
  EXPECT_TRUE(m_processes.WaitForExit(id, kStartTimeout));
}

} // namespace
