// Keys and clicks in the other run modes: the screen saver's blocked commands, the desktop's forwarded
// keys and Ctrl+right click, the preview that ignores the mouse, and the dialog keys leaving full
// screen first.
#include "RunningAquarium.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace interaction;

// The screen saver takes the aquarium's keys as commands, except those that would leave or change
// the full-screen saver (F, T, Space, F2, F3 and the settings button); Esc ends it and the settings are saved.
TEST_F(InteractionE2e, ScreenSaverRunsCommandsButNotTheWindowOnes) {
  ASSERT_TRUE(m_app.Start({{"Bubbles", Pack(50, 1, 50, 0)}, {"Resolution mode", Pack(16, 0, 1, 0)}}, "/s"));
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  for (UINT key : {UINT('T'), UINT('F'), UINT(VK_SPACE), UINT(VK_F2), UINT(VK_F3), UINT(VK_RIGHT), UINT(VK_F1)})
    ASSERT_TRUE(m_app.Key(key));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_HELP_SHOWN, 1)) << "F1 shows the help in the screen saver too";
  EXPECT_EQ(e2e::FindAppWindow("#32770", nullptr, e2e::WindowProcessId(m_app.Window())), nullptr)
      << "no settings-file dialog from F2 or F3";
  RECT outer = {};
  GetWindowRect(m_app.Window(), &outer);
  EXPECT_EQ(outer.right - outer.left, width) << "F does not leave full screen";
  EXPECT_EQ(outer.bottom - outer.top, height);
  EXPECT_TRUE(m_app.IsRunning());

  // The settings button does nothing here; the bar stays.
  ASSERT_TRUE(m_app.MoveMouse(width / 2, height / 2));
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
  ASSERT_TRUE(m_app.Click(width / 2 + 24, height / 2));
  Sleep(1000);
  EXPECT_TRUE(m_app.IsRunning());
  EXPECT_EQ(m_app.Probe(PROBE_TOOLBAR_VISIBLE), 1);
  EXPECT_EQ(m_app.Probe(PROBE_TOOL_MODE), 1);

  ASSERT_TRUE(m_app.Key(VK_ESCAPE));
  ASSERT_TRUE(m_app.WaitForExit()) << "Esc ends the screen saver";
  DWORD bubbles = 0, resolution = 0;
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Bubbles", &bubbles));
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Resolution mode", &resolution));
  EXPECT_EQ(ByteOf(bubbles, 0), 51u) << "Right moved the bubbles";
  EXPECT_EQ(ByteOf(resolution, 3), 0u) << "T is not for the screen saver";
}

// A window of the test's own on its own thread, standing in for the desktop control that hosts the
// aquarium in desktop mode; it records the context-menu requests (WM_APP+1) it receives.
class CDesktopHost {
 public:
  CDesktopHost() {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready) Sleep(10);
  }
  ~CDesktopHost() {
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND Window() const { return m_window; }
  int MenuRequests() const { return m_menuRequests; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0x8001) {
      reinterpret_cast<CDesktopHost*>(GetWindowLongPtrA(window, GWLP_USERDATA))->m_menuRequests++;
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  void Run() {
    m_threadId = GetCurrentThreadId();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LumareefE2eDesktopHost";
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, windowClass.lpszClassName, "Desktop", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, LONG_PTR(this));
    m_ready = true;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    DestroyWindow(m_window);
  }

  std::thread m_thread;
  DWORD m_threadId = 0;
  HWND m_window = nullptr;
  std::atomic<bool> m_ready{false};
  std::atomic<int> m_menuRequests{0};
};

