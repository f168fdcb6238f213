/*
 * Reads one settings field per control: the control is enabled while that field is zero and
 * disabled by any other value.
 */
#include "dialog/EnableRules.h"

bool DurationSlidersEnabled(const AppSettings& s)
{
  return s.lightLock == 0;
}

bool LocationSliderEnabled(const AppSettings& s)
{
  return s.bubbleCurtain == 0;
}

bool VolumeSliderEnabled(const AppSettings& s)
{
  return s.bubbleSoundMuted == 0;
}

bool ModeListEnabled(const AppSettings& s)
{
  return s.useDesktopResolution == 0;
}
