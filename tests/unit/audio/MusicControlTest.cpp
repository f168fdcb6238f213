/*
 * Checks which track the music control opens next, and when the player runs, pauses or closes as
 * settings, activation and visibility change. The fixture hands one settings record, one track
 * list and one fake player to the control; tests change the settings after it is built, and its
 * next call must act on the new values. The fake records opens, volumes, toggles and seeks, and
 * tests write its state directly to set up a case. Tests that need a control with fresh active and
 * seen flags build their own. Water checks run a CWaterSound on a fake sound system.
 */
#include "audio/MusicControl.h"

#include "AudioFixtures.h"
#include "FakeAudio.h"
#include "audio/TrackList.h"
#include "audio/Volume.h"
#include "audio/WaterSound.h"
#include "content/vmf/VmfWriter.h"
#include "package/VmfPackage.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

using Paths_t = std::vector<std::string>;

namespace {

class MusicControl : public ::testing::Test {
 protected:
  // Fixes the settings these tests depend on, so that each test names only what it changes. Volume
  // 50 matters most: it is the source of the -1464 expected in several tests below.
  void SetUp() override
  {
    ResetSettings(m_settings);
    m_settings.alwaysOn = 0;
    m_settings.musicPaused = 0;
    m_settings.repeatSelected = 0;
    m_settings.musicVolume = 50;
    m_settings.randomMusicOrder = 0;
    // Only the fixture's own control counts notices; the controls that some tests build locally
    // have no handler.
    m_control.SetTrackChangedHandler([this] { ++m_changedNotices; });
  }

  // Track number and list index agree only when the list is empty beforehand, which is why the
  // list is cleared before a second fill.
  void Fill(int count)
  {
    for (int i = 0; i < count; ++i)
      m_tracks.Add(Track(i));
  }
  static std::string Track(int index) { return "C:\\Music\\" + std::to_string(index) + ".mp3"; }

  AppSettings m_settings;
  CTrackList m_tracks;
  CFakeMusicBackend m_player;
  // Members are built in the order of declaration, so the settings, list and player passed here
  // have to be declared above the control.
  CMusicControl m_control{m_settings, m_tracks, m_player};
  int m_changedNotices = 0;
};

} // namespace

// An empty list still ends in one close and one notice, so a listener learns that nothing is
// playing.
TEST_F(MusicControl, EmptyListClosesThePlayer)
{
  m_control.NextTrack();
  EXPECT_TRUE(m_player.opened.empty());
  EXPECT_EQ(m_player.closes, 1);
  EXPECT_EQ(m_control.CurrentTrack(), -1);
  EXPECT_EQ(m_changedNotices, 1);
}

// Excluding the track that just ended must not leave a one-track list with nothing to play. In
// order, the step after index 0 wraps straight back to 0.
TEST_F(MusicControl, OneTrackPlaysAgainInEveryMode)
{
  Fill(1);
  m_settings.randomMusicOrder = 1;
  m_control.NextTrack();
  m_settings.randomMusicOrder = 0;
  m_control.NextTrack();
  EXPECT_EQ(m_player.opened, (Paths_t{Track(0), Track(0)}));
  EXPECT_EQ(m_control.CurrentTrack(), 0);
}

// Four calls on three tracks go from -1 to 0, 1, 2 and back to 0, with one notice for each call.
TEST_F(MusicControl, InOrderWrapsAround)
{
  Fill(3);
  for (int i = 0; i < 4; ++i)
    m_control.NextTrack();  // from no current track: the first
  EXPECT_EQ(m_player.opened, (Paths_t{Track(0), Track(1), Track(2), Track(0)}));
  EXPECT_EQ(m_changedNotices, 4);
}

TEST_F(MusicControl, RepeatSelectedKeepsTheIndex)
{
  Fill(3);
  // The setting counts from one and zero switches repeating off, so 2 stands for index 1, the
  // track made current on the next line.
  m_settings.repeatSelected = 2;
  // Setting the current track opens nothing: the log checked below holds only the two opens made
  // by NextTrack.
  m_control.SetCurrentTrack(1);
  m_control.NextTrack();
  m_control.NextTrack();
  EXPECT_EQ(m_player.opened, (Paths_t{Track(1), Track(1)}));
}

