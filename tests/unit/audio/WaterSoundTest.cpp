/*
 * Checks how CWaterSound follows the settings, without real audio output. The fixture builds a
 * package in memory with two tiny waves and hands the sound a fake system that logs volume, play
 * and stop calls as strings. Load picks the member by the frog option and applies volume and mute;
 * SetBubbleVolume and SetSoundOff then act on the sound that Load left behind. The tests compare
 * whole logs, so the order of the calls is part of what they fix, and they clear the log after
 * Load where later calls alone matter.
 */
#include "audio/WaterSound.h"

#include "AudioFixtures.h"
#include "FakeAudio.h"
#include "content/vmf/VmfWriter.h"
#include "package/VmfPackage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Log = std::vector<std::string>;

// A system package in memory with the two water sounds (of different lengths, to tell them apart).
class WaterSound : public ::testing::Test {
 protected:
  // The fields that the expected logs depend on are set explicitly after the reset, so -1464 for
  // 50 % does not hang on the default settings.
  void SetUp() override
  {
    ResetSettings(m_settings);
    m_settings.frogSound = 0;
    m_settings.bubbleVolume = 50;
    m_settings.bubbleSoundMuted = 0;
    OpenPackage({{kWaterSoundMember, PcmWave(2, 22050, 16, Bytes(40, 1))},
                 {kWaterFrogSoundMember, PcmWave(2, 22050, 16, Bytes(80, 2))},
                 {"Other.bin", Bytes{1, 2, 3}}});
  }

  // Returns void because the ASSERT macros need it; a failed one leaves this helper, not the
  // calling test. A second call replaces the package opened by SetUp.
  void OpenPackage(std::initializer_list<std::pair<const char*, Bytes>> members)
  {
    CVmfWriter writer;
    for (const auto& [name, bytes] : members)
      ASSERT_TRUE(writer.Add(name, bytes, true, kContentFileTime)) << writer.LastError();
    m_file = writer.Build("System");
    m_package = std::make_unique<CVmfPackage>();
    ASSERT_TRUE(m_package->Open("System", kSourceMemory, m_file.data(), m_file.size()));
  }

  AppSettings m_settings;
  CFakeSoundSystem m_sounds;
  // Declared before m_package and so destroyed after it: the package is opened on these bytes.
  Bytes m_file;
  std::unique_ptr<CVmfPackage> m_package;
};

} // namespace

TEST_F(WaterSound, FrogOptionChoosesTheMember)
{
  const struct {
    uint8_t frog;
    const char* member;
    // Sample bytes plus 44 bytes of headers: 40 + 44 = 84 and 80 + 44 = 124.
    size_t waveSize;
  } cases[] = {{0, "Water.wav", 84}, {1, "WaterFrog.wav", 124}};
  for (const auto& c : cases) {
    // A fresh fake per case keeps the created list to this case's member. It is declared before
    // the sound that refers to it, so it is destroyed after it.
    CFakeSoundSystem sounds;
    CWaterSound water(sounds);
    m_settings.frogSound = c.frog;
    water.Load(*m_package, m_settings);
    EXPECT_TRUE(water.Loaded());
    EXPECT_EQ(sounds.created, Log{c.member});
    EXPECT_EQ(sounds.createdSizes, std::vector<size_t>{c.waveSize});
    EXPECT_TRUE(sounds.lastGlobalFocus) << "keeps playing while another program has the focus";
  }
}

TEST_F(WaterSound, LoadAppliesVolumeAndSoundOff)
{
  // An unmuted load sets the volume both before and after starting the loop; a muted one sets it
  // once and then stops.
  const struct {
    uint8_t volume;
    uint8_t muted;
    Log calls;
  } cases[] = {
      {50, 0, {"volume -1464", "play looping", "volume -1464"}},
      {0, 0, {"volume -10000", "play looping", "volume -10000"}},  // silent, yet playing
      {100, 1, {"volume 0", "stop rewind"}},                      // muted: never started
  };
  for (const auto& c : cases) {
    CFakeSoundSystem sounds;
    CWaterSound water(sounds);
    m_settings.bubbleVolume = c.volume;
    m_settings.bubbleSoundMuted = c.muted;
    const AppSettings before = m_settings;
    water.Load(*m_package, m_settings);
    EXPECT_EQ(sounds.log, c.calls) << int(c.volume) << " % muted " << int(c.muted);
    EXPECT_EQ(std::memcmp(&before, &m_settings, sizeof before), 0) << "loading changes no setting";
  }
}

