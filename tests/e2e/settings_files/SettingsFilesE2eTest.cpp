// Settings files from the running aquarium: a file saved with F2 and loaded back with F3 after a change
// gives the registry, when the window closes, the record of the file.
#include "Harness.h"

#include "scene/SceneProbe.h"
#include "settings/AppSettings.h"
#include "settings/Settings.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const kAquariumClass = "Lumareef Class";
const UINT kCloseRequest = 0x8005;  // WM_APP+5: close after saving
constexpr DWORD kDialogMs = 15000;

std::string ReadBytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The record of a settings file: block 1, a u32 length of at least 188 and the record's bytes.
bool RecordOfFile(const std::string& path, AppSettings* settings)
{
  const std::string bytes = ReadBytes(path);
  uint32_t length = 0;
  if (bytes.size() < 4 + sizeof *settings)
    return false;
  std::memcpy(&length, bytes.data(), 4);
  if (length < sizeof *settings)
    return false;
  std::memcpy(settings, bytes.data() + 4, sizeof *settings);
  return true;
}

// The registry holds every byte but 180-183, and the tank name as text.
void ExpectSameStoredRecord(const AppSettings& expected, const AppSettings& actual)
{
  const auto* a = reinterpret_cast<const uint8_t*>(&expected);
  const auto* b = reinterpret_cast<const uint8_t*>(&actual);
  const size_t tank = offsetof(AppSettings, tankName), unused = offsetof(AppSettings, unused);
  for (size_t i = 0; i < sizeof expected; ++i) {
    if ((i >= tank && i < tank + TANK_NAME_SIZE) || (i >= unused && i < unused + 4))
      continue;
    EXPECT_EQ(int(a[i]), int(b[i])) << "record byte " << i;
  }
  EXPECT_STREQ(expected.tankName, actual.tankName);
}

// Types `path` into the file dialog of the aquarium process titled `title` and presses OK; then waits
// until the dialog is gone.
void ChooseInDialog(DWORD processId, const char* title, const std::string& path)
{
  HWND dialog = e2e::WaitForWindow("#32770", title, kDialogMs, processId);
  ASSERT_NE(dialog, nullptr) << "no dialog \"" << title << "\"";
  HWND box = GetDlgItem(dialog, cmb13);
  if (!box)
    box = GetDlgItem(dialog, edt1);
  ASSERT_NE(box, nullptr) << "no file name box";
  ASSERT_TRUE(e2e::Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), 5000));
  ASSERT_TRUE(e2e::Post(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK))));
  ASSERT_TRUE(e2e::WaitForWindowGone(dialog, kDialogMs)) << "the dialog stayed open";
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The aquarium's figure `probe` (-1 when it has none or does not answer).
long long Probe(HWND window, unsigned probe)
{
  static const UINT message = RegisterWindowMessageA(kSceneProbeMessageName);
  LRESULT result = -1;
  if (!e2e::Send(window, message, probe, 0, 5000, &result))
    return -1;
  return static_cast<long long>(result);
}

// Polls the figure until it equals `expected` or `milliseconds` passed; returns the last answer.
long long WaitForProbe(HWND window, unsigned probe, long long expected, DWORD milliseconds)
{
  const DWORD start = GetTickCount();
  long long value = Probe(window, probe);
  while (value != expected && GetTickCount() - start < milliseconds) {
    Sleep(100);
    value = Probe(window, probe);
  }
  return value;
}

bool WaitForFile(const std::string& path, DWORD milliseconds)
{
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - start >= milliseconds)
      return false;
    Sleep(50);
  }
  Sleep(200);  // the file is renamed into place complete; let the program return from the call
  return true;
}

