// The aquarium window as the framework runs it: place and size from "Window pos", frames on the
// 30 ms timer that really reach the screen, the 4:3 drag, no frames while minimised, the screen saver
// full screen with its exit rules, the preview and desktop children, and the error box.
#include "Harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kAquariumClass = "Lumareef Class";
const UINT kCloseRequest = 0x8005;  // WM_APP+5
const DWORD kStartTimeout = 30000;

// The frame count the aquarium window answers with.
UINT FrameCountMessage() { return RegisterWindowMessageA("Lumareef Frames Presented"); }

bool FramesOf(HWND window, LRESULT* frames) {
  return e2e::Send(window, FrameCountMessage(), 0, 0, 10000, frames);
}

// Frames presented over a span of time.
LRESULT FramesDuring(HWND window, DWORD milliseconds) {
  LRESULT before = 0, after = 0;
  if (!FramesOf(window, &before)) return -1;
  Sleep(milliseconds);
  if (!FramesOf(window, &after)) return -1;
  return after - before;
}

SIZE ClientSizeOf(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The aquarium, not a blank or black window: many colours over the frame, and water (green and blue
// well above red) along a row near the top, where the water surfaces are.
void ExpectWater(HWND window, const std::string& name) {
  e2e::CImage image;
  ASSERT_TRUE(e2e::CaptureWindow(window, &image)) << name;
  e2e::SaveBmp(image, e2e::OutputFolder() + name + ".bmp");
  ASSERT_GT(image.width, 8);
  ASSERT_GT(image.height, 8);
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height; y += 8)
    for (int x = 0; x < image.width; x += 8)
      colours.insert(image.At(x, y));
  EXPECT_GT(colours.size(), 20u) << name << ": the frame looks blank";
  long r = 0, g = 0, b = 0;
  const int row = image.height / 10;
  for (int x = 0; x < image.width; ++x) {
    const uint32_t pixel = image.At(x, row);
    r += (pixel >> 16) & 0xFF;
    g += (pixel >> 8) & 0xFF;
    b += pixel & 0xFF;
  }
  r /= image.width, g /= image.width, b /= image.width;
  EXPECT_GT(g, r + 20) << name << ": water row " << r << " " << g << " " << b;
  EXPECT_GT(b, r + 20) << name << ": water row " << r << " " << g << " " << b;
}

// A window of the test's own on its own thread, standing in for the display control panel's preview
// window or the desktop.
class CHostWindow {
 public:
  CHostWindow(int width, int height) : m_width(width), m_height(height) {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready) Sleep(10);
  }
  ~CHostWindow() { Destroy(); }
  HWND Window() const { return m_window; }
  void Destroy() {
    if (!m_thread.joinable()) return;
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }

 private:
  void Run() {
    m_threadId = GetCurrentThreadId();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LumareefE2eHost";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, "LumareefE2eHost", "Host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, m_width,
                               m_height, nullptr, nullptr, windowClass.hInstance, nullptr);
    m_ready = true;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    DestroyWindow(m_window);
  }

  int m_width, m_height;
  std::thread m_thread;
  DWORD m_threadId = 0;
  HWND m_window = nullptr;
  std::atomic<bool> m_ready{false};
};

class ShellE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  }

  // A window at (10, 20) with a 640 x 480 client area.
  HWND StartWindowed(DWORD* id) {
    EXPECT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 1"));
    *id = m_processes.Start(e2e::ProgramFile(), "-r Launch");
    if (*id == 0) return nullptr;
    return e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, *id);
  }

  // The screen saver with "exit on mouse move" (byte 169, second byte of "Tanks2") on or off.
  HWND StartScreenSaver(bool exitOnMouseMove, DWORD* id) {
    EXPECT_TRUE(e2e::WriteDword(HKEY_CURRENT_USER, kSettingsKey, "Tanks2", exitOnMouseMove ? 0x00190100 : 0x00190000));
    *id = m_processes.Start(e2e::ProgramFile(), "/s");
    if (*id == 0) return nullptr;
    return e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, *id);
  }

  void ExpectExits(DWORD id, const char* what) {
    DWORD exitCode = 1;
    EXPECT_TRUE(m_processes.WaitForExit(id, 15000, &exitCode)) << what;
    EXPECT_EQ(exitCode, 0u) << what;
  }

  e2e::CProcesses m_processes;
};

