#pragma once
// CMusicControl: the program's music operations over the track list, the media back end and the
// music settings of the settings record (bytes 171 always on, 172 paused, 173 repeat selected,
// 174 volume, 175 random order): which track plays next, volume and pause, and what activation and
// an aquarium nobody can see do to the music and the water sound. All on the window thread.
#include "audio/MusicBackend.h"
#include "settings/AppSettings.h"

#include <functional>

class CTrackList;
class CWaterSound;

class CMusicControl {
 public:
  CMusicControl(AppSettings& settings, CTrackList& tracks, IMusicBackend& player)
      : m_settings(settings), m_tracks(tracks), m_player(player) {}

  // The track-changed notice (WM_APP+4 to the music page while one is open).
  void SetTrackChangedHandler(std::function<void()> handler) { m_trackChanged = std::move(handler); }

  // Start-up and after a settings file was loaded: the repeat flag from byte 173, the list read from
  // its file, the current track set to byte 173 - 1 (or none). The caller then posts the track-end
  // message, so that NextTrack starts the music.
  void ReadTrackList();
  // Before a settings file replaces the list: the player closes.
  void StopMusic();

  int CurrentTrack() const { return m_current; }
  void SetCurrentTrack(int index) { m_current = index; }

  // Sets the current index; plays entry `index` with the music volume and the pause flag. No such
  // entry: the player closes and it fails.
  bool PlayTrack(int index);
  // On the track-end message: the next track by the Random and Repeat selected rules, every track
  // tried at most once; an empty list closes the player.
  void NextTrack();
  // Clamps to 0..100, stores byte 174 and applies it.
  void SetMusicVolume(int percent);
  // Pauses or resumes unless the player already is so (paused or stopped counts as paused);
  // resuming applies the volume again.
  void SetMusicPaused(bool paused);
  // Unless always on: music paused when inactive, unseen or by its flag, the water sound off when
  // inactive, unseen or muted.
  void OnActivateApp(bool active, CWaterSound* water);
  // The window became seen or unseen (minimised, covered, locked, display off: nobody can see it,
  // which need not take the activation away). The same rule as the activation's.
  void OnSeenChanged(bool seen, CWaterSound* water);
  // Whether music and water may be heard now: the program is active and seen (as the last notices
  // said; both true before any) or always on is set. A track that starts, or a water sound loaded,
  // while they may not stays paused or off until the program is active and seen again.
  bool MayPlay() const { return (m_active && m_seen) || m_settings.alwaysOn; }
  // While the program lets its sound devices go (nobody sees it and nothing may sound): a paused
  // media graph still holds an output that the system goes on feeding, so the open track closes,
  // remembering its place. Unpark opens the current track again there, paused or not by the rules
  // above. Each does nothing when already so.
  void ParkMusic();
  void UnparkMusic();

  // The track list's operations that involve the player.
  // Stops and closes the player, removes the entry and plays the one now at its place (the previous
  // one when the last was removed).
  void RemoveTrack(int index);
  // Removes every entry and closes the player.
  void ClearTracks();
  // After an add operation: unless the player is running, plays the first new entry (0 when < 0).
  void StartIfIdle(int firstNewIndex);

 private:
  AppSettings& m_settings;
  CTrackList& m_tracks;
  IMusicBackend& m_player;
  // Music and water as the audience rule says now (nothing with always on).
  void ApplyAudience(CWaterSound* water);

  std::function<void()> m_trackChanged;
  int m_current = -1;
  bool m_active = true;
  bool m_seen = true;
  bool m_parked = false;
  bool m_parkedOpen = false;  // a track was open when parked
  int64_t m_parkedAt = 0;     // and played there (100-ns units)
};