TEST_F(MusicControl, RandomNeverRepeatsTheTrackThatEnded)
{
  for (int count : {2, 3, 7}) {
    CTrackList tracks;
    CFakeMusicBackend player;
    CMusicControl control(m_settings, tracks, player);
    for (int i = 0; i < count; ++i)
      tracks.Add(Track(i));
    m_settings.randomMusicOrder = 1;
    // A fixed seed for each count gives the same draws in every run, so a failure can be repeated.
    SeedRand(uint32_t(count) * 977u);
    std::set<std::string> played;
    for (int i = 0; i < 300; ++i) {
      control.NextTrack();
      // No track fails here, so each call adds exactly one open and opened[i] belongs to call i.
      // The first call has no predecessor to compare with. With two tracks the rule forces strict
      // alternation.
      if (i > 0) {
        ASSERT_NE(player.opened[size_t(i)], player.opened[size_t(i) - 1]) << count << " tracks, call " << i;
      }
      played.insert(player.opened.back());
      EXPECT_EQ(tracks.PathAt(control.CurrentTrack()), player.opened.back());
    }
    EXPECT_EQ(played.size(), size_t(count)) << "every track comes up";
  }
}

// The ban on playing the same track twice in a row has to give way when the only other track
// cannot open. Each of the 20 calls must come back to track 0 and leave it running, not closed.
TEST_F(MusicControl, RandomRepeatsOnlyWhenNothingElsePlays)
{
  Fill(2);
  m_player.failing = {Track(1)};
  m_settings.randomMusicOrder = 1;
  m_control.SetCurrentTrack(0);
  for (int i = 0; i < 20; ++i)
    m_control.NextTrack();
  EXPECT_EQ(m_control.CurrentTrack(), 0);
  EXPECT_EQ(m_player.state, MUSIC_RUNNING);
}

// The search makes one lap and then gives up, so a list full of broken files cannot loop for ever.
// From index 1 it tries 2, 3, 0 and finally 1 itself, and the whole lap gives a single notice.
TEST_F(MusicControl, EveryFailingTrackIsTriedOnce)
{
  Fill(4);
  for (int i = 0; i < 4; ++i)
    m_player.failing.insert(Track(i));
  m_control.SetCurrentTrack(1);
  m_control.NextTrack();
  EXPECT_EQ(m_player.opened, (Paths_t{Track(2), Track(3), Track(0), Track(1)}));
  EXPECT_EQ(m_player.state, MUSIC_CLOSED);
  EXPECT_EQ(m_changedNotices, 1);

  // Failures are skipped to the next track that plays.
  m_player.opened.clear();
  // With track 0 playable again the lap ends there: 2 and 3 fail, 0 opens, and 1 is not tried.
  m_player.failing.erase(Track(0));
  m_control.SetCurrentTrack(1);
  m_control.NextTrack();
  EXPECT_EQ(m_player.opened, (Paths_t{Track(2), Track(3), Track(0)}));
  EXPECT_EQ(m_control.CurrentTrack(), 0);
}

TEST_F(MusicControl, TrackStartedWhileInactiveWaitsForTheActivation)
{
  Fill(2);
  m_control.OnActivateApp(false, nullptr);  // before the first track: nothing open yet
  EXPECT_FALSE(m_control.MayPlay());
  // The result tells whether the track opened, not whether it is heard: it is true here although
  // the player is paused straight away.
  EXPECT_TRUE(m_control.PlayTrack(0));
  EXPECT_EQ(m_player.state, MUSIC_PAUSED) << "the program is not the active one";
  m_control.OnActivateApp(true, nullptr);
  EXPECT_EQ(m_player.state, MUSIC_RUNNING);

  m_settings.alwaysOn = 1;
  m_control.OnActivateApp(false, nullptr);
  EXPECT_TRUE(m_control.MayPlay());
  EXPECT_TRUE(m_control.PlayTrack(1));
  EXPECT_EQ(m_player.state, MUSIC_RUNNING) << "always on";
}

