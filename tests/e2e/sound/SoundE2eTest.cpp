// The aquarium's water sound and music as a listener hears them: the tests start the real program
// under Wine, play generated tone tracks, and tell from the captured output (the ALSA file sink, see
// the audio capture in Harness.h) which tone sounded, how loud and in which order; the program's
// scene probe adds what the player thinks it does. Every wait is bounded.
#include "RunningAquarium.h"
#include "ThreadWindow.h"

#include "settings/AppSettings.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace interaction;

// The tones of the test tracks, by index.
enum ETone { T440, T660, T990, T550, T784 };
const std::vector<double> kTones = {440, 660, 990, 550, 784};
constexpr double kTrackSeconds = 1.5;
// Windows of one tone a track fills in the capture (DirectShow writes every sample once, with gaps
// of silence between its chunks).
constexpr double kWindowsPerTrack = kTrackSeconds * e2e::CAudioCapture::kRate / e2e::kToneWindowFrames;
// The water loops of the system package last 8 s ("Water.wav") and 12 s ("WaterFrog.wav"): the level
// and spectrum over one whole loop are the same wherever the loop is entered.
constexpr double kWaterLoopSeconds = 8.0;
constexpr double kFrogLoopSeconds = 12.0;
constexpr DWORD kMusicTimeout = 20000;  // a few tracks of 1.5 s, on a loaded machine

const char* const kNoSoundKey = "Software\\Wine\\AppDefaults\\Lumareef.scr";

std::string TrackFolder() { return e2e::ToWindowsPath(LR_SOUND_TRACK_DIR) + "\\"; }
std::string Track(const std::string& name) { return TrackFolder() + name; }

bool WriteBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(file);
}

bool ReadBytes(const std::string& path, std::string* bytes)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  *bytes = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A General MIDI file, written byte by byte: one track, an ocarina (nearly a sine) holding G5
// (784 Hz) for 1.5 s at 120 beats a minute.
std::string MidiTrack()
{
  auto u32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  std::string events;
  events += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);  // tempo: 500000 us a beat
  events += std::string("\x00\xC0\x4F", 3);                  // program 80: ocarina
  events += std::string("\x00\x90\x4F\x7F", 4);              // note on, G5, full velocity
  events += std::string("\x85\x50\x80\x4F\x00", 5);          // 720 ticks (3 beats) later: off
  events += std::string("\x00\xFF\x2F\x00", 4);              // end of track
  return "MThd" + u32(6) + std::string("\x00\x00\x00\x01\x00\xF0", 6) + "MTrk" + u32(uint32_t(events.size())) + events;
}

// The tracks the tests write themselves, beside the generated tones.
void WriteOwnTracks()
{
  WriteBytes(Track("tone784.mid"), MidiTrack());
  WriteBytes(Track("empty.mp3"), "");
  WriteBytes(Track("text.mp3"), "This is a text file, not MPEG audio.\r\nNothing here plays.\r\n");
}

