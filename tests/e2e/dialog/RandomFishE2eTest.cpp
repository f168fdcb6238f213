// "Random Fish Setup" as the settings dialog's "Random" button and the aquarium's Ctrl+R open it: where
// it opens, its Refresh button, the slots it turns random, and what OK and Cancel write ("RandomFish"
// in the program folder and "Random Fish Dialog pos"), and the aquarium's random fish drawn anew from
// the candidates an OK leaves (the scene probe names each fish's species).
#include "DialogDriver.h"
#include "Harness.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace dialog_e2e;

const char* const kRandomTitle = "Random Fish Setup";
const char* const kPositionValue = "Random Fish Dialog pos";

enum : int {
  kFishList = 1003, kTotals = 1004, kRandom = 1006,
  kRandomText = 1150, kUpDown = 1151, kGenerable = 1152, kGrid = 1153, kAll = 1154, kOk = 1160,
  kRefresh = 1161
};
constexpr int kCellWidth = 64, kRowHeight = 34;

std::string RandomFishPath() { return e2e::ProgramFolder() + "RandomFish"; }

bool ReadRandomFish(std::vector<uint8_t>* bytes)
{
  bytes->clear();
  std::FILE* file = std::fopen(RandomFishPath().c_str(), "rb");
  if (!file)
    return false;
  int c;
  while ((c = std::fgetc(file)) != EOF)
    bytes->push_back(uint8_t(c));
  std::fclose(file);
  return true;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

bool HasValue(const char* name)
{
  e2e::RegistryValue value;
  return e2e::ReadValue(HKEY_CURRENT_USER, kSettingsKey, name, &value);
}

bool WriteRandomFish(const std::vector<uint32_t>& numbers)
{
  std::FILE* file = std::fopen(RandomFishPath().c_str(), "wb");
  if (!file)
    return false;
  std::vector<uint32_t> words = {uint32_t(numbers.size())};
  words.insert(words.end(), numbers.begin(), numbers.end());
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i)
      std::fputc(int(w >> (8 * i)) & 0xFF, file);
  return std::fclose(file) == 0;
}

// The species numbers the file names, in its order.
std::vector<uint32_t> RandomFishNumbers()
{
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> numbers;
  if (!ReadRandomFish(&bytes) || bytes.size() < 4 || bytes.size() != 4 + 4 * size_t(U32(bytes, 0)))
    return {0xFFFFFFFF};
  for (size_t at = 4; at < bytes.size(); at += 4)
    numbers.push_back(U32(bytes, at));
  return numbers;
}