// On the desktop the control forwards key presses as posted WM_KEYDOWN; a right click brings the
// tool bar, Ctrl with a right click asks the control for the desktop's own menu instead.
TEST_F(InteractionE2e, DesktopTakesForwardedKeysAndHandsCtrlRightClickToTheControl) {
  CDesktopHost host;
  e2e::CProcesses processes;
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  const DWORD id = processes.Start(e2e::ProgramFile(), "-d " + handle);
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef Desktop", kStartTimeout, id);
  ASSERT_NE(window, nullptr);
  const UINT probe = RegisterWindowMessageA(kSceneProbeMessageName);
  auto value = [&](ESceneProbe which) {
    LRESULT v = -2;
    return e2e::Send(window, probe, WPARAM(which), 0, 5000, &v) ? v : -2;
  };
  ASSERT_TRUE(WaitUntil([&] { return value(PROBE_FISH) > 0; }, kStartTimeout));

  ASSERT_TRUE(e2e::PostKey(window, 'S'));
  EXPECT_TRUE(WaitUntil([&] { return value(PROBE_STATUS_VISIBLE) == 1; }, kReactTimeout)) << "forwarded S";

  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(200, 150)));
  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(200, 150)));
  EXPECT_TRUE(WaitUntil([&] { return host.MenuRequests() == 1; }, kReactTimeout)) << "WM_APP+1 to the control";
  EXPECT_EQ(value(PROBE_TOOLBAR_VISIBLE), 0) << "and no tool bar";

  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150)));
  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONUP, 0, MAKELPARAM(200, 150)));
  EXPECT_TRUE(WaitUntil([&] { return value(PROBE_TOOLBAR_VISIBLE) == 1; }, kReactTimeout)) << "a plain right click";
  EXPECT_EQ(host.MenuRequests(), 1);

  ASSERT_TRUE(e2e::Post(window, kCloseRequest));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, 20000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// The preview in the display control panel ignores the mouse: no tool bar, no dash, no food.
TEST_F(InteractionE2e, PreviewIgnoresTheMouse) {
  CDesktopHost host;
  e2e::CProcesses processes;
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  const DWORD id = processes.Start(e2e::ProgramFile(), "/p " + handle);
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(window, nullptr);
  const UINT probe = RegisterWindowMessageA(kSceneProbeMessageName);
  auto value = [&](ESceneProbe which, LPARAM index = 0) {
    LRESULT v = -2;
    return e2e::Send(window, probe, WPARAM(which), index, 5000, &v) ? v : -2;
  };
  ASSERT_TRUE(WaitUntil([&] { return value(PROBE_FISH) > 0; }, kStartTimeout));
  const LRESULT dashes = value(PROBE_DASHES);
  ASSERT_GE(dashes, 0);

  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150)));
  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONUP, 0, MAKELPARAM(200, 150)));
  int clicks = 0;
  for (int round = 0; round < 3; ++round)
    for (LPARAM i = 0; i < value(PROBE_FISH); ++i) {
      const LRESULT x = value(PROBE_FISH_SCREEN_X, i), y = value(PROBE_FISH_SCREEN_Y, i);
      if (x < 0 || y < 0) continue;
      ASSERT_TRUE(e2e::Post(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)));
      ASSERT_TRUE(e2e::Post(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y)));
      ++clicks;
    }
  Sleep(1000);
  EXPECT_GT(clicks, 0) << "no fish on screen to click";
  EXPECT_EQ(value(PROBE_TOOLBAR_VISIBLE), 0);
  EXPECT_EQ(value(PROBE_DASHES), dashes);
  EXPECT_EQ(value(PROBE_PELLETS), 0);

  ASSERT_TRUE(e2e::Post(window, WM_CLOSE));
  EXPECT_TRUE(processes.WaitForExit(id, 20000));
}

// F2 and Ctrl+R open their dialogs in a window: a full-screen aquarium first goes back to its window.
TEST_F(InteractionE2e, DialogKeysLeaveFullScreenFirst) {
  struct Case {
    const char* name;
    UINT key;
    bool ctrl;
    bool dialog;  // the random-fish dialog does not exist yet; the switch to the window does
  };
  const Case cases[] = {{"F2", VK_F2, false, true}, {"Ctrl+R", 'R', true, false}};
  ASSERT_TRUE(m_app.Start({}));
  const DWORD id = e2e::WindowProcessId(m_app.Window());
  auto clientIs = [&](int width, int height) {
    return WaitUntil(
        [&] {
          RECT client = {};
          GetClientRect(m_app.Window(), &client);
          return client.right == width && client.bottom == height;
        },
        kReactTimeout);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_app.Key('F'));
    ASSERT_TRUE(clientIs(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    ASSERT_TRUE(c.ctrl ? m_app.CtrlKey(c.key) : m_app.Key(c.key));
    EXPECT_TRUE(clientIs(kWidth, kHeight)) << "back in the window";
    if (c.dialog) {
      HWND dialog = e2e::WaitForWindow("#32770", nullptr, kReactTimeout, id);
      ASSERT_NE(dialog, nullptr) << "the save dialog";
      ASSERT_TRUE(e2e::Post(dialog, WM_COMMAND, IDCANCEL, 0));
      EXPECT_TRUE(e2e::WaitForWindowGone(dialog, kReactTimeout));
    }
    EXPECT_TRUE(m_app.IsRunning());
  }
  EXPECT_TRUE(m_app.Close());
}

}  // namespace