TEST_F(ShellE2e, WindowOpensAtTheSavedPlaceAndRendersOnTheTimer) {
  DWORD id = 0;
  HWND window = StartWindowed(&id);
  ASSERT_NE(window, nullptr);
  RECT outer = {};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 10);
  EXPECT_EQ(outer.top, 20);
  const SIZE client = ClientSizeOf(window);
  EXPECT_EQ(client.cx, 640);
  EXPECT_EQ(client.cy, 480);
  EXPECT_EQ(GetParent(window), nullptr);

  // 30 ms timer: at most about 33 frames a second, never the unbounded idle loop (and fewer when the
  // machine is busy: software rendering).
  const LRESULT frames = FramesDuring(window, 2000);
  EXPECT_GE(frames, 1);
  EXPECT_LE(frames, 75);
  ExpectWater(window, "shell-window");

  // The close request saves the window state of Windowed mode.
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  ExpectExits(id, "close request");
  std::string pos;
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", &pos));
  EXPECT_EQ(pos, "10 20 640 1");
}

TEST_F(ShellE2e, DraggingTheFrameKeepsFourThreeAndResetsToTheNewSize) {
  DWORD id = 0;
  HWND window = StartWindowed(&id);
  ASSERT_NE(window, nullptr);
  RECT outer = {};
  GetWindowRect(window, &outer);
  // Wider by 40 and taller by 10: the height follows the width.
  ASSERT_TRUE(e2e::Send(window, WM_ENTERSIZEMOVE, 0, 0, 10000));
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 40, outer.bottom - outer.top + 10,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(e2e::Send(window, WM_EXITSIZEMOVE, 0, 0, 10000));
  SIZE client = ClientSizeOf(window);
  EXPECT_EQ(client.cx, 680);
  EXPECT_EQ(client.cy, 510);
  EXPECT_GE(FramesDuring(window, 2000), 1) << "renders after the reset";
  ExpectWater(window, "shell-window-dragged");

  // Taller by 60 and narrower by 8: the width follows the height.
  GetWindowRect(window, &outer);
  ASSERT_TRUE(e2e::Send(window, WM_ENTERSIZEMOVE, 0, 0, 10000));
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left - 8, outer.bottom - outer.top + 60,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(e2e::Send(window, WM_EXITSIZEMOVE, 0, 0, 10000));
  client = ClientSizeOf(window);
  EXPECT_EQ(client.cy, 570);
  EXPECT_EQ(client.cx, 760);
  ASSERT_TRUE(e2e::Post(window, WM_CLOSE));
  ExpectExits(id, "close");
}

TEST_F(ShellE2e, MinimisingAndMenusStopRendering) {
  DWORD id = 0;
  HWND window = StartWindowed(&id);
  ASSERT_NE(window, nullptr);
  // Software rendering of the whole scene on a busy machine can be slow: "frames" means at least one.
  EXPECT_GE(FramesDuring(window, 1000), 1);
  ShowWindow(window, SW_MINIMIZE);
  Sleep(300);
  ASSERT_TRUE(IsIconic(window));
  EXPECT_EQ(FramesDuring(window, 1000), 0) << "no frames while minimised";
  ShowWindow(window, SW_RESTORE);
  Sleep(300);
  EXPECT_GE(FramesDuring(window, 2000), 1) << "frames again once restored";
  // A menu (the system menu, a context menu) pauses drawing until it closes.
  ASSERT_TRUE(e2e::Send(window, WM_ENTERMENULOOP, FALSE, 0, 10000));
  EXPECT_EQ(FramesDuring(window, 500), 0) << "no frames while a menu is open";
  ASSERT_TRUE(e2e::Send(window, WM_EXITMENULOOP, FALSE, 0, 10000));
  EXPECT_GE(FramesDuring(window, 2000), 1) << "frames again once the menu closed";
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  ExpectExits(id, "close request");
}

