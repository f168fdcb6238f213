// The aquarium on screen: the windowed scene (background, tank, water, bubbles) is drawn and moves.
#include "Harness.h"
#include "scene/SceneProbe.h"
#include "tests/unit/package/PackageDamage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kAquariumClass = "Lumareef Class";
const UINT kCloseRequest = 0x8005;  // WM_APP+5

// Pixels that differ by more than a little in any channel.
size_t DifferentPixels(const e2e::CImage& a, const e2e::CImage& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    for (int shift : {0, 8, 16})
      if (std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)) > 8) {
        ++n;
        break;
      }
  return n;
}

// Distinct colours on a coarse grid: a blank or single-colour frame has one or two.
size_t ColourCount(const e2e::CImage& image) {
  std::vector<uint32_t> seen;
  for (int y = 0; y < image.height; y += 8)
    for (int x = 0; x < image.width; x += 8) {
      const uint32_t c = image.At(x, y) & 0xF0F0F0;
      bool known = false;
      for (uint32_t s : seen) known = known || s == c;
      if (!known) seen.push_back(c);
    }
  return seen.size();
}

TEST(AquariumE2e, WindowShowsTheMovingTank) {
  ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 1"));
  e2e::CProcesses processes;
  const DWORD id = processes.Start(e2e::ProgramFile(), "-r Launch");
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", 30000, id);
  ASSERT_NE(window, nullptr);
  Sleep(3000);  // loaded, restored, a few frames drawn

  e2e::CImage first, second;
  ASSERT_TRUE(e2e::CaptureWindow(window, &first));
  e2e::SaveBmp(first, e2e::OutputFolder() + "aquarium-1.bmp");
  Sleep(1000);
  ASSERT_TRUE(e2e::CaptureWindow(window, &second));
  e2e::SaveBmp(second, e2e::OutputFolder() + "aquarium-2.bmp");
  ASSERT_EQ(first.width, 640);
  ASSERT_EQ(first.height, 480);

  // Not blank: the gradient, sand, rocks and water give many colours.
  EXPECT_GT(ColourCount(first), 20u);
  EXPECT_GT(ColourCount(second), 20u);
  // Bubbles rise and the gradient morphs: a second later the frame is another.
  EXPECT_GT(DifferentPixels(first, second), size_t(first.width) * first.height / 200);

  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, 15000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// Pixels of the rectangle [x0, x1) x [y0, y1) that `match` accepts.
template <typename Match>
size_t CountPixels(const e2e::CImage& image, int x0, int y0, int x1, int y1, Match match) {
  size_t n = 0;
  for (int y = y0; y < y1 && y < image.height; ++y)
    for (int x = x0; x < x1 && x < image.width; ++x) n += match(image.At(x, y)) ? 1 : 0;
  return n;
}
bool Yellow(uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) < 90; }
bool White(uint32_t c) { return ((c >> 16) & 0xFF) > 190 && ((c >> 8) & 0xFF) > 190 && (c & 0xFF) > 190; }

LRESULT Probe(HWND window, unsigned selector) {
  static const UINT message = RegisterWindowMessageA(kSceneProbeMessageName);
  LRESULT answer = -2;
  if (!e2e::Send(window, message, selector, 0, 10000, &answer)) return -2;
  return answer;
}

