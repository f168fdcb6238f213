// The screen saver over two monitors (two-monitors.sh gives Wine a primary of 800 x 600 at the origin
// and a second monitor of 640 x 480 to its right): both show the aquarium, each its own view, or the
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
const RECT kPrimary = {0, 0, 800, 600};
const RECT kSecond = {800, 0, 1440, 480};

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

// The share of pixels of `r` equal to the pixel at the same place of `primary`'s top left corner: a
// copy of the primary's picture would be near 1.
double SameAsPrimaryCorner(const e2e::CImage& image, const RECT& r) {
  size_t same = 0, total = 0;
  for (int y = 0; y < r.bottom - r.top; y += 2)
    for (int x = 0; x < r.right - r.left; x += 2) {
      same += image.At(r.left + x, r.top + y) == image.At(x, y);
      ++total;
    }
  return double(same) / double(total);
}

bool HasRect(HWND window, const RECT& wanted) {
  RECT placed = {};
  return GetWindowRect(window, &placed) && EqualRect(&placed, &wanted);
}

// Both monitors show the aquarium, each its own view.
void ExpectAViewOnEachMonitor(HWND window, const char* screenshot) {
  e2e::CImage image;
  ASSERT_TRUE(e2e::CaptureWindow(window, &image));
  ASSERT_EQ(image.width, 1440);
  ASSERT_EQ(image.height, 600);
  e2e::SaveBmp(image, e2e::OutputFolder() + screenshot);
  for (const RECT& r : {kPrimary, kSecond}) {
    const SRegionLook look = Look(image, r);
    EXPECT_LT(look.blackShare, 0.05) << "monitor at " << r.left;
    EXPECT_GT(look.colours, 200u) << "monitor at " << r.left;
  }
  EXPECT_LT(SameAsPrimaryCorner(image, kSecond), 0.5) << "the second monitor copies the primary's picture";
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
  EXPECT_TRUE(EqualRect(&monitors[0].rcMonitor, &kPrimary));
  EXPECT_TRUE(monitors[0].dwFlags & MONITORINFOF_PRIMARY);
  EXPECT_TRUE(EqualRect(&monitors[1].rcMonitor, &kSecond));
}

TEST_F(MonitorsE2e, EveryMonitorShowsItsOwnViewAndEscEnds) {
  DWORD id = 0;
  HWND window = StartSaver(&id);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(HasRect(window, {0, 0, 1440, 600}));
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
  EXPECT_LT(Look(image, kPrimary).blackShare, 0.05);
  EXPECT_GT(Look(image, kPrimary).colours, 200u);
  EXPECT_EQ(Look(image, kSecond).blackShare, 1.0);

  // A display notice without any change of the monitors: the saver goes on drawing.
  ASSERT_TRUE(e2e::Post(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1440, 600)));
  EXPECT_TRUE(WaitForFrames(window, 10, 10000));
  EXPECT_TRUE(m_processes.IsRunning(id));

  ASSERT_TRUE(e2e::BringToForeground(window));
  ASSERT_TRUE(e2e::SendKey(VK_MENU));  // a system key, as the user presses it
  DWORD exitCode = 1;
  EXPECT_TRUE(m_processes.WaitForExit(id, 15000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// Full screen from a window (key F) covers both monitors too, steps aside for another program and
// goes back to the window; closed while covering, the next start covers them again, and F still finds the window it came from.
TEST_F(MonitorsE2e, FullScreenFromAWindowCoversBothAndComesBack) {
  const RECT virtualScreen = {0, 0, 1440, 600};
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
  ASSERT_TRUE(app.Key('F'));
  ASSERT_TRUE(interaction::WaitUntil([&] { return HasRect(app.Window(), virtualScreen); }, 10000));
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
  EXPECT_TRUE(interaction::WaitUntil([&] { return HasRect(app.Window(), virtualScreen); }, 10000));
  EXPECT_TRUE(WaitForFrames(app.Window(), 5, 20000));
  ASSERT_TRUE(app.Close());
  std::string position;
  ASSERT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", &position));
  EXPECT_EQ(position, "10 20 640 0") << "the window it came from, and full screen";

  app.SetWindowPos(position);
  ASSERT_TRUE(app.Start({}));
  ASSERT_TRUE(interaction::WaitUntil([&] { return HasRect(app.Window(), virtualScreen); }, 10000));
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