// The installed species ("FishNNNN.vmf" in the program folder).
std::vector<uint32_t> InstalledSpecies()
{
  std::vector<uint32_t> numbers;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((e2e::ProgramFolder() + "Fish????.vmf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return numbers;
  do
    numbers.push_back(uint32_t(std::strtoul(found.cFileName + 4, nullptr, 10)));
  while (FindNextFileA(search, &found));
  FindClose(search);
  return numbers;
}

// The species number of every fish in the tank, in world order.
std::vector<long long> SpeciesInTank(HWND aquarium)
{
  static const UINT probe = RegisterWindowMessageA(kSceneProbeMessageName);
  std::vector<long long> species;
  const long long fish = Probe(aquarium, PROBE_FISH);
  for (long long i = 0; i < fish; ++i)
    species.push_back(SendOrMinus(aquarium, probe, PROBE_FISH_SPECIES, LPARAM(i)));
  return species;
}

bool Holds(const std::vector<long long>& species, uint32_t number)
{
  return std::find(species.begin(), species.end(), static_cast<long long>(number)) != species.end();
}

POINT TopLeft(HWND window)
{
  RECT r = {};
  GetWindowRect(window, &r);
  return {r.left, r.top};
}

// Ctrl + key through real input: the accelerator table sees only that.
bool SendCtrlKey(HWND window, UINT key)
{
  if (!e2e::BringToForeground(window))
    return false;
  INPUT inputs[4] = {};
  for (INPUT& input : inputs)
    input.type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = VK_CONTROL;
  inputs[1].ki.wVk = WORD(key);
  inputs[2].ki.wVk = WORD(key);
  inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
  inputs[3].ki.wVk = VK_CONTROL;
  inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(4, inputs, sizeof(INPUT)) == 4;
}

// The colour of a pixel of the grid (its client coordinates) in the dialog's picture; 0xFFFFFFFF when
// it cannot be read.
uint32_t GridPixel(HWND dialog, int x, int y)
{
  POINT p = {x, y};
  MapWindowPoints(GetDlgItem(dialog, kGrid), dialog, &p, 1);
  e2e::CImage image;
  if (!e2e::CaptureWindow(dialog, &image) || p.x < 0 || p.y < 0 || p.x >= image.width || p.y >= image.height)
    return 0xFFFFFFFF;
  return image.At(p.x, p.y);
}

// The only grid cell (species index) framed as chosen; -1 when none or several are.
int ChosenCell(HWND dialog, int cells)
{
  int chosen = -1;
  for (int cell = 0; cell < cells; ++cell)
    if (GridPixel(dialog, cell % 4 * kCellWidth + 1, cell / 4 * kRowHeight + 1) == 0xFFFF00) {
      if (chosen >= 0)
        return -1;
      chosen = cell;
    }
  return chosen;
}

class RandomFishE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
    e2e::CloseAllWindows(nullptr, kSettingsTitle, 10000);
    e2e::CloseAllWindows(kAquariumClass, nullptr, 10000);
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    DeleteFileA(RandomFishPath().c_str());
  }

  // The file an OK wrote would change the random fish of the tests that come after.
  void TearDown() override
  {
    DeleteFileA(RandomFishPath().c_str());
    while (HWND aquarium = e2e::FindAppWindow(kAquariumClass, nullptr)) {
      e2e::Send(aquarium, kCloseRequest, 0, 0, kReactTimeout);
      if (!e2e::WaitForWindowGone(aquarium, kReactTimeout))
        break;
    }
  }

  // Starts the settings dialog and waits until it draws its preview (its opening is over then).
  HWND OpenSettings(DWORD* id)
  {
    static const UINT framesPresented = RegisterWindowMessageA("Lumareef Frames Presented");
    *id = m_processes.Start(e2e::ProgramFile(), "-c Launch");
    HWND dialog = *id ? e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, *id) : nullptr;
    LRESULT frames = 0;
    if (dialog && !WaitUntil([&] { return e2e::Send(dialog, framesPresented, 0, 0, 5000, &frames) && frames > 0; },
                             kStartTimeout))
      return nullptr;
    return dialog;
  }

  // "Random" and the dialog it opens.
  HWND OpenRandom(HWND settings, DWORD id)
  {
    if (!e2e::Post(GetDlgItem(settings, kRandom), BM_CLICK))
      return nullptr;
    HWND random = e2e::WaitForWindow("#32770", kRandomTitle, kReactTimeout, id);
    // Its texts are written at the end of the opening.
    if (random && !WaitUntil([&] { return Text(GetDlgItem(random, kRandomText)).rfind("Random/Max:", 0) == 0; },
                             kReactTimeout))
      return nullptr;
    return random;
  }

  e2e::CProcesses m_processes;
};

