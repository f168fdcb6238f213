#pragma once
// A push button or check box with a tool-tip that starts out as the button's text.
#include "controls/SkinnedControl_win.h"

class MFCVRButton : public CSkinnedControl {
public:
  MFCVRButton() = default;
  ~MFCVRButton() override;
  virtual bool Attach(HWND dialog, int id);
};
