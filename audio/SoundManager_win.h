#pragma once
// CSoundManager and CSound: sounds over DirectSound. The manager is a CNamedList of CSound items plus
// the device, its capabilities and the window that owns the sound focus; each CSound is named by its
// member name and plays one wave from memory through one secondary buffer.
#include "audio/SoundSystem.h"
#include "audio/WaveReader.h"
#include "package/NamedList.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

class CSound final : public CNamedItem, public ISound {
 public:
  CSound(const std::string& name, IDirectSoundBuffer* buffer, DWORD flags);
  ~CSound() override;  // Destroy

  void Play(bool looping) override;
  void Stop(bool rewind) override;
  void Rewind() override;
  void SetVolume(int32_t hundredthsOfDecibel) override;

  // Fills the buffer from the wave (restoring it first when it was lost) and rewinds it.
  bool Fill();
  CWaveReader& Wave() { return m_wave; }

 private:
  // Restores a lost buffer (10 ms between tries); true when it was lost and is back.
  bool RestoreIfLost();

  CWaveReader m_wave;
  IDirectSoundBuffer* m_buffer = nullptr;  // the buffer count is always 1 here
  DWORD m_flags = 0;
};

class CSoundManager final : public ISoundSystem {
 public:
  CSoundManager() = default;
  ~CSoundManager() override { Shutdown(); }
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // The default device at the cooperative level for the window, and the primary buffer's format.
  // False (and no device) when there is no sound device.
  bool Initialise(HWND window, DWORD cooperativeLevel = 2, WORD channels = 2, DWORD samplesPerSecond = 22050,
                  WORD bitsPerSample = 16);
  void Shutdown();

  bool HasDevice() const override { return m_device != nullptr; }
  ISound* GetOrCreateSound(const std::string& name, const uint8_t* wave, size_t size, bool globalFocus) override;
  void Release(ISound* sound) override;

 private:
  IDirectSound8* m_device = nullptr;
  HMODULE m_library = nullptr;
  DSCAPS m_caps{};
  HWND m_window = nullptr;
  CNamedList m_sounds;
};
