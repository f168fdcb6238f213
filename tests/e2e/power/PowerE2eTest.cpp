// Polite power use: a minimised aquarium draws and sounds nothing and costs (next to) no processor
// time, and it draws and sounds again once restored; a covered one draws nothing.
#include "Harness.h"
#include "scene/SceneProbe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kAquariumClass = "Lumareef Class";
const UINT kCloseRequest = 0x8005;  // WM_APP+5
const DWORD kMeasureMs = 20000;
const LRESULT kMusicRunning = 2;  // PROBE_MUSIC_STATE

LRESULT FramesPresented(HWND window) {
  static const UINT message = RegisterWindowMessageA("Lumareef Frames Presented");
  LRESULT answer = -1;
  if (!e2e::Send(window, message, 0, 0, 10000, &answer)) return -1;
  return answer;
}

LRESULT Probe(HWND window, ESceneProbe which) {
  static const UINT message = RegisterWindowMessageA(kSceneProbeMessageName);
  LRESULT answer = -1;
  if (!e2e::Send(window, message, WPARAM(which), 0, 10000, &answer)) return -1;
  return answer;
}

// "Musics.txt" of the program folder for one test: the given track list, and afterwards the old one
// (or none) again.
class CTrackListFile {
 public:
  explicit CTrackListFile(const std::string& lines) : m_path(e2e::ProgramFile("Musics.txt")) {
    m_had = ReadAll(m_path, &m_saved);
    WriteAll(m_path, lines);
  }
  ~CTrackListFile() {
    if (m_had)
      WriteAll(m_path, m_saved);
    else
      DeleteFileA(m_path.c_str());
  }