// MIDI plays through GStreamer's MIDI parser and FluidSynth element, with a General MIDI sound font.
std::string MidiMissing()
{
  const std::string plugins = e2e::ToWindowsPath("/usr/lib/x86_64-linux-gnu/gstreamer-1.0/");
  for (const char* plugin : {"libgstmidi.so", "libgstfluidsynthmidi.so"})
    if (!Exists(plugins + plugin))
      return std::string("GStreamer's ") + plugin + " (gstreamer1.0-plugins-bad) is not installed";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((e2e::ToWindowsPath("/usr/share/sounds/sf2") + "\\*.sf2").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return "no General MIDI sound font in /usr/share/sounds/sf2 (timgm6mb-soundfont)";
  FindClose(search);
  return "";
}

// The settings of a sound test: a still scene (no fish, no bubbles, lights locked) so the program
// starts fast, with the given values over it.
SValues Scene(const SValues& over)
{
  SValues values = StillScene();
  for (const auto& [name, value] : over) {
    bool replaced = false;
    for (auto& [n, v] : values)
      if (n == name) {
        v = value;
        replaced = true;
      }
    if (!replaced)
      values.push_back({name, value});
  }
  return values;
}

// Registry words of the sound settings.
DWORD Tanks(unsigned bubbleVolume) { return Pack(bubbleVolume, 0, 0, 1); }                       // 20-23
DWORD Tanks2(bool muted, bool alwaysOn = false) { return Pack(muted, 0, 25, alwaysOn); }          // 168-171
DWORD Music(unsigned volume, bool random = false, unsigned repeat = 0) { return Pack(0, repeat, volume, random); }  // 172-175
DWORD Display(bool frog) { return Pack(0, 0, frog, 0); }                                          // 0-3

std::string TonesOf(const std::vector<e2e::SToneRun>& runs)
{
  std::ostringstream text;
  if (runs.empty())
    text << "nothing";
  for (const auto& run : runs)
    text << kTones[run.tone] << " Hz x" << run.windows << "  ";
  return text.str();
}

class SoundE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000));
    ASSERT_FALSE(m_capture.Path().empty())
        << "LR_AUDIO_CAPTURE is not set: run the tests from scripts/test.sh or after sourcing scripts/wine-env.sh";
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kNoSoundKey));
    for (const char* name : {"tone440.wav", "tone660.wav", "tone990.wav", "tone550.mp3"})
      ASSERT_TRUE(Exists(Track(name))) << Track(name) << " was not generated (sox and lame, scripts/setup.sh)";
    WriteOwnTracks();
    m_musics = e2e::ProgramFile("Musics.txt");
    m_hadMusics = ReadBytes(m_musics, &m_savedMusics);
    DeleteFileA(m_musics.c_str());
  }

  void TearDown() override
  {
    e2e::CloseAllWindows(kAquariumClass, nullptr, 10000);
    e2e::DeleteKeyTree(HKEY_CURRENT_USER, kNoSoundKey);
    if (m_hadMusics)
      WriteBytes(m_musics, m_savedMusics);
    else
      DeleteFileA(m_musics.c_str());
  }

  // "Musics.txt" as the program writes it: one path a line, the last track first.
  void WriteTrackList(const std::vector<std::string>& tracks)
  {
    ASSERT_TRUE(WriteBytes(m_musics, TrackListText(tracks)));
  }
  static std::string TrackListText(const std::vector<std::string>& tracks)
  {
    std::string text;
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
      text += *it + "\n";
    return text;
  }

  // The tone runs heard since `mark` once there are at least `count` of them (or the time ran out).
  std::vector<e2e::SToneRun> WaitForRuns(uint64_t mark, size_t count, DWORD milliseconds = kMusicTimeout) const
  {
    std::vector<e2e::SToneRun> runs;
    WaitUntil([&] {
      runs = e2e::ToneRuns(m_capture.Read(mark), kTones);
      return runs.size() >= count;
    }, milliseconds);
    return runs;
  }

  // What the program says of its music, for failure messages.
  std::string PlayerState() const
  {
    std::ostringstream text;
    text << "state " << m_app.Probe(PROBE_MUSIC_STATE) << ", track " << m_app.Probe(PROBE_MUSIC_TRACK) << " of "
         << m_app.Probe(PROBE_MUSIC_TRACKS) << ", opened " << m_app.Probe(PROBE_MUSIC_OPENED) << ", ended "
         << m_app.Probe(PROBE_MUSIC_ENDED);
    return text.str();
  }

  // The level of the next whole water loop.
  double LoopLevel() const { return m_capture.LevelOfNext(kWaterLoopSeconds, 20000); }

  // Waits until the next quarter second of captured audio is silent (every sample zero) or loud.
  bool WaitForSilence(DWORD milliseconds = kReactTimeout) const
  {
    return WaitUntil([&] { return m_capture.LevelOfNext(0.25) < -190; }, milliseconds);
  }
  bool WaitForSound(double above, DWORD milliseconds = kReactTimeout) const
  {
    return WaitUntil([&] {
      const double level = m_capture.LevelOfNext(0.25);
      return level != e2e::kNoAudio && level > above;
    }, milliseconds);
  }

  CRunningAquarium m_app;
  e2e::CAudioCapture m_capture;
  std::string m_musics;
  std::string m_savedMusics;
  bool m_hadMusics = false;
};

