#pragma once
// Recording fakes of the sound device and the media back end.
#include "audio/MusicBackend.h"
#include "audio/SoundSystem.h"
#include "audio/WaveReader.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// Each call as text ("play looping", "stop rewind", "volume -1464") in one log shared by all sounds.
class CFakeSound final : public ISound {
 public:
  CFakeSound(std::vector<std::string>& log, const uint8_t* wave, size_t size) : m_log(log), m_wave(wave), m_size(size)
  {
  }
  void Play(bool looping) override
  {
    // A real buffer may be refilled from the wave at any time: touching the bytes here lets the
    // address sanitizer catch a wave freed while its sound lives.
    CWaveReader reader;
    std::vector<uint8_t> buffer(64);
    if (reader.Open(m_wave, m_size))
      FillSoundBuffer(reader, buffer.data(), buffer.size());
    m_log.push_back(looping ? "play looping" : "play once");
  }
  void Stop(bool rewind) override { m_log.push_back(rewind ? "stop rewind" : "stop"); }
  void Rewind() override { m_log.push_back("rewind"); }
  void SetVolume(int32_t hundredthsOfDecibel) override
  {
    m_log.push_back("volume " + std::to_string(hundredthsOfDecibel));
  }

 private:
  std::vector<std::string>& m_log;
  const uint8_t* m_wave;
  size_t m_size;
};

// Makes a sound from any block that opens as a wave, as the device would.
class CFakeSoundSystem final : public ISoundSystem {
 public:
  bool HasDevice() const override { return hasDevice; }
  ISound* GetOrCreateSound(const std::string& name, const uint8_t* wave, size_t size, bool globalFocus) override
  {
    created.push_back(name);
    createdSizes.push_back(size);
    lastGlobalFocus = globalFocus;
    CWaveReader reader;
    if (!reader.Open(wave, size))
      return nullptr;
    sounds.push_back(std::make_unique<CFakeSound>(log, wave, size));
    ++live;
    return sounds.back().get();
  }
  void Release(ISound* sound) override
  {
    for (auto& kept : sounds) {
      if (kept.get() == sound) {
        kept.reset();
        --live;
      }
    }
  }

  bool hasDevice = true;
  std::vector<std::string> created;
  std::vector<size_t> createdSizes;
  bool lastGlobalFocus = false;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<CFakeSound>> sounds;
  int live = 0;
};

// Opens every path except the failing ones; a track opens running.
class CFakeMusicBackend final : public IMusicBackend {
 public:
  bool Open(const std::string& path) override
  {
    opened.push_back(path);
    state = MUSIC_CLOSED;
    if (failing.count(path))
      return false;
    state = MUSIC_RUNNING;
    return true;
  }
  void Close() override
  {
    ++closes;
    state = MUSIC_CLOSED;
  }
  void TogglePause() override
  {
    ++toggles;
    if (state == MUSIC_CLOSED)
      return;
    state = state == MUSIC_RUNNING ? MUSIC_PAUSED : MUSIC_RUNNING;
  }
  EMusicState State() const override { return state; }
  void SetVolume(int32_t hundredthsOfDecibel) override { volumes.push_back(hundredthsOfDecibel); }
  void SetRepeat(bool value) override { repeat = value; }
  int64_t CurrentPosition() const override { return state == MUSIC_CLOSED ? 0 : position; }
  void SeekTo(int64_t to) override { seeks.push_back(to); }

  std::vector<std::string> opened;
  int64_t position = 0;
  std::vector<int64_t> seeks;
  std::set<std::string> failing;
  EMusicState state = MUSIC_CLOSED;
  int closes = 0;
  int toggles = 0;
  std::vector<int32_t> volumes;
  bool repeat = false;
};
