// The screen saver over two monitors (two-monitors.sh gives Wine a primary of 800 x 600 at the origin
// and a second monitor of 640 x 480 to its right, or another pair by LR_FAKE_MONITORS): both show the aquarium, each its own view, or the
// second stays black with "Primary only"; a key ends it as on one monitor. Full screen from a window
// covers both as well.
#include "Harness.h"
#include "ThreadWindow.h"
#include "tests/e2e/interaction/RunningAquarium.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kAquariumClass = "Lumareef Class";

// The monitors two-monitors.sh gives Wine (LR_FAKE_MONITORS: "x y width height" each, the primary
// first, in X's coordinates), in the system's coordinates, where the primary starts at the origin.
struct SMonitors {
  RECT primary, second, virtualScreen;
};

const SMonitors& Expected() {
  static const SMonitors expected = [] {
    const char* text = std::getenv("LR_FAKE_MONITORS");
    int x[2] = {0, 800}, y[2] = {0, 0}, w[2] = {800, 640}, h[2] = {600, 480};
    if (text) std::sscanf(text, "%d %d %d %d;%d %d %d %d", &x[0], &y[0], &w[0], &h[0], &x[1], &y[1], &w[1], &h[1]);
    SMonitors m;
    m.primary = {0, 0, w[0], h[0]};
    m.second = {x[1] - x[0], y[1] - y[0], x[1] - x[0] + w[1], y[1] - y[0] + h[1]};
    UnionRect(&m.virtualScreen, &m.primary, &m.second);
    return m;
  }();
  return expected;
}

// A monitor's rectangle in a picture of the window over the virtual screen.
RECT InPicture(const RECT& monitor) {
  RECT r = monitor;
  OffsetRect(&r, -Expected().virtualScreen.left, -Expected().virtualScreen.top);
  return r;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(monitor, &info);
  reinterpret_cast<std::vector<MONITORINFO>*>(list)->push_back(info);
  return TRUE;
}

LRESULT FramesPresented(HWND window) {
  static const UINT message = RegisterWindowMessageA("Lumareef Frames Presented");
  LRESULT answer = -1;
  if (!e2e::Send(window, message, 0, 0, 10000, &answer)) return -1;
  return answer;
}

// User + system time in seconds of the newest Unix process of this session running the program;
// negative when none is found.
double SaverProcessorSeconds() {
  const std::string folder = e2e::NewestProgramProcessFolder();
  return folder.empty() ? -1 : e2e::HostProcessSeconds(folder);
}

// Waits until the saver has presented `frames` more frames than now; false after ms.
bool WaitForFrames(HWND window, LRESULT frames, DWORD ms) {
  const LRESULT start = FramesPresented(window);
  for (DWORD waited = 0; waited < ms; waited += 100) {
    const LRESULT now = FramesPresented(window);
    if (start >= 0 && now >= start + frames) return true;
    Sleep(100);
  }
  return false;
}

struct SRegionLook {
  double blackShare = 0;   // pixels exactly black
  size_t colours = 0;      // distinct colours (the aquarium has many, a cleared view one)
};

SRegionLook Look(const e2e::CImage& image, const RECT& r) {
  SRegionLook look;
  std::vector<uint32_t> seen;
  size_t black = 0, total = 0;
  for (int y = r.top; y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; x += 2) {
      const uint32_t p = image.At(x, y);
      black += p == 0;
      ++total;
      if (seen.size() < 4096) seen.push_back(p);
    }
  std::sort(seen.begin(), seen.end());
  look.colours = size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
  look.blackShare = total ? double(black) / double(total) : 1.0;
  return look;
}

// The share of pixels of `r` equal to the pixel at the same place from `primary`'s top left corner: a
// copy of the primary's picture would be near 1.
double SameAsPrimaryCorner(const e2e::CImage& image, const RECT& r, const RECT& primary) {
  size_t same = 0, total = 0;
  for (int y = 0; y < r.bottom - r.top; y += 2)
    for (int x = 0; x < r.right - r.left; x += 2) {
      same += image.At(r.left + x, r.top + y) == image.At(primary.left + x, primary.top + y);
      ++total;
    }
  return double(same) / double(total);
}

bool CoversTheVirtualScreen(HWND window) {
  RECT placed = {};
  return GetWindowRect(window, &placed) && EqualRect(&placed, &Expected().virtualScreen);
}

