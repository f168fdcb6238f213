// The sound and music back ends on the real system services: DirectShow plays files to their end,
// repeats, pauses and refuses what it cannot render; DirectSound makes looping sounds from waves in
// memory. Under Wine the output goes into the test session's file sink.
#include "audio/MusicPlayer_win.h"
#include "audio/SoundManager_win.h"
#include "content/sound/WavWriter.h"

#include <gtest/gtest.h>

#include <dshow.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Two different messages in the range Windows leaves to applications: one says that graph events
// are waiting, the other that a track has ended.
constexpr UINT kNotify = WM_APP + 2;
constexpr UINT kTrackEnd = WM_APP + 3;
// DirectShow counts time in units of 100 nanoseconds, so a tone of 0.5 s lasts 5000000.
constexpr int64_t kUnitsPerSecond = 10000000;

// Makes a 16-bit stereo sine wave. Each value is pushed twice, for left and right: 0.5 s at 22050
// Hz gives 11025 frames, 22050 samples and 44100 sample bytes.
std::vector<uint8_t> ToneWav(double seconds, double frequency, int rate = 22050) {
  std::vector<int16_t> samples;
  const int frames = int(seconds * rate);
  for (int i = 0; i < frames; ++i) {
    const int16_t v = int16_t(8000.0 * std::sin(2.0 * 3.14159265358979 * frequency * i / rate));
    samples.push_back(v);
    samples.push_back(v);
  }
  return content::EncodeWav16(samples, 2, rate);
}

// Gives each test COM, a window for the player's messages, a folder of its own and a closed
// player. PumpUntil has to run on the thread that created the window, since messages are queued
// per thread.
class AudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LrAudioTestWindow";
    // The class stays registered after a test, so in the same process a later call fails. Its
    // result is not needed: CreateWindowExA then finds the existing class.
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, windowClass.lpszClassName, "audio test", WS_OVERLAPPED, 0, 0, 64, 64, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(m_window, nullptr);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Process id and tick count keep runs that overlap or follow each other from sharing a folder.
    // GetTempPathA already ends its path with a backslash.
    m_folder = std::string(temp) + "lr_audio_win_" + std::to_string(GetCurrentProcessId()) + "_" +
               std::to_string(GetTickCount64()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr));
  }
  void TearDown() override {
    // The player is a member and outlives TearDown, so it is closed here, while COM and the window
    // still exist and before the files it may hold open are deleted.
    m_player.Close();
    for (const std::string& file : m_files) DeleteFileA(file.c_str());
    // Removes empty folders only, which is why Write records each file for deletion first.
    RemoveDirectoryA(m_folder.c_str());
    if (m_window) DestroyWindow(m_window);
    CoUninitialize();
  }

  // Returns the full path, or an empty string if the file cannot be created. With no bytes it
  // still leaves an empty file, which the refusal test needs.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = m_folder + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    m_files.push_back(path);
    return path;
  }

  // Comes before Open, so the messages and the repeat choice are in place when a track starts.
  void StartPlayer(bool repeat) {
    m_player.Init(m_window, false);
    m_player.SetNotifyMessage(kNotify);
    m_player.SetTrackEndMessage(kTrackEnd);
    m_player.SetRepeat(repeat);
  }

  // Runs the window's messages as the program does (graph events to the player) until `done` holds.
  template <class Condition>
  bool PumpUntil(Condition done, DWORD milliseconds) {
    // The condition is tested before the deadline, so one that already holds succeeds at once. The
    // time given is an upper limit, not a fixed wait.
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!done()) {
      if (GetTickCount64() >= deadline) return false;
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The graph's notification does nothing by itself; the player has to fetch the events.
        // That is where it can notice the end of a track and repeat or post the end message.
        if (msg.message == kNotify) m_player.HandleGraphEvents();
        if (msg.message == kTrackEnd) ++m_trackEnds;
        DispatchMessageA(&msg);
      }
      // Sleeps until a message arrives, at most 20 ms, so the loop does not spin and the condition
      // and the deadline are still looked at regularly.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
  }

  HWND m_window = nullptr;
  std::string m_folder;
  std::vector<std::string> m_files;
  CMusicPlayer m_player;
  int m_trackEnds = 0;
};

TEST_F(AudioBackendTest, PlayerPlaysAWaveToItsEndAndReportsTheEndOnce) {
  StartPlayer(false);
  const std::string path = Write("tone.wav", ToneWav(0.5, 440.0));
  ASSERT_TRUE(m_player.Open(path)) << std::hex << m_player.LastOpenResult();
  EXPECT_EQ(m_player.State(), MUSIC_RUNNING);
  EXPECT_EQ(m_player.LastOpenResult(), S_OK);
  // Compared in seconds with a tolerance of 20 ms, as the duration need not match the sample count
  // exactly.
  EXPECT_NEAR(double(m_player.Duration()) / kUnitsPerSecond, 0.5, 0.02);
  ASSERT_TRUE(PumpUntil([&] { return m_trackEnds > 0; }, 20000)) << "no end of track";
  EXPECT_EQ(m_player.EndedCount(), 1);
  EXPECT_EQ(m_player.OpenedCount(), 1);
}