TEST_F(RandomFishE2e, FromTheSettingsDialogOkWritesTheSelectionAndCancelNothing)
{
  DWORD id = 0;
  HWND settings = OpenSettings(&id);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return HasValue("Fish00"); }, kStartTimeout)) << "the defaults are stored";

  // Cancel: a species chosen and Escape pressed leaves no file and no position behind.
  HWND random = OpenRandom(settings, id);
  ASSERT_NE(random, nullptr) << "\"Random\" opened no dialog";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(random, kRefresh))) << "the preview never draws random fish";
  RECT list = {};
  GetWindowRect(GetDlgItem(settings, kFishList), &list);
  const POINT at = TopLeft(random);
  EXPECT_EQ(at.x, list.left);
  EXPECT_EQ(at.y, list.top);
  EXPECT_EQ(Text(GetDlgItem(random, kRandomText)), "Random/Max: 0/ 8") << "7 default fish, 8 free slots";
  HWND grid = GetDlgItem(random, kGrid);
  ASSERT_TRUE(PostClick(grid, kCellWidth / 2, kRowHeight / 2));
  ASSERT_TRUE(e2e::Post(random, WM_COMMAND, IDCANCEL));
  ASSERT_TRUE(e2e::WaitForWindowGone(random, kReactTimeout));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ReadRandomFish(&bytes)) << "Cancel wrote \"RandomFish\"";
  EXPECT_FALSE(HasValue(kPositionValue)) << "Cancel wrote the position";

  // OK: one slot made random, two species chosen.
  random = OpenRandom(settings, id);
  ASSERT_NE(random, nullptr);
  grid = GetDlgItem(random, kGrid);
  HWND upDown = GetDlgItem(random, kUpDown);
  RECT arrows = {};
  GetClientRect(upDown, &arrows);
  ASSERT_TRUE(PostClick(upDown, arrows.right / 2, arrows.bottom / 4));  // the upper arrow
  ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(random, kRandomText)) == "Random/Max: 1/ 8"; }, kReactTimeout))
      << Text(GetDlgItem(random, kRandomText));
  EXPECT_EQ(Text(GetDlgItem(settings, kTotals)), " Fish: 8 (Max 15) ") << "the random slot counts as a fish";
  EXPECT_EQ(Text(GetDlgItem(random, kGenerable)), "Generable: 0") << "the cancelled choice is gone";
  ASSERT_TRUE(PostClick(grid, kCellWidth / 2, kRowHeight / 2));
  ASSERT_TRUE(PostClick(grid, kCellWidth + kCellWidth / 2, kRowHeight / 2));
  ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(random, kGenerable)) == "Generable: 1"; }, kReactTimeout))
      << Text(GetDlgItem(random, kGenerable));
  // Chosen cells have a yellow inner frame, the others a white one.
  EXPECT_TRUE(WaitUntil([&] { return GridPixel(random, kCellWidth + 1, 1) == 0xFFFF00; }, kReactTimeout))
      << std::hex << GridPixel(random, kCellWidth + 1, 1);
  EXPECT_EQ(GridPixel(random, 2 * kCellWidth + 1, 1), 0xFFFFFFu);
  e2e::SaveScreenshot(random, "random-fish-setup");
  const POINT finalAt = TopLeft(random);
  ASSERT_TRUE(e2e::Post(GetDlgItem(random, kOk), BM_CLICK));
  ASSERT_TRUE(e2e::WaitForWindowGone(random, kReactTimeout));

  ASSERT_TRUE(ReadRandomFish(&bytes)) << "OK wrote no \"RandomFish\"";
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(U32(bytes, 0), 2u);
  for (size_t at : {size_t(4), size_t(8)}) {
    char package[32];
    std::snprintf(package, sizeof package, "Fish%04u.vmf", unsigned(U32(bytes, at)));
    EXPECT_NE(GetFileAttributesA((e2e::ProgramFolder() + package).c_str()), INVALID_FILE_ATTRIBUTES) << package;
  }
  EXPECT_NE(U32(bytes, 4), U32(bytes, 8));
  std::string position;
  ASSERT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, kPositionValue, &position));
  EXPECT_EQ(position, std::to_string(finalAt.x) + " " + std::to_string(finalAt.y));
  ASSERT_TRUE(e2e::Post(settings, WM_CLOSE));
  EXPECT_TRUE(e2e::WaitForWindowGone(settings, kStartTimeout));
}

TEST_F(RandomFishE2e, CtrlRInTheAquariumOpensItAtTheSavedPlaceWithRefresh)
{
  const DWORD id = m_processes.Start(e2e::ProgramFile(), "-r Launch");
  ASSERT_NE(id, 0u);
  HWND aquarium = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(aquarium, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return HasValue("Fish00"); }, kStartTimeout));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, kPositionValue, "40 50"));

  ASSERT_TRUE(SendCtrlKey(aquarium, 'R'));
  HWND random = e2e::WaitForWindow("#32770", kRandomTitle, kReactTimeout, id);
  ASSERT_NE(random, nullptr) << "Ctrl+R opened no dialog";
  // Placed first and its texts written last: found before then, it may still stand where it was made.
  ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(random, kRandomText)).rfind("Random/Max:", 0) == 0; },
                        kReactTimeout));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(random, kRefresh)) != FALSE; }, kReactTimeout))
      << "Refresh stays disabled in the aquarium";
  const POINT at = TopLeft(random);
  EXPECT_EQ(at.x, 40);
  EXPECT_EQ(at.y, 50);
  EXPECT_TRUE(WaitUntil([&] { return GridPixel(random, 1, 1) == 0xFFFFFF; }, kReactTimeout))
      << "without \"RandomFish\" and random slots no species is chosen: " << std::hex << GridPixel(random, 1, 1);
  e2e::SaveScreenshot(random, "random-fish-from-aquarium");
  ASSERT_TRUE(e2e::Post(random, WM_CLOSE));
  ASSERT_TRUE(e2e::WaitForWindowGone(random, kReactTimeout));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ReadRandomFish(&bytes)) << "the close box wrote \"RandomFish\"";
  EXPECT_TRUE(m_processes.IsRunning(id)) << "the aquarium goes on";
}

