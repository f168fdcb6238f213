#include "audio/SoundManager_win.h"

#include "audio/Volume.h"

#include <algorithm>

namespace {

// The description with its 3D algorithm field: 36 bytes in a 32-bit program, 40 in a 64-bit one.
constexpr DWORD kBufferDescriptionSize = sizeof(DSBUFFERDESC);
constexpr DWORD kSoundBufferFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;  // 0x00E0
constexpr HRESULT kNoVirtualisation = 0x0878000A;  // a success code: the 3D algorithm was not available
// A device that never gives a lost buffer back must not hang the window thread: about two seconds of
// 10 ms tries, then the sound stays silent.
constexpr int kRestoreTries = 200;

bool Created(HRESULT hr) { return SUCCEEDED(hr) || hr == kNoVirtualisation; }

}  // namespace

CSound::CSound(const std::string& name, IDirectSoundBuffer* buffer, DWORD flags)
    : CNamedItem(name), m_buffer(buffer), m_flags(flags) {}

CSound::~CSound() {
  if (m_buffer) {
    m_buffer->Stop();
    m_buffer->Release();
  }
}

bool CSound::RestoreIfLost() {
  DWORD status = 0;
  if (FAILED(m_buffer->GetStatus(&status)) || !(status & DSBSTATUS_BUFFERLOST)) return false;
  for (int i = 0; i < kRestoreTries; ++i) {
    const HRESULT hr = m_buffer->Restore();
    if (hr != DSERR_BUFFERLOST) return SUCCEEDED(hr);
    Sleep(10);
  }
  return false;
}

bool CSound::Fill() {
  RestoreIfLost();
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  if (FAILED(m_buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER))) return false;
  FillSoundBuffer(m_wave, static_cast<uint8_t*>(first), firstBytes);
  m_buffer->Unlock(first, firstBytes, second, secondBytes);
  m_buffer->SetCurrentPosition(0);
  return true;
}

void CSound::Play(bool looping) {
  Stop(true);
  // After a restore the buffer's contents are gone: fill it again from the start.
  if (RestoreIfLost()) Fill();
  m_buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
}

void CSound::Stop(bool rewind) {
  m_buffer->Stop();
  if (rewind) m_buffer->SetCurrentPosition(0);
}

void CSound::Rewind() { m_buffer->SetCurrentPosition(0); }

void CSound::SetVolume(int32_t hundredthsOfDecibel) { m_buffer->SetVolume(LONG(ClampAttenuation(hundredthsOfDecibel))); }

bool CSoundManager::Initialise(HWND window, DWORD cooperativeLevel, WORD channels, DWORD samplesPerSecond,
                               WORD bitsPerSample) {
  Shutdown();
  // Loaded at run time, so that a system without DirectSound still runs the aquarium, mute.
  m_library = LoadLibraryA("dsound.dll");
  if (!m_library) return false;
  using CreateFunction = HRESULT(WINAPI*)(LPCGUID, IDirectSound8**, IUnknown*);
  auto create = reinterpret_cast<CreateFunction>(reinterpret_cast<void*>(GetProcAddress(m_library, "DirectSoundCreate8")));
  if (!create || FAILED(create(nullptr, &m_device, nullptr)) || !m_device) {
    m_device = nullptr;
    Shutdown();
    return false;
  }
  m_window = window;
  if (FAILED(m_device->SetCooperativeLevel(window, cooperativeLevel))) {
    Shutdown();
    return false;
  }
  m_caps.dwSize = sizeof(m_caps);
  m_device->GetCaps(&m_caps);

  // The primary buffer's format; the handle is only needed for that.
  DSBUFFERDESC description = {};
  description.dwSize = kBufferDescriptionSize;
  description.dwFlags = DSBCAPS_PRIMARYBUFFER;
  IDirectSoundBuffer* primary = nullptr;
  if (SUCCEEDED(m_device->CreateSoundBuffer(&description, &primary, nullptr)) && primary) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = samplesPerSecond;
    format.wBitsPerSample = bitsPerSample;
    format.nBlockAlign = WORD(channels * bitsPerSample / 8);
    format.nAvgBytesPerSec = samplesPerSecond * format.nBlockAlign;
    primary->SetFormat(&format);
    primary->Release();
  }
  return true;
}

void CSoundManager::Shutdown() {
  m_sounds.Clear();
  if (m_device) {
    m_device->Release();
    m_device = nullptr;
  }
  if (m_library) {
    FreeLibrary(m_library);
    m_library = nullptr;
  }
  m_window = nullptr;
}

ISound* CSoundManager::GetOrCreateSound(const std::string& name, const uint8_t* wave, size_t size, bool globalFocus) {
  if (!m_device) return nullptr;
  if (CNamedItem* found = m_sounds.Find(name)) return dynamic_cast<CSound*>(found);

  CWaveReader reader;
  if (!reader.Open(wave, size)) return nullptr;
  // A wave cut short plays what it has: the buffer is not made larger than the samples present (a
  // damaged size field could otherwise ask for a buffer of gigabytes of silence).
  const size_t blockAlign = std::max<size_t>(1, reader.Format().blockAlign);
  size_t bufferBytes = std::min<size_t>(reader.DataSize(), reader.Remaining());
  bufferBytes = (bufferBytes + blockAlign - 1) / blockAlign * blockAlign;
  if (bufferBytes < DSBSIZE_MIN || bufferBytes > DSBSIZE_MAX) return nullptr;

  const DWORD flags = kSoundBufferFlags | (globalFocus ? DSBCAPS_GLOBALFOCUS : 0);
  DSBUFFERDESC description = {};
  description.dwSize = kBufferDescriptionSize;
  description.dwFlags = flags;
  description.dwBufferBytes = DWORD(bufferBytes);
  description.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(const_cast<uint8_t*>(reader.FormatRecord().data()));
  IDirectSoundBuffer* buffer = nullptr;
  if (!Created(m_device->CreateSoundBuffer(&description, &buffer, nullptr)) || !buffer) return nullptr;

  auto* sound = new CSound(name, buffer, flags);
  sound->Wave() = reader;
  if (!sound->Fill()) {
    delete sound;
    return nullptr;
  }
  m_sounds.AddFront(sound);
  return sound;
}

void CSoundManager::Release(ISound* sound) {
  if (auto* item = dynamic_cast<CSound*>(sound)) m_sounds.Release(item);
}