// Both monitors show the aquarium, each its own view.
void ExpectAViewOnEachMonitor(HWND window, const char* screenshot) {
  e2e::CImage image;
  ASSERT_TRUE(e2e::CaptureWindow(window, &image));
  const RECT& screen = Expected().virtualScreen;
  ASSERT_EQ(image.width, screen.right - screen.left);
  ASSERT_EQ(image.height, screen.bottom - screen.top);
  e2e::SaveBmp(image, e2e::OutputFolder() + screenshot);
  const RECT primary = InPicture(Expected().primary), second = InPicture(Expected().second);
  for (const RECT& r : {primary, second}) {
    const SRegionLook look = Look(image, r);
    EXPECT_LT(look.blackShare, 0.05) << "monitor at " << Text(r) << " in the picture";
    EXPECT_GT(look.colours, 200u) << "monitor at " << Text(r) << " in the picture";
  }
  EXPECT_LT(SameAsPrimaryCorner(image, second, primary), 0.5) << "the second monitor copies the primary's picture";
}

class MonitorsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  }

  // Starts "/s" and waits until it draws; its window (null with the failure recorded).
  HWND StartSaver(DWORD* id) {
    *id = m_processes.Start(e2e::ProgramFile(), "/s");
    HWND window = *id ? e2e::WaitForWindow(kAquariumClass, "Lumareef", 20000, *id) : nullptr;
    if (!window || !WaitForFrames(window, 10, 20000)) {
      ADD_FAILURE() << "the saver does not draw";
      return nullptr;
    }
    return window;
  }

  e2e::CProcesses m_processes;
};

TEST_F(MonitorsE2e, WineReportsTheTwoMonitors) {
  std::vector<MONITORINFO> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_TRUE(EqualRect(&monitors[0].rcMonitor, &Expected().primary)) << Text(monitors[0].rcMonitor);
  EXPECT_TRUE(monitors[0].dwFlags & MONITORINFOF_PRIMARY);
  EXPECT_TRUE(EqualRect(&monitors[1].rcMonitor, &Expected().second)) << Text(monitors[1].rcMonitor);
}

