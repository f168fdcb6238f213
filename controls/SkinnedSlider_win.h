#pragma once
// A track bar with a tool-tip that starts out as "Slider"; the dialogs put the position in it.
#include "controls/SkinnedControl_win.h"

class MFCVRSlider : public CSkinnedControl {
public:
  MFCVRSlider() = default;
  ~MFCVRSlider() override;
  bool Attach(HWND dialog, int id);
};