// "S" draws the status line in yellow at the top left, F1 the help text in white in the middle; both
// go again with their keys.
TEST(AquariumE2e, StatusLineAndHelpAppearWhereTheyAreDrawn) {
  ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 1"));
  e2e::CProcesses processes;
  const DWORD id = processes.Start(e2e::ProgramFile(), "-r Launch");
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", 30000, id);
  ASSERT_NE(window, nullptr);
  Sleep(3000);
  auto shot = [&](const char* name) {
    e2e::CImage image;
    EXPECT_TRUE(e2e::CaptureWindow(window, &image));
    e2e::SaveBmp(image, e2e::OutputFolder() + name);
    return image;
  };
  // The status line: " 640x480x32 (D24S8) FPS:..." from (4, 2), about 13 pixels high.
  auto statusYellow = [](const e2e::CImage& i) { return CountPixels(i, 0, 0, 320, 20, Yellow); };
  // The help text: centred, well over half the height of the window.
  auto helpWhite = [](const e2e::CImage& i) { return CountPixels(i, 120, 40, 520, 440, White); };

  const e2e::CImage plain = shot("overlay-plain.bmp");
  EXPECT_EQ(Probe(window, PROBE_STATUS_VISIBLE), 0);
  ASSERT_TRUE(e2e::PostKey(window, 'S'));
  Sleep(1500);
  EXPECT_EQ(Probe(window, PROBE_STATUS_VISIBLE), 1);
  const e2e::CImage status = shot("overlay-status.bmp");
  EXPECT_GT(statusYellow(status), statusYellow(plain) + 100) << "no yellow status text at the top left";

  ASSERT_TRUE(e2e::PostKey(window, VK_F1));
  Sleep(1500);
  EXPECT_EQ(Probe(window, PROBE_HELP_SHOWN), 1);
  const e2e::CImage help = shot("overlay-help.bmp");
  EXPECT_GT(helpWhite(help), helpWhite(plain) + 1000) << "no white help text in the middle";

  ASSERT_TRUE(e2e::PostKey(window, 'S'));
  ASSERT_TRUE(e2e::PostKey(window, VK_F1));
  Sleep(1500);
  EXPECT_EQ(Probe(window, PROBE_STATUS_VISIBLE), 0);
  EXPECT_EQ(Probe(window, PROBE_HELP_SHOWN), 0);
  const e2e::CImage again = shot("overlay-off.bmp");
  EXPECT_LT(statusYellow(again), statusYellow(plain) + 100);
  EXPECT_LT(helpWhite(again), helpWhite(plain) + 1000);

  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, 15000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

TEST(AquariumE2e, MissingDefaultTankShowsItsError) {
  std::string installed;
  if (e2e::ReadString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr",
                      nullptr, &installed))
    GTEST_SKIP() << "the installed program folder (App Paths) holds the packages";
  ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 1"));
  // The program with its system package and no tank at all.
  const std::string folder = e2e::OutputFolder() + "no-tanks\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(e2e::ProgramFile().c_str(), (folder + "Lumareef.scr").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(e2e::ProgramFile("System.vmf").c_str(), (folder + "System.vmf").c_str(), FALSE));
  DeleteFileA((folder + "Tank0000.vmf").c_str());
  e2e::CProcesses processes;
  const DWORD id = processes.Start(folder + "Lumareef.scr", "-r Launch", folder);
  ASSERT_NE(id, 0u);
  HWND box = e2e::WaitForWindow("#32770", "Lumareef", 30000, id);
  ASSERT_NE(box, nullptr) << "an error box captioned with the window title";
  EXPECT_EQ(e2e::MessageBoxText(box), "Failed to load default tank\n\nThis application will now exit.");
  ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK, 0));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, 15000, &exitCode)) << "the fatal error closes the window";
}

// A copy of the program folder (program, system, default tank, fish) in a folder of this run's own,
// with the packed members (pictures, sounds) of the system package and the default tank damaged, and
// with `scenery` false the tank's meshes garbled as well.
std::string DamagedProgramFolder(bool scenery) {
  const std::string folder = e2e::OutputFolder() + "damaged-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount()) + (scenery ? "-pictures\\" : "-tank\\");
  if (!CreateDirectoryA(folder.c_str(), nullptr)) return "";
  if (!CopyFileA(e2e::ProgramFile().c_str(), (folder + "Lumareef.scr").c_str(), FALSE)) return "";
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(e2e::ProgramFile("*.vmf").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return "";
  do {
    const std::string name = found.cFileName;
    if (name == "System.vmf" || name == "Tank0000.vmf" || name.rfind("Fish", 0) == 0)
      CopyFileA(e2e::ProgramFile(name).c_str(), (folder + name).c_str(), FALSE);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  const auto meshes = [scenery](const std::string& name) { return !scenery && name.find(".m8") != std::string::npos; };
  if (package_test::DamagePackedMembers(folder + "System.vmf") <= 0 ||
      package_test::DamagePackedMembers(folder + "Tank0000.vmf", 300, {}, meshes) <= 0)
    return "";
  return folder;
}

// Damaged members fail one by one: with the pictures gone the tank and its fish are still there (the
// fish are on screen); a default tank whose meshes do not load ends the program with its message.
TEST(AquariumE2e, DamagedPackagesShowTheFishOrTheError) {
  for (const bool scenery : {true, false}) {
    SCOPED_TRACE(scenery ? "pictures damaged" : "tank meshes damaged");
    ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", "10 20 640 1"));
    const std::string folder = DamagedProgramFolder(scenery);
    ASSERT_FALSE(folder.empty());
    e2e::CProcesses processes;
    const DWORD id = processes.Start(folder + "Lumareef.scr", "-r Launch", folder);
    ASSERT_NE(id, 0u);
    if (!scenery) {
      HWND box = e2e::WaitForWindow("#32770", "Lumareef", 30000, id);
      ASSERT_NE(box, nullptr) << "an error box, not a blank aquarium";
      EXPECT_EQ(e2e::MessageBoxText(box), "Failed to load default tank\n\nThis application will now exit.");
      ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK, 0));
      EXPECT_TRUE(processes.WaitForExit(id, 15000, nullptr));
      continue;
    }
    HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", 30000, id);
    ASSERT_NE(window, nullptr);
    // Loaded when the world has fish; then the first of them is somewhere on the screen.
    LRESULT fish = -1;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000 && fish <= 0; Sleep(100))
      fish = Probe(window, PROBE_FISH);
    EXPECT_GT(fish, 0);
    LRESULT x = -1;
    for (LPARAM i = 0; i < fish && x < 0; ++i) {
      static const UINT message = RegisterWindowMessageA(kSceneProbeMessageName);
      e2e::Send(window, message, PROBE_FISH_SCREEN_X, i, 10000, &x);
    }
    EXPECT_GE(x, 0) << "a fish on screen";
    ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
    DWORD exitCode = 1;
    EXPECT_TRUE(processes.WaitForExit(id, 15000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
  }
}

}  // namespace