TEST_F(MusicControl, PlayTrackAppliesVolumeAndPause)
{
  Fill(2);
  // Volume 1 gives -4921, which differs from the fixture's -1464, so the check shows that the
  // current setting is applied on opening.
  m_settings.musicVolume = 1;
  m_settings.musicPaused = 1;
  EXPECT_TRUE(m_control.PlayTrack(1));
  EXPECT_EQ(m_player.opened, Paths_t{Track(1)});
  EXPECT_EQ(m_player.volumes, std::vector<int32_t>{-4921});
  EXPECT_EQ(m_player.state, MUSIC_PAUSED) << "opened, then paused by the flag";

  m_settings.musicPaused = 0;
  EXPECT_TRUE(m_control.PlayTrack(0));
  EXPECT_EQ(m_player.state, MUSIC_RUNNING);
  // The one toggle comes from the first track. The second opens running and needs none, so a
  // toggle without a check of the flag would have paused it.
  EXPECT_EQ(m_player.toggles, 1);

  // Index 2 is past the end of two tracks. The call fails and leaves the player closed, yet the
  // index still becomes the current one, so callers cannot take CurrentTrack for a valid entry.
  EXPECT_FALSE(m_control.PlayTrack(2));
  EXPECT_EQ(m_control.CurrentTrack(), 2);
  EXPECT_EQ(m_player.state, MUSIC_CLOSED);
  m_player.failing = {Track(0)};
  EXPECT_FALSE(m_control.PlayTrack(0));
  EXPECT_EQ(m_player.volumes.size(), 2u) << "no volume for a track that did not open";
}

TEST_F(MusicControl, SetMusicPausedChangesOnlyWhatDiffers)
{
  // A stopped player is treated like a paused one: pausing it does nothing and resuming it
  // toggles. The fake counts a toggle even when closed, which is how the closed row can expect
  // one.
  const struct {
    EMusicState state;
    bool pause;
    bool toggles;
  } cases[] = {
      {MUSIC_RUNNING, true, true},   {MUSIC_RUNNING, false, false}, {MUSIC_PAUSED, true, false},
      {MUSIC_PAUSED, false, true},   {MUSIC_STOPPED, true, false},  {MUSIC_STOPPED, false, true},
      {MUSIC_CLOSED, true, true},    // closed counts as playing; the back end ignores the toggle
      {MUSIC_CLOSED, false, false},
  };
  for (const auto& c : cases) {
    CFakeMusicBackend player;
    CMusicControl control(m_settings, m_tracks, player);
    player.state = c.state;
    control.SetMusicPaused(c.pause);
    EXPECT_EQ(player.toggles, c.toggles ? 1 : 0) << c.state << " pause " << c.pause;
    // Only an actual resume sends the volume again. Pausing, or asking for the state the player
    // already has, leaves the volume log empty.
    const bool resumed = c.toggles && !c.pause;
    EXPECT_EQ(player.volumes, resumed ? std::vector<int32_t>{-1464} : std::vector<int32_t>{})
        << c.state << " pause " << c.pause;
  }
}

TEST_F(MusicControl, SetMusicVolumeClampsStoresAndApplies)
{
  // Percentages are brought into 0 to 100 before they are stored and converted: -3 is stored as 0
  // and applied as -10000, while 200 becomes 100 and is applied as 0, meaning no attenuation.
  const struct {
    int percent;
    uint8_t stored;
    int32_t applied;
  } cases[] = {{-3, 0, -10000}, {0, 0, -10000}, {50, 50, -1464}, {200, 100, 0}};
  for (const auto& c : cases) {
    m_player.volumes.clear();
    m_player.state = MUSIC_RUNNING;
    m_control.SetMusicVolume(c.percent);
    EXPECT_EQ(m_settings.musicVolume, c.stored);
    EXPECT_EQ(m_player.volumes, std::vector<int32_t>{c.applied});
    EXPECT_EQ(m_player.state, MUSIC_RUNNING) << "silent is not paused";
  }
}

