#pragma once
// A static control with a tool-tip that starts out as the control's text.
#include "controls/SkinnedControl_win.h"

class MFCVRStatic : public CSkinnedControl {
public:
  MFCVRStatic() = default;
  ~MFCVRStatic() override;
  virtual bool Attach(HWND dialog, int id);
};
