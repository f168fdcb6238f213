/*
 * Runs the light cycle on a colour index and the morph progress towards the next colour. Step
 * advances both with time, Rebuild and SetLock can take them from the settings, and Colours
 * derives a frame's light, ambient and gradient without changing them. Progress 0 stands for a
 * held colour, anything above for a morph under way.
 */
#include "scene/LightSystem.h"

#include <algorithm>

uint32_t AmbientLevel(const SColourF& light, bool realTimeNormals)
{
  if (realTimeNormals)
    return 0xFF000000u;
  return ColourToArgb(ScaleColour(light, 128.0f / 255.0f));
}

void CLightSystem::Start(int index, double now)
{
  m_phaseStart = now;
  m_progress = 0.0f;
  m_index = index >= 0 && index < LIGHT_COLOR_COUNT ? index : 0;
}

bool CLightSystem::Step(double now, float frameTime, const AppSettings& settings)
{
  // With a 10 second hold begun at 100, this returns false until 110; once progress has left 0,
  // the hold is no longer looked at.
  if (m_progress == 0.0f && now - m_phaseStart < double(settings.lightHoldSeconds))
    return false;
  m_progress += std::clamp(frameTime, 0.0f, LIGHT_MAX_FRAME);
  // Time beyond the 5 seconds is dropped, not carried into the next hold.
  if (m_progress > LIGHT_MORPH_SECONDS) {
    m_index = m_index + 1 < LIGHT_COLOR_COUNT ? m_index + 1 : 0;
    m_phaseStart = now;
    m_progress = 0.0f;
  }
  return true;
}

void CLightSystem::Rebuild(bool restart, const AppSettings& settings)
{
  if (restart) {
    m_index = 0;
    m_phaseStart = 0.0;
    m_progress = 0.0f;
  }
  // Comes after the restart, so a locked colour wins over the reset to colour 0.
  if (settings.lightLock) {
    m_index = settings.lockedColorIndex < LIGHT_COLOR_COUNT ? settings.lockedColorIndex : 0;
    m_progress = std::clamp(settings.lightMorphProgress, 0.0f, LIGHT_MORPH_SECONDS);
    // A NaN from a settings file would stick; clamp does not catch it.
    if (!(m_progress == m_progress))
      m_progress = 0.0f;
  }
}

void CLightSystem::SetLock(bool on, AppSettings& settings, double now)
{
  if (on) {
    settings.lockedColorIndex = uint8_t(m_index);
    settings.lightMorphProgress = m_progress;
    return;
  }
  // The new hold counts only if the stored progress is 0; otherwise the next Step carries on the
  // morph.
  m_phaseStart = now;
  m_index = settings.lockedColorIndex < LIGHT_COLOR_COUNT ? settings.lockedColorIndex : 0;
  m_progress = settings.lightMorphProgress;
  // Negating the range test also turns a NaN into 0.
  if (!(m_progress >= 0.0f && m_progress <= LIGHT_MORPH_SECONDS))
    m_progress = 0.0f;
  settings.lockedColorIndex = 0;
  settings.lightMorphProgress = 0.0f;
}

SLightFrame CLightSystem::Colours(const AppSettings& settings) const
{
  // 0.2 is 1 / LIGHT_MORPH_SECONDS and must change with it: progress 2.5 gives t = 0.5.
  const float t = m_progress * 0.2f;
  const int i = m_index;
  const int j = i + 1 < LIGHT_COLOR_COUNT ? i + 1 : 0;
  SLightFrame f;
  f.light = LerpColour(ColourFromWindows(settings.foregroundColors[i]), ColourFromWindows(settings.foregroundColors[j]), t);
  f.ambient = AmbientLevel(f.light, settings.realTimeNormals != 0);
  f.top = ColourToArgb(LerpColour(ColourFromWindows(settings.backgroundColors[i][0]),
                                  ColourFromWindows(settings.backgroundColors[j][0]), t));
  f.bottom = ColourToArgb(LerpColour(ColourFromWindows(settings.backgroundColors[i][1]),
                                     ColourFromWindows(settings.backgroundColors[j][1]), t));
  return f;
}