TEST_F(MonitorsE2e, EveryMonitorShowsItsOwnViewAndEscEnds) {
  DWORD id = 0;
  HWND window = StartSaver(&id);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(CoversTheVirtualScreen(window));
  ExpectAViewOnEachMonitor(window, "monitors-all.bmp");

  ASSERT_TRUE(e2e::PostKey(window, VK_ESCAPE));
  DWORD exitCode = 1;
  EXPECT_TRUE(m_processes.WaitForExit(id, 15000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST_F(MonitorsE2e, PrimaryOnlyLeavesTheOtherBlackAndAKeyEnds) {
  ASSERT_TRUE(e2e::WriteDword(HKEY_CURRENT_USER, kSettingsKey, "Monitors", 1));
  DWORD id = 0;
  HWND window = StartSaver(&id);
  ASSERT_NE(window, nullptr);
  e2e::CImage image;
  ASSERT_TRUE(e2e::CaptureWindow(window, &image));
  e2e::SaveBmp(image, e2e::OutputFolder() + "monitors-primary-only.bmp");
  EXPECT_LT(Look(image, InPicture(Expected().primary)).blackShare, 0.05);
  EXPECT_GT(Look(image, InPicture(Expected().primary)).colours, 200u);
  EXPECT_EQ(Look(image, InPicture(Expected().second)).blackShare, 1.0);

  // A display notice without any change of the monitors: the saver goes on drawing.
  const RECT& screen = Expected().virtualScreen;
  ASSERT_TRUE(e2e::Post(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.right - screen.left, screen.bottom - screen.top)));
  EXPECT_TRUE(WaitForFrames(window, 10, 10000));
  EXPECT_TRUE(m_processes.IsRunning(id));

  ASSERT_TRUE(e2e::BringToForeground(window));
  ASSERT_TRUE(e2e::SendKey(VK_MENU));  // a system key, as the user presses it
  DWORD exitCode = 1;
  EXPECT_TRUE(m_processes.WaitForExit(id, 15000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// Full screen from a window (key F) covers both monitors too, steps aside for another program and
// goes back to the window; closed while covering, the next start covers them again, and F still finds
// the window it came from.
TEST_F(MonitorsE2e, FullScreenFromAWindowCoversBothAndComesBack) {
  if (Expected().second.left < 0 || Expected().second.top < 0)
    GTEST_SKIP() << "with a monitor left of or above the primary a window keeps to its own monitor's full screen";
  auto isTheWindow = [](HWND window) {
    RECT client = {};
    POINT corner = {0, 0};
    return GetClientRect(window, &client) && client.right == 640 && client.bottom == 480 &&
           (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION && ClientToScreen(window, &corner) &&
           corner.x > 10 && corner.y > 20 && corner.x < 60 && corner.y < 80;
  };
  interaction::CRunningAquarium app;
  app.SetWindowPos("10 20 640 1");
  ASSERT_TRUE(app.Start({}));
  EXPECT_TRUE(isTheWindow(app.Window()));
  ASSERT_TRUE(e2e::BringToForeground(app.Window()));  // where the user's keys go
  ASSERT_TRUE(app.Key('F'));
  ASSERT_TRUE(interaction::WaitUntil([&] { return CoversTheVirtualScreen(app.Window()); }, 10000));
  ASSERT_TRUE(WaitForFrames(app.Window(), 10, 20000));
  ExpectAViewOnEachMonitor(app.Window(), "monitors-window-full-screen.bmp");
  {
    // Another program taking the activation: the window above everything steps aside.
    e2e::CThreadWindow other("Lumareef Test Other", "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             {100, 100, 500, 400});
    ASSERT_TRUE(e2e::BringToForeground(other.Window()));
    EXPECT_TRUE(interaction::WaitUntil([&] { return IsIconic(app.Window()) != FALSE; }, 10000));
  }
  ShowWindow(app.Window(), SW_RESTORE);
  EXPECT_TRUE(interaction::WaitUntil([&] { return CoversTheVirtualScreen(app.Window()); }, 10000));
  EXPECT_TRUE(WaitForFrames(app.Window(), 5, 20000));
  ASSERT_TRUE(app.Close());
  std::string position;
  ASSERT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", &position));
  EXPECT_EQ(position, "10 20 640 0") << "the window it came from, and full screen";

  app.SetWindowPos(position);
  ASSERT_TRUE(app.Start({}));
  ASSERT_TRUE(interaction::WaitUntil([&] { return CoversTheVirtualScreen(app.Window()); }, 10000));
  ASSERT_TRUE(WaitForFrames(app.Window(), 10, 20000));
  ExpectAViewOnEachMonitor(app.Window(), "monitors-window-started-full-screen.bmp");
  ASSERT_TRUE(app.Key('F'));
  EXPECT_TRUE(interaction::WaitUntil([&] { return isTheWindow(app.Window()); }, 10000));
  EXPECT_TRUE(WaitForFrames(app.Window(), 5, 20000));
  EXPECT_TRUE(app.Close());
}

// --measure N: the saver's processor time and frames over N seconds after a warm-up, for the cost of
// drawing every monitor (scripts/monitors-cost.sh runs it with one monitor and with two).
int Measure(DWORD seconds, bool primaryOnly) {
  e2e::CloseAllWindows(kAquariumClass, nullptr, 10000);
  e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey);
  if (primaryOnly) e2e::WriteDword(HKEY_CURRENT_USER, kSettingsKey, "Monitors", 1);
  e2e::CProcesses processes;
  const DWORD id = processes.Start(e2e::ProgramFile(), "/s");
  HWND window = id ? e2e::WaitForWindow(kAquariumClass, "Lumareef", 20000, id) : nullptr;
  if (!window || !WaitForFrames(window, 10, 20000)) {
    std::printf("the saver does not draw\n");
    return 1;
  }
  Sleep(5000);
  const LRESULT frames0 = FramesPresented(window);
  const double cpu0 = SaverProcessorSeconds();
  const DWORD wall0 = GetTickCount();
  Sleep(seconds * 1000);
  const LRESULT frames1 = FramesPresented(window);
  const double cpu1 = SaverProcessorSeconds();
  const double wall = double(GetTickCount() - wall0) / 1000.0;
  const int monitors = GetSystemMetrics(SM_CMONITORS);
  std::printf("monitors %d: %.1f frames/s, processor %.3f s/s, %.2f ms per frame\n", monitors,
              double(frames1 - frames0) / wall, (cpu1 - cpu0) / wall,
              frames1 > frames0 ? (cpu1 - cpu0) * 1000.0 / double(frames1 - frames0) : 0.0);
  e2e::PostKey(window, VK_ESCAPE);
  processes.WaitForExit(id, 15000);
  return cpu0 < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --measure N [primary-only]
  if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
    return Measure(DWORD(std::atoi(argv[2])), argc > 3 && std::strcmp(argv[3], "primary-only") == 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
