#include "audio/WaterSound.h"

#include "audio/Volume.h"
#include "package/VmfPackage.h"

void CWaterSound::Load(CVmfPackage& systemPackage, const AppSettings& settings)
{
  Release();
  if (!m_sounds.HasDevice())
    return;
  const char* member = settings.frogSound ? kWaterFrogSoundMember : kWaterSoundMember;
  if (!systemPackage.Read(member))
    return;
  // The sound reads its wave for its whole life (a lost buffer is refilled from it), so the block
  // is taken from the package first and the sound made from the bytes that stay here.
  m_wave = systemPackage.Detach();
  m_sound = m_sounds.GetOrCreateSound(member, m_wave.Data(), m_wave.Size(), true);
  if (!m_sound) {
    m_wave.Reset();
    return;
  }
  m_frog = settings.frogSound != 0;
  m_sound->SetVolume(PercentToAttenuation(settings.bubbleVolume));
  SetSoundOff(settings.bubbleSoundMuted != 0, settings);
}

void CWaterSound::SetBubbleVolume(int percent, AppSettings& settings)
{
  // The setting changes even without a device, so that the dialog and the settings files keep it.
  settings.bubbleVolume = static_cast<uint8_t>(ClampPercent(percent));
  if (m_sound)
    m_sound->SetVolume(PercentToAttenuation(settings.bubbleVolume));
}

void CWaterSound::SetSoundOff(bool off, const AppSettings& settings)
{
  if (!m_sound)
    return;
  m_playing = !off;
  if (off) {
    m_sound->Stop(true);
    return;
  }
  m_sound->Play(true);
  m_sound->SetVolume(PercentToAttenuation(settings.bubbleVolume));
}

void CWaterSound::Release()
{
  // The sound goes before the bytes it reads from.
  if (m_sound) {
    m_sounds.Release(m_sound);
    m_sound = nullptr;
  }
  m_wave.Reset();
  m_playing = false;
  m_frog = false;
}