// --- The water sound ----------------------------------------------------------------------------

// The water plays from the start; B switches it off (the device goes on writing silence) and B again
// brings back the same loop at the same level.
TEST_F(SoundE2e, WaterPlaysFromTheStartAndBSwitchesItOffAndOn)
{
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks", Tanks(100)}})));
  EXPECT_EQ(m_app.Probe(PROBE_SOUND_DEVICE), 1);
  EXPECT_EQ(m_app.Probe(PROBE_WATER_PLAYING), 1);
  EXPECT_EQ(m_app.Probe(PROBE_WATER_FROG), 0);
  const double on = LoopLevel();
  ASSERT_NE(on, e2e::kNoAudio) << "the sound device writes nothing";
  EXPECT_GT(on, -40) << "the water at full volume";
  EXPECT_LT(on, -3);

  ASSERT_TRUE(m_app.Key('B'));
  EXPECT_TRUE(WaitForSilence()) << "B switches the water off";
  EXPECT_EQ(m_app.Probe(PROBE_WATER_PLAYING), 0);
  EXPECT_LT(m_capture.LevelOfNext(1.0), -190) << "and it stays off";

  ASSERT_TRUE(m_app.Key('B'));
  EXPECT_TRUE(WaitForSound(-60)) << "B again switches it on";
  EXPECT_EQ(m_app.Probe(PROBE_WATER_PLAYING), 1);
  EXPECT_NEAR(LoopLevel(), on, 1.0) << "the same loop at the same volume";
  EXPECT_TRUE(m_app.Close());
  DWORD tanks2 = 0;
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Tanks2", &tanks2));
  EXPECT_EQ(ByteOf(tanks2, 0), 0u) << "not muted after B twice";
}

// Ctrl+B, then "-" ten times: the bubble volume goes from 50 % to 40 %, which the volume rule turns
// from -1464 into -2061 hundredths of a decibel: the water is 5.97 dB quieter.
TEST_F(SoundE2e, CtrlBThenMinusLowersTheWaterLevel)
{
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks", Tanks(50)}})));
  const double half = LoopLevel();
  ASSERT_NE(half, e2e::kNoAudio);
  ASSERT_GT(half, -60) << "the water plays at 50 %";

  ASSERT_TRUE(m_app.CtrlKey('B'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1)) << "Ctrl+B shows the bubble volume";
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(m_app.Key(VK_OEM_MINUS));
  EXPECT_TRUE(WaitUntil([&] { return m_capture.LevelOfNext(kWaterLoopSeconds / 4) < half - 3; }, kReactTimeout));
  const double lower = LoopLevel();
  EXPECT_NEAR(half - lower, 5.97, 1.0) << "50 %: " << half << " dBFS, 40 %: " << lower << " dBFS";
  EXPECT_TRUE(m_app.Close());
  DWORD tanks = 0;
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Tanks", &tanks));
  EXPECT_EQ(ByteOf(tanks, 0), 40u);
}