TEST_F(MusicControl, ActivationPausesMusicAndWaterUnlessAlwaysOn)
{
  CVmfWriter writer;
  // The water sound needs bytes that open as a wave, because the fake sound system returns null
  // for anything else and there would be no calls to check.
  ASSERT_TRUE(writer.Add(kWaterSoundMember, PcmWave(1, 22050, 16, Bytes(16, 0)), false, kContentFileTime));
  const Bytes file = writer.Build("System");
  CVmfPackage package;
  ASSERT_TRUE(package.Open("System", kSourceMemory, file.data(), file.size()));

  const struct {
    uint8_t alwaysOn, musicPaused, muted;
    bool active;
    EMusicState music;
    const char* water;  // the last call the water sound got
  } cases[] = {
      {0, 0, 0, false, MUSIC_PAUSED, "stop rewind"},
      {0, 0, 0, true, MUSIC_RUNNING, "volume -1464"},
      {0, 1, 0, true, MUSIC_PAUSED, "volume -1464"},   // the pause flag keeps the music paused
      {0, 0, 1, true, MUSIC_RUNNING, "stop rewind"},   // muted water stays off
      {1, 0, 0, false, MUSIC_RUNNING, "loaded"},       // always on: nothing happens
  };
  // The messages get the case number by subtracting the array from the address of c, so c has to
  // stay a reference and not become a copy.
  for (const auto& c : cases) {
    m_settings.alwaysOn = c.alwaysOn;
    m_settings.musicPaused = c.musicPaused;
    m_settings.bubbleSoundMuted = c.muted;
    m_settings.bubbleVolume = 50;
    // Built before the water sound and so destroyed after it, because the water sound works on a
    // reference to it.
    CFakeSoundSystem sounds;
    CWaterSound water(sounds);
    water.Load(package, m_settings);
    // This marker separates the calls made by Load from those made by activation. If it is still
    // the last entry, activation sent the water sound nothing, as the always-on row expects.
    sounds.log.push_back("loaded");
    m_player.state = c.musicPaused ? MUSIC_PAUSED : MUSIC_RUNNING;
    if (c.active)
      m_control.OnActivateApp(false, &water);  // activation follows a deactivation
    m_control.OnActivateApp(c.active, &water);
    EXPECT_EQ(m_player.state, c.music) << "case " << &c - cases;
    EXPECT_EQ(sounds.log.back(), c.water) << "case " << &c - cases;
  }
  m_settings.alwaysOn = 0;
  // The last case already sent a deactivation, but under always-on. Sent again with the setting
  // off, it must pause the running music although the activation itself has not changed, and it
  // must accept a null water sound.
  m_control.OnActivateApp(false, nullptr);  // no water sound (the settings dialog's preview)
  EXPECT_EQ(m_player.state, MUSIC_PAUSED);
}

// Nobody can see the aquarium (minimised, covered, locked, display off) without it losing the
// activation: music and water follow the same rule as for a deactivation, and come back only when the
// program is both active and seen again.
TEST_F(MusicControl, UnseenAquariumPausesMusicAndWaterLikeAnInactiveOne)
{
  CVmfWriter writer;
  ASSERT_TRUE(writer.Add(kWaterSoundMember, PcmWave(1, 22050, 16, Bytes(16, 0)), false, kContentFileTime));
  const Bytes file = writer.Build("System");
  CVmfPackage package;
  ASSERT_TRUE(package.Open("System", kSourceMemory, file.data(), file.size()));

  enum EEvent { UNSEEN, SEEN, INACTIVE, ACTIVE };
  // Active and seen are two separate conditions, and the order of events shows it. After UNSEEN,
  // INACTIVE, ACTIVE the program is active but still unseen, so both stay silent; one more SEEN
  // brings them back.
  const struct {
    const char* name;
    uint8_t alwaysOn, musicPaused, muted;
    std::vector<EEvent> events;
    EMusicState music;
    bool water;  // playing
  } cases[] = {
      {"minimised while active", 0, 0, 0, {UNSEEN}, MUSIC_PAUSED, false},
      {"seen again", 0, 0, 0, {UNSEEN, SEEN}, MUSIC_RUNNING, true},
      {"activated while still unseen", 0, 0, 0, {UNSEEN, INACTIVE, ACTIVE}, MUSIC_PAUSED, false},
      {"seen while inactive", 0, 0, 0, {INACTIVE, UNSEEN, SEEN}, MUSIC_PAUSED, false},
      {"seen, then activated", 0, 0, 0, {INACTIVE, UNSEEN, SEEN, ACTIVE}, MUSIC_RUNNING, true},
      {"activated, then seen", 0, 0, 0, {UNSEEN, INACTIVE, ACTIVE, SEEN}, MUSIC_RUNNING, true},
      {"always on keeps both", 1, 0, 0, {UNSEEN}, MUSIC_RUNNING, true},
      {"always on, inactive and unseen", 1, 0, 0, {INACTIVE, UNSEEN}, MUSIC_RUNNING, true},
      {"the pause flag stays", 0, 1, 0, {UNSEEN, SEEN}, MUSIC_PAUSED, true},
      {"muted water stays off", 0, 0, 1, {UNSEEN, SEEN}, MUSIC_RUNNING, false},
  };
  for (const auto& c : cases) {
    m_settings.alwaysOn = c.alwaysOn;
    m_settings.musicPaused = c.musicPaused;
    m_settings.bubbleSoundMuted = c.muted;
    CFakeSoundSystem sounds;
    CWaterSound water(sounds);
    water.Load(package, m_settings);
    m_player.state = c.musicPaused ? MUSIC_PAUSED : MUSIC_RUNNING;
    // A new control for each row, because the active and seen flags left by one row's events would
    // otherwise carry over into the next. The player is shared, so its state is set again just
    // before.
    CMusicControl control(m_settings, m_tracks, m_player);  // active and seen, as at start-up
    for (EEvent e : c.events) {
      if (e == UNSEEN || e == SEEN)
        control.OnSeenChanged(e == SEEN, &water);
      else
        control.OnActivateApp(e == ACTIVE, &water);
    }
    EXPECT_EQ(m_player.state, c.music) << c.name;
    EXPECT_EQ(water.Playing(), c.water) << c.name;
    // Playing water implies permission to play, but muted water is silent even when playing is
    // allowed, hence the extra term. This holds only because the muted row ends active and seen; a
    // muted row that ends unseen would need its own expectation.
    EXPECT_EQ(control.MayPlay(), c.alwaysOn || c.water || c.muted) << c.name;
  }
}

