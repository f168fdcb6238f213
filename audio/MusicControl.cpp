#include "audio/MusicControl.h"

#include "audio/TrackList.h"
#include "audio/Volume.h"
#include "audio/WaterSound.h"
#include "platform/Random.h"

void CMusicControl::ReadTrackList()
{
  m_player.SetRepeat(m_settings.repeatSelected != 0);
  m_tracks.Read();
  // Repeat selected holds the repeated track's index + 1, 0 for none, so this is -1 without one.
  m_current = static_cast<int>(m_settings.repeatSelected) - 1;
}

void CMusicControl::StopMusic()
{
  m_player.Close();
}

bool CMusicControl::PlayTrack(int index)
{
  m_current = index;
  const std::string path = m_tracks.PathAt(index);
  if (path.empty()) {
    m_player.Close();
    return false;
  }
  if (!m_player.Open(path))
    return false;
  m_player.SetVolume(PercentToAttenuation(m_settings.musicVolume));
  // A track opens running; with the pause flag it stays paused until the user resumes it, and while
  // the program is inactive until it is activated again.
  SetMusicPaused(m_settings.musicPaused != 0 || !MayPlay());
  return true;
}

void CMusicControl::NextTrack()
{
  const int count = m_tracks.Count();
  if (count <= 1) {
    // None: PlayTrack(-1) closes the player. One: it plays again whatever the modes say.
    PlayTrack(count - 1);
  } else {
    int step;
    if (m_settings.randomMusicOrder) {
      const int old = m_current;
      int pick = static_cast<int>(RandUnit() * static_cast<float>(count));
      if (pick < 0)
        pick = 0;
      if (pick > count - 1)
        pick = count - 1;
      // The draw is where the walk starts; drawing the track that just ended moves on by one, so
      // it never plays twice in a row while another one plays.
      step = pick == old ? 1 : 0;
      m_current = pick;
    } else {
      step = m_settings.repeatSelected ? 0 : 1;
    }
    int start = m_current + step;
    if (start < 0 || start >= count)
      start = 0;
    // Every track is tried once at most: a list of files that cannot be played ends silent.
    int index = start;
    while (!PlayTrack(index)) {
      index = m_current + 1 >= count ? 0 : m_current + 1;
      if (index == start)
        break;
    }
  }
  if (m_trackChanged)
    m_trackChanged();
}

void CMusicControl::SetMusicVolume(int percent)
{
  m_settings.musicVolume = static_cast<uint8_t>(ClampPercent(percent));
  m_player.SetVolume(PercentToAttenuation(m_settings.musicVolume));
}

void CMusicControl::SetMusicPaused(bool paused)
{
  // Only stopped and paused count as paused: a closed player (nothing open) counts as playing, and
  // toggling it does nothing in the back end.
  const EMusicState state = m_player.State();
  const bool pausedOrStopped = state == MUSIC_STOPPED || state == MUSIC_PAUSED;
  if (pausedOrStopped == paused)
    return;
  m_player.TogglePause();
  if (!paused)
    m_player.SetVolume(PercentToAttenuation(m_settings.musicVolume));
}

void CMusicControl::OnActivateApp(bool active, CWaterSound* water)
{
  m_active = active;
  ApplyAudience(water);
}

void CMusicControl::OnSeenChanged(bool seen, CWaterSound* water)
{
  m_seen = seen;
  ApplyAudience(water);
}

void CMusicControl::ApplyAudience(CWaterSound* water)
{
  if (m_settings.alwaysOn)
    return;
  const bool audible = MayPlay();
  SetMusicPaused(m_settings.musicPaused != 0 || !audible);
  if (water)
    water->SetSoundOff(m_settings.bubbleSoundMuted != 0 || !audible, m_settings);
}

void CMusicControl::ParkMusic()
{
  if (m_parked)
    return;
  m_parked = true;
  m_parkedOpen = m_player.State() != MUSIC_CLOSED;
  m_parkedAt = m_parkedOpen ? m_player.CurrentPosition() : 0;
  if (m_parkedOpen)
    m_player.Close();
}

void CMusicControl::UnparkMusic()
{
  if (!m_parked)
    return;
  m_parked = false;
  if (m_parkedOpen && PlayTrack(m_current))
    m_player.SeekTo(m_parkedAt);
}

void CMusicControl::RemoveTrack(int index)
{
  if (!m_tracks.At(index))
    return;
  m_player.Close();
  m_tracks.RemoveAt(index);
  m_tracks.SetChanged(true);
  // The entry that moved up into the removed one's place, or the new last one.
  const int count = m_tracks.Count();
  PlayTrack(index < count ? index : count - 1);
}

void CMusicControl::ClearTracks()
{
  m_tracks.Clear();
  m_player.Close();
  m_tracks.SetChanged(true);
  m_current = -1;
}

void CMusicControl::StartIfIdle(int firstNewIndex)
{
  if (m_player.State() == MUSIC_RUNNING)
    return;
  PlayTrack(firstNewIndex < 0 ? 0 : firstNewIndex);
}