TEST_F(AudioBackendTest, PlayerWithRepeatStartsAgainInsteadOfReportingTheEnd) {
  StartPlayer(true);
  ASSERT_TRUE(m_player.Open(Write("repeat.wav", ToneWav(0.3, 660.0))));
  // Two repeats of 0.3 s fit easily into the limit. The end message must stay away although the
  // track reached its end twice.
  ASSERT_TRUE(PumpUntil([&] { return m_player.RepeatCount() >= 2; }, 20000)) << "did not repeat";
  EXPECT_EQ(m_trackEnds, 0);
  EXPECT_EQ(m_player.State(), MUSIC_RUNNING);
}

TEST_F(AudioBackendTest, PlayerPausesResumesAndCloses) {
  StartPlayer(false);
  // Two seconds are long enough that the track does not run out between the two toggles.
  ASSERT_TRUE(m_player.Open(Write("long.wav", ToneWav(2.0, 550.0))));
  m_player.TogglePause();
  EXPECT_EQ(m_player.State(), MUSIC_PAUSED);
  m_player.TogglePause();
  EXPECT_EQ(m_player.State(), MUSIC_RUNNING);
  m_player.SetVolume(-20000);  // clamped, not refused
  m_player.Close();
  EXPECT_EQ(m_player.State(), MUSIC_CLOSED);
  EXPECT_EQ(m_player.Duration(), 0);
  EXPECT_EQ(m_player.CurrentPosition(), 0);
  m_player.TogglePause();  // nothing open: nothing happens
  EXPECT_EQ(m_player.State(), MUSIC_CLOSED);
}

TEST_F(AudioBackendTest, PlayerAndProbeRefuseWhatCannotBePlayed) {
  StartPlayer(false);
  const std::string text = "These are not the sounds you are looking for.\r\n";
  // The files are written while the table is built, before the first Open. The missing one is just
  // a path in the test's folder.
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", m_folder + "missing.mp3"},
      {"empty file", Write("empty.mp3", {})},
      {"text named .mp3", Write("text.mp3", std::vector<uint8_t>(text.begin(), text.end()))},
      {"truncated wave header", Write("cut.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A'})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(m_player.Open(c.path));
    EXPECT_TRUE(FAILED(m_player.LastOpenResult()));
    EXPECT_EQ(m_player.State(), MUSIC_CLOSED);
    // Starts at -1 so that the 0 expected below proves that Probe wrote the duration even though
    // it failed.
    int64_t duration = -1;
    EXPECT_TRUE(FAILED(CMusicPlayer::Probe(c.path, &duration)));
    EXPECT_EQ(duration, 0);
  }
  int64_t duration = 0;
  // For a missing file the exact code matters, not just failure. The opened count stays 0 because
  // refused files do not add to it.
  EXPECT_EQ(CMusicPlayer::Probe(m_folder + "missing.mp3", &duration), VFW_E_NOT_FOUND);
  EXPECT_EQ(m_player.OpenedCount(), 0);
}

TEST_F(AudioBackendTest, ProbeReadsTheLengthWithoutPlaying) {
  int64_t duration = 0;
  // Probe is static and needs no player: StartPlayer is not called, and the fixture's player stays
  // closed.
  ASSERT_EQ(CMusicPlayer::Probe(Write("probe.wav", ToneWav(1.25, 330.0)), &duration), S_OK);
  EXPECT_NEAR(double(duration) / kUnitsPerSecond, 1.25, 0.02);
  EXPECT_EQ(m_player.State(), MUSIC_CLOSED);
}

TEST_F(AudioBackendTest, SoundManagerMakesOneLoopingSoundPerNameAndRefusesBadWaves) {
  CSoundManager sounds;
  ASSERT_TRUE(sounds.Initialise(m_window)) << "no sound device in the test session";
  ASSERT_TRUE(sounds.HasDevice());
  const std::vector<uint8_t> wave = ToneWav(0.4, 440.0);
  ISound* sound = sounds.GetOrCreateSound("Water.wav", wave.data(), wave.size(), true);
  ASSERT_NE(sound, nullptr);
  // The same pointer must come back for a name that differs in case only, so no second sound is
  // made.
  EXPECT_EQ(sounds.GetOrCreateSound("WATER.WAV", wave.data(), wave.size(), true), sound) << "names ignore case";
  sound->SetVolume(-1464);
  sound->Play(true);
  sound->Stop(true);
  sound->Play(true);

  std::vector<uint8_t> notWave = wave;
  // Offset 8 follows the "RIFF" name and the size, 4 bytes each.
  notWave[8] = 'X';  // "WAVE" form type damaged
  EXPECT_EQ(sounds.GetOrCreateSound("Bad.wav", notWave.data(), notWave.size(), false), nullptr);
  // The first 44 bytes are the headers alone; the data header still announces samples that are no
  // longer there.
  const std::vector<uint8_t> headerOnly(wave.begin(), wave.begin() + 44);
  EXPECT_EQ(sounds.GetOrCreateSound("Empty.wav", headerOnly.data(), headerOnly.size(), false), nullptr)
      << "a wave without samples makes no buffer";
  // The sound is given back while its manager still has the device; Shutdown comes after.
  sounds.Release(sound);
  sounds.Shutdown();
  EXPECT_FALSE(sounds.HasDevice());
}

}  // namespace