// The frog option plays the other loop: the probe says so, and its spectrum differs from the plain
// water's by far more than the level does.
TEST_F(SoundE2e, FrogOptionPlaysTheLoopWithFrogs)
{
  const std::vector<double> bands = {150, 300, 600, 1200};
  // Per run: the profiles of two whole loops one after the other.
  std::vector<double> profiles[2][2];
  for (bool frog : {false, true}) {
    const uint64_t loopBytes = e2e::CAudioCapture::BytesOf(frog ? kFrogLoopSeconds : kWaterLoopSeconds);
    ASSERT_TRUE(m_app.Start(Scene({{"Tanks", Tanks(100)}, {"Display", Display(frog)}}))) << "frog " << frog;
    EXPECT_EQ(m_app.Probe(PROBE_WATER_FROG), frog ? 1 : 0);
    const uint64_t mark = m_capture.Mark();
    ASSERT_TRUE(m_capture.WaitFor(mark, 2 * loopBytes, 30000));
    for (int i = 0; i < 2; ++i) {
      const auto loop = m_capture.Read(mark + i * loopBytes, loopBytes);
      ASSERT_GT(e2e::RmsDbfs(loop), -40) << "frog " << frog;
      profiles[frog][i] = e2e::BandProfile(loop, bands);
    }
    ASSERT_TRUE(m_app.Close());
  }
  std::ostringstream shares;
  for (size_t i = 0; i < profiles[0][0].size(); ++i)
    shares << profiles[0][0][i] << " / " << profiles[1][0][i] << "  ";
  // One loop sounds the same each time round; the frogs' loop does not sound like it.
  const double same = std::max(e2e::ProfileDistanceDb(profiles[0][0], profiles[0][1]),
                               e2e::ProfileDistanceDb(profiles[1][0], profiles[1][1]));
  std::ostringstream again;
  for (size_t i = 0; i < profiles[0][1].size(); ++i)
    again << profiles[0][1][i] << " / " << profiles[1][1][i] << "  ";
  EXPECT_LT(same, 0.5) << "one loop, measured twice: " << shares.str() << " then " << again.str();
  const double apart = e2e::ProfileDistanceDb(profiles[0][0], profiles[1][0]);
  EXPECT_GT(apart, std::max(1.5, 4 * same)) << "band shares, water / frogs: " << shares.str();
}

// --- Music ---------------------------------------------------------------------------------------

// Two WAV tracks and an MP3 (and a MIDI track where GStreamer can play it) play in list order, each
// moving on to the next at its end, and the list starts again after the last.
TEST_F(SoundE2e, TracksPlayInListOrderAndMoveOnAtEachEnd)
{
  std::vector<std::string> tracks = {Track("tone440.wav"), Track("tone660.wav"), Track("tone550.mp3")};
  std::vector<int> expected = {T440, T660, T550};
  const bool midi = MidiMissing().empty();
  if (midi) {
    tracks.push_back(Track("tone784.mid"));
    expected.push_back(T784);
  }
  expected.push_back(T440);
  WriteTrackList(tracks);
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(100)}})));
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_TRACKS), LRESULT(tracks.size()));

  const auto runs = WaitForRuns(0, expected.size());
  ASSERT_GE(runs.size(), expected.size()) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(runs[i].tone, expected[i]) << "track " << i << "; heard: " << TonesOf(runs);
  for (size_t i = 0; i + 1 < expected.size(); ++i)
    EXPECT_GT(double(runs[i].windows), kWindowsPerTrack / 3) << "track " << i << " plays, not just a burst";
  EXPECT_GE(m_app.Probe(PROBE_MUSIC_OPENED), LRESULT(tracks.size() + 1));
  EXPECT_GE(m_app.Probe(PROBE_MUSIC_ENDED), LRESULT(tracks.size()));
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_STATE), 2);
  EXPECT_TRUE(m_app.Close());
}

// A MIDI track plays through Wine's DirectShow, which hands it to GStreamer (MIDI parser, FluidSynth
// and a General MIDI sound font).
TEST_F(SoundE2e, MidiTrackPlays)
{
  const std::string missing = MidiMissing();
  if (!missing.empty())
    GTEST_SKIP() << "MIDI cannot play here: " << missing;
  WriteTrackList({Track("tone784.mid")});
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(100)}})));
  const auto runs = WaitForRuns(0, 1);
  ASSERT_GE(runs.size(), 1u) << "nothing heard; the player: " << PlayerState();
  EXPECT_EQ(runs[0].tone, T784) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_GE(m_app.Probe(PROBE_MUSIC_OPENED), 1);
  EXPECT_TRUE(m_app.Close());
}

