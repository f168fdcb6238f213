#pragma once
// What the water sound needs from the sound device: named looping sounds with a volume in hundredths
// of a decibel. DirectSound implements it on Windows (CSoundManager, CSound); tests use a fake.
#include <cstddef>
#include <cstdint>
#include <string>

class ISound {
 public:
  virtual ~ISound() = default;
  virtual void Play(bool looping) = 0;
  virtual void Stop(bool rewind) = 0;
  virtual void Rewind() = 0;
  // Clamped to -10000..0.
  virtual void SetVolume(int32_t hundredthsOfDecibel) = 0;
};

class ISoundSystem {
 public:
  virtual ~ISoundSystem() = default;
  // True when a sound device was created; without one every sound operation is skipped.
  virtual bool HasDevice() const = 0;
  // The sound named `name` (ignoring case) when there is one; otherwise a new sound made from the
  // wave bytes, which must stay alive as long as the sound. Null when the bytes are not a wave the
  // device can play. `globalFocus`: keeps playing while another application has the focus.
  virtual ISound* GetOrCreateSound(const std::string& name, const uint8_t* wave, size_t size,
                                   bool globalFocus) = 0;
  // The list's reference-counted release.
  virtual void Release(ISound* sound) = 0;
};