// A track or water sound that starts while nobody can see the aquarium waits for it to be seen.
TEST_F(MusicControl, TrackStartedWhileUnseenWaitsUntilSeen)
{
  Fill(1);
  m_control.OnSeenChanged(false, nullptr);
  EXPECT_FALSE(m_control.MayPlay());
  // The track opens at once, so the call succeeds, and is then held paused until the aquarium is
  // seen.
  EXPECT_TRUE(m_control.PlayTrack(0));
  EXPECT_EQ(m_player.state, MUSIC_PAUSED);
  m_control.OnSeenChanged(true, nullptr);
  EXPECT_EQ(m_player.state, MUSIC_RUNNING);
}

// Parked while nobody sees the aquarium: the open track closes and comes back at its place, paused or
// running as the rules say then; with nothing open nothing is opened.
TEST_F(MusicControl, ParkedMusicClosesAndReopensAtItsPlace)
{
  const struct {
    const char* name;
    bool open;
    uint8_t musicPaused;
    bool activeOnReturn;
    EMusicState music;  // after the return
  } cases[] = {
      {"playing", true, 0, true, MUSIC_RUNNING},
      {"paused by its flag", true, 1, true, MUSIC_PAUSED},
      {"back, but another program is active", true, 0, false, MUSIC_PAUSED},
      {"nothing open", false, 0, true, MUSIC_CLOSED},
  };
  Fill(3);
  for (const auto& c : cases) {
    m_settings.musicPaused = c.musicPaused;
    // Assigning a fresh fake clears the logs and closes the player while the object stays in
    // place, so references to it remain valid.
    m_player = CFakeMusicBackend();
    CMusicControl control(m_settings, m_tracks, m_player);
    if (c.open) {
      ASSERT_TRUE(control.PlayTrack(1));
    }
    // The fake reports position 0 once it is closed, so parking has to read the position before it
    // closes the track. Otherwise the seek checked below would go to 0.
    m_player.position = 123456789;
    m_player.opened.clear();
    control.OnSeenChanged(false, nullptr);
    control.ParkMusic();
    // The second call must neither close again nor overwrite the saved position with the 0 of a
    // closed player.
    control.ParkMusic();  // once only
    EXPECT_EQ(m_player.state, MUSIC_CLOSED) << c.name;
    EXPECT_EQ(m_player.closes, c.open ? 1 : 0) << c.name;
    if (!c.activeOnReturn)
      control.OnActivateApp(false, nullptr);
    // The return is reported before the music is unparked, so the reopened track follows the rules
    // of that moment: the fake opens it running, and the pause flag or a missing activation then
    // pauses it.
    control.OnSeenChanged(true, nullptr);
    control.UnparkMusic();
    control.UnparkMusic();
    EXPECT_EQ(m_player.opened, c.open ? Paths_t{Track(1)} : Paths_t{}) << c.name;
    EXPECT_EQ(m_player.seeks, c.open ? std::vector<int64_t>{123456789} : std::vector<int64_t>{}) << c.name;
    EXPECT_EQ(m_player.state, c.music) << c.name;
    EXPECT_EQ(control.CurrentTrack(), c.open ? 1 : -1) << c.name;
  }
}