TEST_F(ShellE2e, ScreenSaverRunsFullScreenAndEndsOnKeys) {
  struct Case {
    const char* what;
    UINT message;  // 0: Esc through PostKey
    WPARAM key;
  };
  const Case cases[] = {{"Esc", 0, VK_ESCAPE},
                        {"Alt (system key)", WM_SYSKEYDOWN, VK_MENU},
                        {"deactivation", WM_ACTIVATEAPP, FALSE},
                        {"suspend", WM_POWERBROADCAST, PBT_APMSUSPEND}};
  for (const Case& c : cases) {
    DWORD id = 0;
    HWND window = StartScreenSaver(false, &id);
    ASSERT_NE(window, nullptr) << c.what;
    // Rendering when idle; by then the device has made the window cover the screen.
    EXPECT_GE(FramesDuring(window, 2000), 1) << c.what;
    RECT outer = {};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 0) << c.what;
    EXPECT_EQ(outer.top, 0) << c.what;
    EXPECT_EQ(outer.right, GetSystemMetrics(SM_CXSCREEN)) << c.what;
    EXPECT_EQ(outer.bottom, GetSystemMetrics(SM_CYSCREEN)) << c.what;
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_POPUP) << c.what;
    if (c.message == 0) ExpectWater(window, "shell-screensaver");
    // Commands that would disturb a screen saver are swallowed.
    for (WPARAM command : {WPARAM(SC_SCREENSAVE), WPARAM(SC_NEXTWINDOW), WPARAM(SC_CLOSE), WPARAM(SC_KEYMENU)}) {
      LRESULT answer = 0;
      EXPECT_TRUE(e2e::Send(window, WM_SYSCOMMAND, command, 0, 10000, &answer)) << c.what;
      EXPECT_EQ(answer, 1) << std::hex << command;
    }
    EXPECT_TRUE(m_processes.IsRunning(id)) << c.what;
    if (c.message == 0)
      ASSERT_TRUE(e2e::PostKey(window, UINT(c.key)));
    else
      ASSERT_TRUE(e2e::Post(window, c.message, c.key, 0x20380001));
    ExpectExits(id, c.what);
  }
}

TEST_F(ShellE2e, KeyFSwitchesBetweenWindowAndFullScreen) {
  DWORD id = 0;
  HWND window = StartWindowed(&id);
  ASSERT_NE(window, nullptr);
  EXPECT_GE(FramesDuring(window, 2000), 1);
  ASSERT_TRUE(e2e::PostKey(window, 'F'));
  Sleep(1000);
  RECT outer = {};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);
  EXPECT_EQ(outer.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(outer.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME) << "no frame in full screen";
  EXPECT_GE(FramesDuring(window, 2000), 1) << "full screen renders when idle";
  ExpectWater(window, "shell-switched-full-screen");

  ASSERT_TRUE(e2e::PostKey(window, 'F'));
  Sleep(1000);
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 10);
  EXPECT_EQ(outer.top, 20);
  const SIZE client = ClientSizeOf(window);
  EXPECT_EQ(client.cx, 640);
  EXPECT_EQ(client.cy, 480);
  const LRESULT frames = FramesDuring(window, 1000);
  EXPECT_GE(frames, 5);
  EXPECT_LE(frames, 40) << "back on the 30 ms timer";
  ExpectWater(window, "shell-switched-back");
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  ExpectExits(id, "close request");
  std::string pos;
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", &pos));
  EXPECT_EQ(pos, "10 20 640 1");
}

TEST_F(ShellE2e, ScreenSaverEndsOnTheEleventhMouseMoveOnlyWhenSet) {
  for (bool exitOnMouseMove : {true, false}) {
    DWORD id = 0;
    HWND window = StartScreenSaver(exitOnMouseMove, &id);
    ASSERT_NE(window, nullptr);
    Sleep(500);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(e2e::Post(window, WM_MOUSEMOVE, 0, MAKELPARAM(100 + 7 * i, 50 + 3 * i)));
    // A move to the same place again does not count.
    ASSERT_TRUE(e2e::Post(window, WM_MOUSEMOVE, 0, MAKELPARAM(163, 77)));
    Sleep(1000);
    ASSERT_TRUE(m_processes.IsRunning(id)) << "ten moves are tolerated";
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(e2e::Post(window, WM_MOUSEMOVE, 0, MAKELPARAM(300 + 5 * i, 200)));
    if (exitOnMouseMove) {
      ExpectExits(id, "the eleventh move");
      continue;
    }
    Sleep(1000);
    EXPECT_TRUE(m_processes.IsRunning(id)) << "mouse moves never end it when byte 169 is off";
    ASSERT_TRUE(e2e::PostKey(window, VK_ESCAPE));
    ExpectExits(id, "Esc");
  }
}

TEST_F(ShellE2e, PreviewDrawsInsideTheGivenWindowAndEndsWithIt) {
  CHostWindow host(320, 240);
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
  DWORD id = m_processes.Start(e2e::ProgramFile(), "/p " + handle);
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), host.Window());
  const SIZE client = ClientSizeOf(window);
  EXPECT_EQ(client.cx, 320);
  EXPECT_EQ(client.cy, 240);
  // Presented frames; what they show is not checked here: Wine does not bring the 3D output of a child
  // window to the screen when its parent belongs to another process.
  EXPECT_GE(FramesDuring(window, 2000), 1);
  host.Destroy();
  ExpectExits(id, "the preview window went away");
}