// With Random on and two tracks, the track that just ended never plays again next: the tones
// alternate, each run one track long.
TEST_F(SoundE2e, RandomNeverRepeatsTheTrackThatJustEnded)
{
  WriteTrackList({Track("tone440.wav"), Track("tone660.wav")});
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(100, true)}})));
  const auto runs = WaitForRuns(0, 6, 30000);
  ASSERT_GE(runs.size(), 6u) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  // A track played twice in a row would make one run of twice the usual length (the capture keeps
  // only part of each track's windows clear, so the usual length is measured, not assumed).
  std::vector<size_t> lengths;
  for (size_t i = 0; i + 1 < runs.size(); ++i)  // the last may still be playing
    lengths.push_back(runs[i].windows);
  std::sort(lengths.begin(), lengths.end());
  const double usual = double(lengths[lengths.size() / 2]);
  for (size_t i = 0; i + 1 < runs.size(); ++i)
    EXPECT_LT(double(runs[i].windows), 1.6 * usual) << "run " << i << " holds one track; heard: " << TonesOf(runs);
  for (const auto& run : runs)
    EXPECT_TRUE(run.tone == T440 || run.tone == T660);
  EXPECT_GE(m_app.Probe(PROBE_MUSIC_ENDED), 5);
  EXPECT_TRUE(m_app.Close());
}

// With Repeat selected on the second track, that track restarts at its end and nothing else plays.
TEST_F(SoundE2e, RepeatSelectedRestartsOneTrack)
{
  WriteTrackList({Track("tone440.wav"), Track("tone660.wav"), Track("tone990.wav")});
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(100, false, 2)}})));
  ASSERT_TRUE(WaitUntil([&] {
    return e2e::ToneRuns(m_capture.Read(0), kTones).size() >= 1 &&
           e2e::ToneRuns(m_capture.Read(0), kTones)[0].windows > 2.5 * kWindowsPerTrack;
  }, kMusicTimeout)) << "heard: " << TonesOf(e2e::ToneRuns(m_capture.Read(0), kTones));
  const auto runs = e2e::ToneRuns(m_capture.Read(0), kTones);
  ASSERT_EQ(runs.size(), 1u) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(runs[0].tone, T660);
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_TRACK), 1);
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_OPENED), 1) << "the repeat seeks to the start; nothing is opened again";
  EXPECT_TRUE(m_app.Close());
}

// A missing file, an empty file and a text file named .mp3 are skipped; the playable tracks around
// them play in order.
TEST_F(SoundE2e, TracksThatCannotBeOpenedAreSkipped)
{
  WriteTrackList({Track("missing.wav"), Track("tone440.wav"), Track("empty.mp3"), Track("text.mp3"), Track("tone660.wav")});
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(100)}})));
  const auto runs = WaitForRuns(0, 3);
  ASSERT_GE(runs.size(), 3u) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(runs[0].tone, T440) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(runs[1].tone, T660) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(runs[2].tone, T440) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_TRACKS), 5);
  EXPECT_GE(m_app.Probe(PROBE_MUSIC_OPENED), 3);
  EXPECT_TRUE(m_app.Close());
}

// When no track of the list plays, the player stays closed, nothing sounds and the aquarium runs on.
TEST_F(SoundE2e, WhenNoTrackPlaysThePlayerStaysClosedAndTheAquariumRuns)
{
  WriteTrackList({Track("missing.wav"), Track("empty.mp3"), Track("text.mp3")});
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(100)}})));
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_TRACKS), 3);
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_MUSIC_STATE, 3));
  EXPECT_LT(m_capture.LevelOfNext(1.0), -190) << "nothing sounds";
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_OPENED), 0);
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_STATE), 3);
  const LRESULT frames = m_app.Frames();
  EXPECT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 10; }, kReactTimeout)) << "the aquarium draws on";
  EXPECT_TRUE(m_app.Close());
}