TEST_F(MusicControl, ReadTrackListSetsRepeatAndCurrentTrack)
{
  CAudioTempFolder folder("control");
  m_tracks.SetFile(folder.File(kTrackListFileName));
  // The file lists the last track first, so these lines read back as a, b. A setting of 2
  // therefore selects index 1, which is b.
  folder.Put(kTrackListFileName, "C:\\b.mp3\nC:\\a.mp3\n");
  const struct {
    uint8_t repeatSelected;
    bool repeat;
    int current;
  } cases[] = {{0, false, -1}, {2, true, 1}};
  for (const auto& c : cases) {
    m_settings.repeatSelected = c.repeatSelected;
    m_control.ReadTrackList();
    EXPECT_EQ(m_player.repeat, c.repeat);
    EXPECT_EQ(m_control.CurrentTrack(), c.current);
    EXPECT_EQ(Paths(m_tracks), (Paths_t{"C:\\a.mp3", "C:\\b.mp3"}));
  }
  // In order, the step after index 1 would wrap to a; opening b shows that the repeat setting
  // decides.
  m_control.NextTrack();
  EXPECT_EQ(m_player.opened, Paths_t{"C:\\b.mp3"}) << "the repeated track starts";
  m_control.StopMusic();
  EXPECT_EQ(m_player.state, MUSIC_CLOSED);
}

TEST_F(MusicControl, RemovePlaysTheEntryNowInItsPlace)
{
  Fill(3);
  m_tracks.SetChanged(false);
  // Removing index 1 from 0, 1, 2 moves track 2 into its place, and that is what plays, even
  // though no track was current before.
  m_control.RemoveTrack(1);
  EXPECT_TRUE(m_tracks.Changed());
  EXPECT_EQ(Paths(m_tracks), (Paths_t{Track(0), Track(2)}));
  EXPECT_EQ(m_player.closes, 1);
  EXPECT_EQ(m_player.opened, Paths_t{Track(2)});

  // Index 1 is now past the end of the shortened list, so the choice falls back to index 0.
  m_control.RemoveTrack(1);  // the last: the one before it plays
  EXPECT_EQ(m_player.opened.back(), Track(0));
  EXPECT_EQ(m_control.CurrentTrack(), 0);

  m_control.RemoveTrack(5);  // no such entry
  EXPECT_EQ(m_tracks.Count(), 1);
  m_control.RemoveTrack(0);
  EXPECT_EQ(m_tracks.Count(), 0);
  EXPECT_EQ(m_player.state, MUSIC_CLOSED);
}

TEST_F(MusicControl, ClearAndStartIfIdle)
{
  Fill(2);
  m_control.PlayTrack(0);
  m_tracks.SetChanged(false);
  m_control.ClearTracks();
  EXPECT_EQ(m_tracks.Count(), 0);
  EXPECT_TRUE(m_tracks.Changed());
  EXPECT_EQ(m_player.state, MUSIC_CLOSED);

  Fill(3);
  m_player.opened.clear();
  // With no chosen entry, -1 starts the list from its first track.
  m_control.StartIfIdle(-1);
  m_control.StartIfIdle(2);  // running now: nothing
  EXPECT_EQ(m_player.opened, Paths_t{Track(0)});
  // Paused counts as idle here, so the chosen track replaces the paused one.
  m_player.state = MUSIC_PAUSED;
  m_control.StartIfIdle(2);
  EXPECT_EQ(m_player.opened.back(), Track(2));
}