// Two rounds of Ctrl+R and OK in a window: the random slots made in the first are drawn from its single
// candidate; the second chooses every other species, and the aquarium redraws its random fish at once.
TEST_F(RandomFishE2e, OkInTheAquariumRedrawsTheRandomFishFromTheNewCandidates)
{
  const std::vector<uint32_t> installed = InstalledSpecies();
  uint32_t single = 0;  // a species the default tank does not hold
  for (uint32_t number : installed)
    if (number != 1043 && number != 1052 && number != 1151 && number != 7001 && !single)
      single = number;
  ASSERT_NE(single, 0u) << installed.size() << " species installed";
  ASSERT_TRUE(WriteRandomFish({single}));
  const DWORD id = m_processes.Start(e2e::ProgramFile(), "-r Launch");
  ASSERT_NE(id, 0u);
  HWND aquarium = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(aquarium, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return HasValue("Fish00") && Probe(aquarium, PROBE_FISH) > 0; }, kStartTimeout));
  EXPECT_FALSE(Holds(SpeciesInTank(aquarium), single));

  auto openWithCtrlR = [&] {
    HWND random = SendCtrlKey(aquarium, 'R') ? e2e::WaitForWindow("#32770", kRandomTitle, kReactTimeout, id) : nullptr;
    if (random && !WaitUntil([&] { return Text(GetDlgItem(random, kRandomText)).rfind("Random/Max:", 0) == 0; },
                             kReactTimeout))
      return HWND(nullptr);
    return random;
  };
  auto ok = [&](HWND random) {
    return e2e::Post(GetDlgItem(random, kOk), BM_CLICK) && e2e::WaitForWindowGone(random, kReactTimeout);
  };

  // Round 1: two random slots; the file's single species is the chosen cell.
  HWND random = openWithCtrlR();
  ASSERT_NE(random, nullptr) << "Ctrl+R opened no dialog";
  HWND upDown = GetDlgItem(random, kUpDown);
  RECT arrows = {};
  GetClientRect(upDown, &arrows);
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(PostClick(upDown, arrows.right / 2, arrows.bottom / 4));
  ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(random, kRandomText)) == "Random/Max: 2/ 8"; }, kReactTimeout))
      << Text(GetDlgItem(random, kRandomText));
  int cell = -1;
  ASSERT_TRUE(WaitUntil([&] { return (cell = ChosenCell(random, int(installed.size()))) >= 0; }, kReactTimeout))
      << "one cell is chosen";
  ASSERT_TRUE(ok(random));
  EXPECT_TRUE(WaitUntil([&] { return Holds(SpeciesInTank(aquarium), single); }, kReactTimeout))
      << "the new random slots hold the single candidate";
  EXPECT_EQ(RandomFishNumbers(), std::vector<uint32_t>{single});

  // Round 2: moved, All, and the single species unchosen again.
  random = openWithCtrlR();
  ASSERT_NE(random, nullptr);
  ASSERT_TRUE(SetWindowPos(random, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(e2e::Post(GetDlgItem(random, kAll), BM_CLICK));
  ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(random, kAll)) == "No"; }, kReactTimeout))
      << Text(GetDlgItem(random, kAll));
  HWND grid = GetDlgItem(random, kGrid);
  ASSERT_TRUE(PostClick(grid, cell % 4 * kCellWidth + kCellWidth / 2, cell / 4 * kRowHeight + kRowHeight / 2));
  EXPECT_TRUE(WaitUntil([&] { return GridPixel(random, cell % 4 * kCellWidth + 1, cell / 4 * kRowHeight + 1) == 0xFFFFFF; },
                        kReactTimeout)) << "cell " << cell << " is not unchosen";
  e2e::SaveScreenshot(random, "random-fish-all-but-one");
  ASSERT_TRUE(ok(random));
  std::vector<uint32_t> expected;
  for (uint32_t number : installed)
    if (number != single)
      expected.push_back(number);
  std::vector<uint32_t> written = RandomFishNumbers();
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  std::string position;
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kSettingsKey, kPositionValue, &position));
  EXPECT_EQ(position, "60 70");
  EXPECT_TRUE(WaitUntil([&] { return !Holds(SpeciesInTank(aquarium), single); }, kReactTimeout))
      << "the random fish were not redrawn";
  const std::vector<long long> species = SpeciesInTank(aquarium);
  EXPECT_EQ(std::count(species.begin(), species.end(), -1), 0);
  e2e::SaveScreenshot(aquarium, "random-fish-redrawn");
}

}  // namespace