// M pauses the music and M again resumes it; Ctrl+M, then "-" ten times lowers it from 50 % to 40 %
// (5.97 dB).
TEST_F(SoundE2e, MPausesTheMusicAndCtrlMThenMinusLowersIt)
{
  WriteTrackList({Track("tone440.wav")});
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(50)}})));
  ASSERT_TRUE(WaitForSound(-60, kMusicTimeout)) << "the track plays";
  auto loud = [&] {
    const uint64_t mark = m_capture.Mark();
    m_capture.WaitFor(mark, e2e::CAudioCapture::BytesOf(2.0), 10000);
    return e2e::LoudWindowDbfs(m_capture.Read(mark));
  };
  const double half = loud();
  EXPECT_NEAR(half, 20 * std::log10(0.5 / std::sqrt(2.0)) - 14.64, 1.5) << "a tone of amplitude 0.5 at 50 %";

  ASSERT_TRUE(m_app.Key('M'));
  EXPECT_TRUE(WaitForSilence()) << "M pauses the music";
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_STATE), 1);
  ASSERT_TRUE(m_app.Key('M'));
  EXPECT_TRUE(WaitForSound(-60)) << "M again resumes it";
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_STATE), 2);

  ASSERT_TRUE(m_app.CtrlKey('M'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1)) << "Ctrl+M shows the music volume";
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(m_app.Key(VK_OEM_MINUS));
  EXPECT_TRUE(WaitUntil([&] { return loud() < half - 3; }, kReactTimeout));
  EXPECT_NEAR(half - loud(), 5.97, 1.0);
  EXPECT_TRUE(m_app.Close());
  DWORD music = 0;
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Music", &music));
  EXPECT_EQ(ByteOf(music, 0), 0u) << "not paused";
  EXPECT_EQ(ByteOf(music, 2), 40u);
}

// --- Activation ----------------------------------------------------------------------------------

// A plain window of the test process, on its own thread, to take the activation from the aquarium.
class COtherWindow : public e2e::CThreadWindow {
public:
  COtherWindow() : CThreadWindow("LumareefSoundE2eOther", "Other", WS_POPUP | WS_VISIBLE, {700, 500, 900, 650}) {}
};

class ActivationE2e : public SoundE2e, public ::testing::WithParamInterface<bool> {};

// Another window taking the activation pauses the music and switches the water off, and giving it
// back resumes both; with Always On both go on.
TEST_P(ActivationE2e, DeactivationPausesMusicAndWaterUnlessAlwaysOn)
{
  const bool alwaysOn = GetParam();
  WriteTrackList({Track("tone440.wav"), Track("tone660.wav")});
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks", Tanks(100)}, {"Tanks2", Tanks2(false, alwaysOn)}, {"Music", Music(100)}})));
  ASSERT_TRUE(e2e::BringToForeground(m_app.Window()));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_MUSIC_STATE, 2, kMusicTimeout)) << "the music plays";
  ASSERT_TRUE(WaitForSound(-40));

  COtherWindow other;
  ASSERT_TRUE(e2e::BringToForeground(other.Window()));
  if (alwaysOn) {
    // The activation went elsewhere (the other window has it); both go on through two water loops.
    const uint64_t mark = m_capture.Mark();
    ASSERT_TRUE(m_capture.WaitFor(mark, e2e::CAudioCapture::BytesOf(2 * kWaterLoopSeconds), 20000));
    const auto heard = m_capture.Read(mark);
    const auto windows = e2e::ToneWindows(heard, kTones);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), e2e::kSilentWindow), 0) << "the water never stops";
    EXPECT_GE(e2e::ToneRuns(heard, kTones).size(), 1u) << "the music goes on";
    EXPECT_EQ(m_app.Probe(PROBE_MUSIC_STATE), 2);
    EXPECT_EQ(m_app.Probe(PROBE_WATER_PLAYING), 1);
  } else {
    EXPECT_TRUE(WaitForSilence()) << "music and water stop";
    EXPECT_EQ(m_app.Probe(PROBE_MUSIC_STATE), 1);
    EXPECT_EQ(m_app.Probe(PROBE_WATER_PLAYING), 0);
    ASSERT_TRUE(e2e::BringToForeground(m_app.Window()));
    EXPECT_TRUE(WaitForSound(-40)) << "both come back";
    EXPECT_TRUE(m_app.WaitForProbe(PROBE_MUSIC_STATE, 2));
    EXPECT_EQ(m_app.Probe(PROBE_WATER_PLAYING), 1);
    const uint64_t mark = m_capture.Mark();
    EXPECT_FALSE(WaitForRuns(mark, 1).empty()) << "the music is heard again";
  }
  EXPECT_TRUE(m_app.Close());
}

