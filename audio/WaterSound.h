#pragma once
// CWaterSound: the aquarium's one looping ambient sound, "Water.wav" or, with the frog option,
// "WaterFrog.wav" from the system package. It owns the wave bytes the sound plays from (detached
// from the package, so they live as long as the sound) and applies the bubble volume and the
// sound-off setting of the settings record. Without a sound device every operation does nothing.
#include "audio/SoundSystem.h"
#include "package/DataBlock.h"
#include "settings/AppSettings.h"

class CVmfPackage;

constexpr const char* kWaterSoundMember = "Water.wav";
constexpr const char* kWaterFrogSoundMember = "WaterFrog.wav";

class CWaterSound {
 public:
  explicit CWaterSound(ISoundSystem& sounds) : m_sounds(sounds) {}
  ~CWaterSound() { Release(); }
  CWaterSound(const CWaterSound&) = delete;
  CWaterSound& operator=(const CWaterSound&) = delete;

  // LoadWaterSound: releases the current sound, reads the member the frog option (byte 2) names,
  // creates the sound with global focus, applies the bubble volume (byte 20) and the sound-off
  // setting (byte 168). A missing or malformed member leaves no sound.
  void Load(CVmfPackage& systemPackage, const AppSettings& settings);
  // Clamps to 0..100, stores it in byte 20 and applies it.
  void SetBubbleVolume(int percent, AppSettings& settings);
  // On: stop and rewind. Off: play looping, then apply the bubble volume again.
  void SetSoundOff(bool off, const AppSettings& settings);
  // The sound and its wave bytes go.
  void Release();

  bool Loaded() const { return m_sound != nullptr; }
  // True while the loaded sound plays (not switched off); the frog sound is the one loaded.
  bool Playing() const { return m_sound != nullptr && m_playing; }
  bool Frog() const { return m_frog; }

 private:
  ISoundSystem& m_sounds;
  ISound* m_sound = nullptr;
  CDataBlock m_wave;
  bool m_playing = false;
  bool m_frog = false;
};