TEST(SettingsFilesE2e, SavedFileLoadsBackToTheSameRecord)
{
  ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, SETTINGS_KEY_PATH));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, "Window pos", "10 20 640 1"));
  const std::string folder = e2e::OutputFolder() + "settings-files\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string saved = folder + "Saved.lr", changed = folder + "Changed.lr";
  DeleteFileA(saved.c_str());
  DeleteFileA(changed.c_str());

  e2e::CProcesses processes;
  const DWORD id = processes.Start(e2e::ProgramFile(), "-r Launch");
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", 30000, id);
  ASSERT_NE(window, nullptr);
  Sleep(2000);  // loaded and drawing

  ASSERT_TRUE(e2e::PostKey(window, VK_F2));
  ChooseInDialog(id, "Save Lumareef Settings", saved);
  ASSERT_TRUE(WaitForFile(saved, 10000));

  // C switches the bubble curtain; a second file shows the live record took the change.
  ASSERT_TRUE(e2e::PostKey(window, 'C'));
  Sleep(500);
  ASSERT_TRUE(e2e::PostKey(window, VK_F2));
  ChooseInDialog(id, "Save Lumareef Settings", changed);
  ASSERT_TRUE(WaitForFile(changed, 10000));

  AppSettings before{}, after{};
  ASSERT_TRUE(RecordOfFile(saved, &before));
  ASSERT_TRUE(RecordOfFile(changed, &after));
  ASSERT_NE(before.bubbleCurtain, after.bubbleCurtain) << "C did not switch the curtain";

  ASSERT_TRUE(e2e::PostKey(window, VK_F3));
  ChooseInDialog(id, "Load Lumareef Settings", saved);
  // The close request is handled after the load and the rebuild, on the same thread.
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 20000));
  DWORD exitCode = 1;
  ASSERT_TRUE(processes.WaitForExit(id, 20000, &exitCode));
  EXPECT_EQ(exitCode, 0u);

  AppSettings stored;
  WindowState windowState;
  const ScreenSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ASSERT_EQ(LoadSettings(stored, windowState, screen), 1);
  ExpectSameStoredRecord(before, stored);
}

TEST(SettingsFilesE2e, LoadRebuildsTheTankAndItsFish)
{
  ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, SETTINGS_KEY_PATH));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, "Window pos", "10 20 640 1"));
  const std::string folder = e2e::OutputFolder() + "settings-files\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string base = folder + "Base.lr", empty = folder + "Empty.lr";
  DeleteFileA(base.c_str());
  DeleteFileA(empty.c_str());

  e2e::CProcesses processes;
  const DWORD id = processes.Start(e2e::ProgramFile(), "-r Launch");
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", 30000, id);
  ASSERT_NE(window, nullptr);
  // The default slots populate the tank (a species may bring several fish).
  long long fish = Probe(window, PROBE_FISH);
  for (const DWORD start = GetTickCount(); fish <= 0 && GetTickCount() - start < 15000;) {
    Sleep(100);
    fish = Probe(window, PROBE_FISH);
  }
  ASSERT_GT(fish, 0);

  // A file of the program's own making (so its list blocks are the program folder's own), then the
  // same file with every slot empty and another tank.
  ASSERT_TRUE(e2e::PostKey(window, VK_F2));
  ChooseInDialog(id, "Save Lumareef Settings", base);
  ASSERT_TRUE(WaitForFile(base, 10000));
  AppSettings saved{};
  ASSERT_TRUE(RecordOfFile(base, &saved));
  AppSettings cleared = saved;
  std::memset(cleared.fishSlots, 0, sizeof cleared.fishSlots);
  std::memset(cleared.tankName, 0, sizeof cleared.tankName);
  std::strcpy(cleared.tankName, "Tank0002");
  std::string bytes = ReadBytes(base);
  bytes.replace(4, sizeof cleared, reinterpret_cast<const char*>(&cleared), sizeof cleared);
  WriteBytes(empty, bytes);

  // Loading removes the fish of the old slots; loading the first file again repopulates them.
  ASSERT_TRUE(e2e::PostKey(window, VK_F3));
  ChooseInDialog(id, "Load Lumareef Settings", empty);
  EXPECT_EQ(WaitForProbe(window, PROBE_FISH, 0, 15000), 0);
  ASSERT_TRUE(e2e::PostKey(window, VK_F3));
  ChooseInDialog(id, "Load Lumareef Settings", base);
  EXPECT_EQ(WaitForProbe(window, PROBE_FISH, fish, 15000), fish);

  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 20000));
  DWORD exitCode = 1;
  ASSERT_TRUE(processes.WaitForExit(id, 20000, &exitCode));
  AppSettings stored;
  WindowState windowState;
  const ScreenSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ASSERT_EQ(LoadSettings(stored, windowState, screen), 1);
  EXPECT_STREQ(stored.tankName, saved.tankName);
  for (int i = 0; i < FISH_SLOT_COUNT; ++i)
    EXPECT_EQ(stored.fishSlots[i], saved.fishSlots[i]) << "slot " << i;
}

}  // namespace
