#pragma once
// Each page control's enabled state from the record (the pages re-apply them on every change and refresh).
// The desktop-resolution box's own enabled state is the device list's DesktopModeUsable().
#include "settings/AppSettings.h"

bool DurationSlidersEnabled(const AppSettings& s);  // not locked
bool LocationSliderEnabled(const AppSettings& s);   // curtain off
bool VolumeSliderEnabled(const AppSettings& s);     // not muted
bool ModeListEnabled(const AppSettings& s);         // desktop resolution off