// The display control panel's Preview button: a full-screen run, and when it ends the small preview
// starts again at once, while the display may still be going back to its own mode.
TEST_F(ShellE2e, PreviewStartsRightAfterAFullScreenRunEnds) {
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 0"));
  for (const char* run : {"/s", "-r Launch"}) {
    DWORD full = m_processes.Start(e2e::ProgramFile(), run);
    ASSERT_NE(full, 0u) << run;
    HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, full);
    ASSERT_NE(window, nullptr) << run;
    EXPECT_GE(FramesDuring(window, 1000), 1) << run << " draws";
    // Answered once the window is gone; the process may still be ending when the preview starts.
    ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000)) << run;

    CHostWindow host(320, 240);
    const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
    DWORD id = m_processes.Start(e2e::ProgramFile(), "/p " + handle);
    ASSERT_NE(id, 0u) << run;
    HWND preview = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
    ASSERT_NE(preview, nullptr) << "the preview starts after " << run;
    EXPECT_EQ(GetParent(preview), host.Window()) << run;
    EXPECT_GE(FramesDuring(preview, 2000), 1) << run;
    EXPECT_TRUE(m_processes.IsRunning(id)) << run;
    host.Destroy();
    ExpectExits(id, "the preview window went away");
    ExpectExits(full, run);
  }
}

TEST_F(ShellE2e, DesktopDrawsAsChildCoveringTheScreen) {
  CHostWindow host(400, 300);
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
  DWORD id = m_processes.Start(e2e::ProgramFile(), "-d " + handle);
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef Desktop", kStartTimeout, id);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), host.Window());
  RECT outer = {};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);
  const SIZE client = ClientSizeOf(window);
  EXPECT_EQ(client.cx, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(client.cy, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GE(FramesDuring(window, 2000), 1) << "presents frames (not visible under Wine, see the preview)";
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  ExpectExits(id, "close request");
}

// The error box of a start that cannot go on: captioned with the window title, the table's text, and
// the window closed once it is confirmed.
void ExpectErrorBox(e2e::CProcesses& processes, DWORD id, const std::string& expected) {
  HWND box = e2e::WaitForWindow("#32770", "Lumareef", kStartTimeout, id);
  ASSERT_NE(box, nullptr) << "an error box captioned with the window title";
  // The box can be found before its text is laid out in full: read again for a moment.
  std::string text = e2e::MessageBoxText(box);
  for (int i = 0; i < 40 && text != expected; ++i) {
    Sleep(50);
    text = e2e::MessageBoxText(box);
  }
  EXPECT_EQ(text, expected);
  HWND window = e2e::FindAppWindow(kAquariumClass, "Lumareef", id);
  EXPECT_NE(window, nullptr) << "the box belongs to the aquarium window";
  EXPECT_EQ(GetWindow(box, GW_OWNER), window);
  ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK, 0));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, 15000, &exitCode)) << "the fatal error closes the window";
  EXPECT_EQ(exitCode, 0u);
}

TEST_F(ShellE2e, MissingDirect3DShowsTheErrorWithTheWindowTitle) {
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 1"));
  // d3d8.dll disabled for this program only (an empty load order).
  const std::string overrides = "Software\\Wine\\AppDefaults\\Lumareef.scr\\DllOverrides";
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, overrides, "d3d8", ""));
  DWORD id = m_processes.Start(e2e::ProgramFile(), "-r Launch");
  EXPECT_NE(id, 0u);
  if (id != 0)
    ExpectErrorBox(m_processes, id,
                   "Could not initialize Direct3D. You may\nwant to check that the version of\nDirectX 8.1 is correctly "
                   "installed on your\nsystem.\n\nThis application will now exit.");
  EXPECT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\Lumareef.scr"));
}

TEST_F(ShellE2e, MissingSystemPackageShowsTheApplicationsOwnText) {
  // The program alone in a folder of its own: no System.vmf beside it.
  std::string installed;
  if (e2e::ReadString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr",
                      nullptr, &installed))
    GTEST_SKIP() << "the installed program folder (App Paths) holds the packages";
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 1"));
  const std::string folder = e2e::OutputFolder() + "no-packages\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(e2e::ProgramFile().c_str(), (folder + "Lumareef.scr").c_str(), FALSE));
  DeleteFileA((folder + "System.vmf").c_str());
  DWORD id = m_processes.Start(folder + "Lumareef.scr", "-r Launch", folder);
  ASSERT_NE(id, 0u);
  ExpectErrorBox(m_processes, id, "Failed to load System.vmf\n\nThis application will now exit.");
}

}  // namespace