 private:
  static bool ReadAll(const std::string& path, std::string* text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    *text = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
  }
  static void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  std::string m_path, m_saved;
  bool m_had = false;
};

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// User + kernel time of the aquarium in seconds; negative when unreadable.
double ProcessSeconds(HANDLE process, const std::string& hostFolder) {
  if (!hostFolder.empty()) return e2e::HostProcessSeconds(hostFolder);
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  auto ticks = [](FILETIME t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return double(ticks(kernel) + ticks(user)) * 100e-9;
}

// Per thread of the Unix process: its name and user + kernel ticks (1/100 s).
std::map<std::string, std::pair<std::string, unsigned long long>> ThreadTicks(const std::string& hostFolder) {
  std::map<std::string, std::pair<std::string, unsigned long long>> threads;
  if (hostFolder.empty()) return threads;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((hostFolder + "task\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return threads;
  do {
    const std::string name = found.cFileName;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = e2e::ProcFile(hostFolder + "task\\" + name + "\\stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    const std::string comm = open != std::string::npos && close > open ? stat.substr(open + 1, close - open - 1) : "";
    threads[name] = {comm, e2e::StatField(stat, 14) + e2e::StatField(stat, 15)};
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return threads;
}

// The threads that cost anything between two looks, for the log.
std::string ThreadCosts(const std::map<std::string, std::pair<std::string, unsigned long long>>& before,
                        const std::map<std::string, std::pair<std::string, unsigned long long>>& after) {
  std::string text;
  for (const auto& [tid, named] : after) {
    const auto was = before.find(tid);
    const unsigned long long spent = named.second - (was == before.end() ? 0 : was->second.second);
    if (spent > 0) text += "  " + named.first + " (" + tid + "): " + std::to_string(spent * 10) + " ms\n";
  }
  return text;
}

// Starts the default scene in a window of the given client width and waits until it draws; its
// window, or null (with the failure recorded).
HWND StartDrawingAquarium(e2e::CProcesses& processes, const char* windowPos, DWORD* id) {
  if (!e2e::CloseAllWindows(kAquariumClass, nullptr, 10000) || !e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey) ||
      !e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", windowPos)) {
    ADD_FAILURE() << "the settings key cannot be prepared";
    return nullptr;
  }
  *id = processes.Start(e2e::ProgramFile(), "-r Launch");
  HWND window = *id ? e2e::WaitForWindow(kAquariumClass, "Lumareef", 30000, *id) : nullptr;
  if (!window) {
    ADD_FAILURE() << "no aquarium window";
    return nullptr;
  }
  Sleep(3000);  // loaded and drawing
  const LRESULT drawing = FramesPresented(window);
  Sleep(1000);
  if (FramesPresented(window) <= drawing) {
    ADD_FAILURE() << "the aquarium does not draw at all";
    return nullptr;
  }
  return window;
}

void CloseAquarium(e2e::CProcesses& processes, HWND window, DWORD id) {
  ASSERT_TRUE(e2e::Send(window, kCloseRequest, 0, 0, 10000));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, 15000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// Waits (up to `milliseconds`) until `condition` holds; whether it did.
template <class Condition>
bool WaitUntil(Condition condition, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(100);
  }
}

// The water sound plays from the start, and a music track (the sound device is the ALSA file sink of
// the test session). Minimised, nothing is drawn, nothing sounds and the whole process, its sound
// devices and the music's graph included, costs under 1 % of one core; restored, it draws and sounds
// again, the music where it was.
TEST(PowerE2e, MinimisedAquariumDrawsNothingSoundsNothingAndCostsUnderOnePercentOfACore) {
  e2e::CAudioCapture capture;
  ASSERT_FALSE(capture.Path().empty())
      << "LR_AUDIO_CAPTURE is not set: run the tests from scripts/test.sh or after sourcing scripts/wine-env.sh";
  const std::string track = e2e::ToWindowsPath(LR_SOUND_TRACK_DIR) + "\\tone550.mp3";
  ASSERT_NE(GetFileAttributesA(track.c_str()), INVALID_FILE_ATTRIBUTES) << track << " was not generated";
  CTrackListFile tracks(track + "\n");
  e2e::CProcesses processes;
  DWORD id = 0;
  HWND window = StartDrawingAquarium(processes, "10 20 640 1", &id);
  ASSERT_NE(window, nullptr);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
  ASSERT_NE(process, nullptr);
  const std::string host = UnderWine() ? e2e::NewestProgramProcessFolder() : std::string();
  ASSERT_TRUE(!UnderWine() || !host.empty()) << "the aquarium's Unix process is not found";
  ASSERT_TRUE(WaitUntil([&] { return Probe(window, PROBE_MUSIC_STATE) == kMusicRunning; }, 20000))
      << "the music does not play";
  const auto loud = [&] {
    const double level = capture.LevelOfNext(0.25, 2000);
    return level != e2e::kNoAudio && level > -60;
  };
  ASSERT_TRUE(WaitUntil(loud, 10000)) << "the water sound is not heard while the aquarium shows";

  // Drawing for a while costs time: the figure the minimised one is compared with.
  const double visibleStart = ProcessSeconds(process, host);
  Sleep(3000);
  const double visibleShare = (ProcessSeconds(process, host) - visibleStart) / 3.0;

  ShowWindow(window, SW_MINIMIZE);
  Sleep(2000);  // the minimise settles, and what the sink had queued is written
  ASSERT_TRUE(IsIconic(window));
  const uint64_t quietMark = capture.Mark();
  const LRESULT openedBefore = Probe(window, PROBE_MUSIC_OPENED);
  const LRESULT framesBefore = FramesPresented(window);
  const auto threadsBefore = ThreadTicks(host);
  const double cpuBefore = ProcessSeconds(process, host);
  const DWORD wallBefore = GetTickCount();
  Sleep(kMeasureMs);
  const double cpuAfter = ProcessSeconds(process, host);
  const double wall = double(GetTickCount() - wallBefore) / 1000.0;
  const LRESULT framesAfter = FramesPresented(window);
  ASSERT_GE(cpuBefore, 0.0);
  ASSERT_GE(cpuAfter, 0.0);
  const std::vector<float> heard = capture.Read(quietMark);
  const double share = (cpuAfter - cpuBefore) / wall;
  std::printf("minimised (%s): whole process %.3f s over %.1f s = %.3f %% of one core (drawing: %.1f %%); "
              "%zu samples reached the sound device\nthreads that ran:\n%s",
              host.empty() ? "GetProcessTimes" : "/proc of the Unix process", cpuAfter - cpuBefore, wall,
              share * 100.0, visibleShare * 100.0, heard.size(), ThreadCosts(threadsBefore, ThreadTicks(host)).c_str());
  RecordProperty("minimised_core_percent", std::to_string(share * 100.0));
  EXPECT_EQ(framesAfter, framesBefore) << "frames drawn while minimised";
  EXPECT_LT(e2e::RmsDbfs(heard), -190.0) << "sound while minimised";
  EXPECT_EQ(Probe(window, PROBE_WATER_PLAYING), 0);
  EXPECT_NE(Probe(window, PROBE_MUSIC_STATE), kMusicRunning);
  EXPECT_LT(share, 0.01);
  EXPECT_GT(visibleShare, share) << "the measurement does not see the drawing either";

  ShowWindow(window, SW_RESTORE);
  EXPECT_TRUE(WaitUntil(loud, 10000)) << "the sound does not come back after restoring";
  EXPECT_EQ(Probe(window, PROBE_WATER_PLAYING), 1);
  EXPECT_TRUE(WaitUntil([&] { return Probe(window, PROBE_MUSIC_STATE) == kMusicRunning; }, 10000));
  EXPECT_GT(Probe(window, PROBE_MUSIC_OPENED), openedBefore) << "the track was not opened again";
  const LRESULT restored = FramesPresented(window);
  Sleep(1000);
  EXPECT_GT(FramesPresented(window), restored) << "no frames after restoring";

  CloseHandle(process);
  CloseAquarium(processes, window, id);
}

// The program never asks the system to stay awake: neither name is imported or looked up (either
// way it would stand in the file as text).
TEST(PowerE2e, ProgramNeverKeepsTheMachineAwake) {
  std::ifstream file(e2e::ProgramFile(), std::ios::binary);
  ASSERT_TRUE(file) << e2e::ProgramFile();
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 100000u);
  ASSERT_NE(bytes.find("GetSystemPowerStatus"), std::string::npos) << "the search does not see imports";
  for (const char* name : {"SetThreadExecutionState", "PowerSetRequest"})
    EXPECT_EQ(bytes.find(name), std::string::npos) << name;
}

// Waits while keeping this process's own windows answering.
void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

TEST(PowerE2e, CoveredAquariumStopsDrawingAndGoesOnWhenUncovered) {
  e2e::CProcesses processes;
  DWORD id = 0;
  HWND window = StartDrawingAquarium(processes, "10 20 320 1", &id);
  ASSERT_NE(window, nullptr);

  // A window of this test over the whole screen, above everything.
  HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "cover", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(cover, nullptr);
  PumpFor(1500);  // the next look (four times a second) sees it
  const LRESULT coveredBefore = FramesPresented(window);
  PumpFor(3000);
  const LRESULT coveredAfter = FramesPresented(window);
  DestroyWindow(cover);
  PumpFor(1500);
  const LRESULT uncovered = FramesPresented(window);
  PumpFor(1000);
  const LRESULT uncoveredLater = FramesPresented(window);
  std::printf("covered: %ld frames in 3 s; uncovered: %ld frames in 1 s\n", long(coveredAfter - coveredBefore),
              long(uncoveredLater - uncovered));
  EXPECT_EQ(coveredAfter, coveredBefore) << "frames drawn while covered";
  EXPECT_GT(uncoveredLater, uncovered) << "no frames once uncovered";

  CloseAquarium(processes, window, id);
}

}  // namespace