INSTANTIATE_TEST_SUITE_P(AlwaysOn, ActivationE2e, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// --- Settings files and a missing device --------------------------------------------------------

// Types `path` into the aquarium's file dialog `title`, presses OK and waits until the dialog is gone.
void ChooseInDialog(DWORD processId, const char* title, const std::string& path)
{
  HWND dialog = e2e::WaitForWindow("#32770", title, 15000, processId);
  ASSERT_NE(dialog, nullptr) << "no dialog \"" << title << "\"";
  HWND box = GetDlgItem(dialog, cmb13);
  if (!box)
    box = GetDlgItem(dialog, edt1);
  ASSERT_NE(box, nullptr) << "no file name box";
  ASSERT_TRUE(e2e::Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), 5000));
  ASSERT_TRUE(e2e::Post(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK))));
  ASSERT_TRUE(e2e::WaitForWindowGone(dialog, 15000)) << "the dialog stayed open";
}

// A settings file whose third block is a track list: F3 loads it, the music stops, the list is read
// again and plays from its first track.
TEST_F(SoundE2e, SettingsFileLoadedWithF3PlaysItsTrackList)
{
  ASSERT_TRUE(m_app.Start(Scene({{"Tanks2", Tanks2(true)}, {"Music", Music(100)}})));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_MUSIC_STATE, 3)) << "no list, no music";

  AppSettings record;
  ResetSettings(record);
  for (int32_t& slot : record.fishSlots)
    slot = 0;
  record.bubbleSoundMuted = 1;
  record.hasRandomFishList = 0;
  const std::string list = TrackListText({Track("tone990.wav"), Track("tone440.wav")});
  auto block = [](const std::string& bytes) {
    const uint32_t n = uint32_t(bytes.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + bytes;
  };
  const std::string file = e2e::OutputFolder() + "sound-track-list.lr";
  ASSERT_TRUE(WriteBytes(file, block(std::string(reinterpret_cast<const char*>(&record), sizeof record)) + block(list)));

  const uint64_t mark = m_capture.Mark();
  ASSERT_TRUE(m_app.Key(VK_F3));
  ChooseInDialog(e2e::WindowProcessId(m_app.Window()), "Load Lumareef Settings", file);
  const auto runs = WaitForRuns(mark, 2);
  ASSERT_GE(runs.size(), 2u) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(runs[0].tone, T990) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(runs[1].tone, T440) << "heard: " << TonesOf(runs) << "; the player: " << PlayerState();
  EXPECT_EQ(m_app.Probe(PROBE_MUSIC_TRACKS), 2);
  std::string written;
  EXPECT_TRUE(ReadBytes(m_musics, &written) && written == list) << "the file's list became Musics.txt";
  EXPECT_TRUE(m_app.Close());
}

// Without a sound device (Wine's ALSA driver disabled for the program) the aquarium runs mute and
// everything else works: fish swim, frames come, the sound keys do no harm.
TEST_F(SoundE2e, WithoutASoundDeviceTheAquariumRunsMute)
{
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, std::string(kNoSoundKey) + "\\DllOverrides", "winealsa.drv", ""));
  WriteTrackList({Track("tone440.wav")});
  SValues values = Scene({{"Tanks", Tanks(100)}, {"Music", Music(100)}});
  values.erase(std::remove_if(values.begin(), values.end(), [](const auto& v) { return v.first.rfind("Fish", 0) == 0; }),
               values.end());  // the default fish
  ASSERT_TRUE(m_app.Start(values));
  EXPECT_EQ(m_app.Probe(PROBE_SOUND_DEVICE), 0);
  EXPECT_EQ(m_app.Probe(PROBE_WATER_PLAYING), 0);
  EXPECT_GT(m_app.Probe(PROBE_FISH), 0);
  for (UINT key : {'B', 'M', 'B', 'M'})
    ASSERT_TRUE(m_app.Key(key));
  const LRESULT frames = m_app.Frames();
  EXPECT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 30; }, kReactTimeout)) << "the aquarium draws on";
  EXPECT_NE(m_app.Probe(PROBE_MUSIC_STATE), 2) << "no music without a device";
  EXPECT_EQ(m_capture.Mark(), 0u) << "nothing was played";
  EXPECT_TRUE(m_app.IsRunning());
  EXPECT_TRUE(m_app.Close());
}

}  // namespace