TEST_F(WaterSound, SetBubbleVolumeClampsStoresAndApplies)
{
  CWaterSound water(m_sounds);
  water.Load(*m_package, m_settings);
  // The clamped percentage is what gets stored and converted: 150 is kept as 100 and applied as 0.
  const struct {
    int percent;
    uint8_t stored;
    const char* applied;
  } cases[] = {{-5, 0, "volume -10000"}, {1, 1, "volume -4921"}, {150, 100, "volume 0"}};
  for (const auto& c : cases) {
    m_sounds.log.clear();
    water.SetBubbleVolume(c.percent, m_settings);
    EXPECT_EQ(m_settings.bubbleVolume, c.stored) << c.percent;
    EXPECT_EQ(m_sounds.log, Log{c.applied}) << c.percent;
  }
}

TEST_F(WaterSound, SoundOffStopsAndOnPlaysAtTheStoredVolume)
{
  CWaterSound water(m_sounds);
  water.Load(*m_package, m_settings);
  m_sounds.log.clear();
  water.SetSoundOff(true, m_settings);
  EXPECT_EQ(m_sounds.log, Log{"stop rewind"});
  m_sounds.log.clear();
  // Written straight into the settings, so no volume call results yet. Turning the sound on has to
  // read the stored value again, and 1 % gives -4921.
  m_settings.bubbleVolume = 1;
  water.SetSoundOff(false, m_settings);
  EXPECT_EQ(m_sounds.log, (Log{"play looping", "volume -4921"}));
}

TEST_F(WaterSound, FrogOnWhileSoundIsOffLoadsTheFrogsStopped)
{
  CWaterSound water(m_sounds);
  m_settings.bubbleSoundMuted = 1;
  water.Load(*m_package, m_settings);
  m_settings.frogSound = 1;
  m_sounds.log.clear();
  water.Load(*m_package, m_settings);
  // Clearing the log left the created list alone, so the member of the first load is still in it.
  EXPECT_EQ(m_sounds.created, (Log{"Water.wav", "WaterFrog.wav"}));
  EXPECT_EQ(m_sounds.live, 1) << "the water sound was released";
  EXPECT_EQ(m_sounds.log, (Log{"volume -1464", "stop rewind"}));
}

TEST_F(WaterSound, WaveBytesOutliveLaterPackageReads)
{
  CWaterSound water(m_sounds);
  m_settings.bubbleSoundMuted = 1;
  water.Load(*m_package, m_settings);
  // Another read frees the package's current member; the sound's bytes must not be that member.
  ASSERT_NE(m_package->Read("Other.bin"), nullptr);
  // The package goes, while m_file lives on until the fixture ends.
  m_package.reset();
  water.SetSoundOff(false, m_settings);  // the fake reads the wave here
  EXPECT_EQ(m_sounds.log.back(), "volume -1464");
}

TEST_F(WaterSound, NoSoundWithoutDeviceOrUsableMember)
{
  {
    m_sounds.hasDevice = false;
    CWaterSound water(m_sounds);
    water.Load(*m_package, m_settings);
    EXPECT_FALSE(water.Loaded());
    EXPECT_TRUE(m_sounds.created.empty()) << "no device: nothing is even tried";
    water.SetBubbleVolume(70, m_settings);
    EXPECT_EQ(m_settings.bubbleVolume, 70) << "the setting is kept all the same";
    water.SetSoundOff(false, m_settings);
    EXPECT_TRUE(m_sounds.log.empty());
  }
  m_sounds.hasDevice = true;
  // A member that is no wave, and a package without the member.
  OpenPackage({{kWaterSoundMember, Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}}, {"Other.bin", Bytes{1}}});
  CWaterSound water(m_sounds);
  water.Load(*m_package, m_settings);
  EXPECT_FALSE(water.Loaded());
  // The damaged wave did reach the sound system, which noted its name, but no sound came of it.
  // The missing member below gets no such attempt, so the list stays the same.
  EXPECT_EQ(m_sounds.created, Log{"Water.wav"});
  m_settings.frogSound = 1;
  water.Load(*m_package, m_settings);
  EXPECT_FALSE(water.Loaded());
  EXPECT_EQ(m_sounds.created, Log{"Water.wav"}) << "WaterFrog.wav is missing";
  water.SetSoundOff(false, m_settings);
  water.SetBubbleVolume(10, m_settings);
  EXPECT_TRUE(m_sounds.log.empty());
}

TEST_F(WaterSound, ReleaseLetsTheSoundGo)
{
  CWaterSound water(m_sounds);
  water.Load(*m_package, m_settings);
  ASSERT_EQ(m_sounds.live, 1);
  water.Release();
  EXPECT_FALSE(water.Loaded());
  EXPECT_EQ(m_sounds.live, 0);
  water.SetSoundOff(false, m_settings);
  // The three entries come from Load: volume, play looping, volume.
  EXPECT_EQ(m_sounds.log.size(), 3u) << "nothing is played after the release";
}
