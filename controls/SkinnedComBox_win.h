#pragma once
// A combo box with a tool-tip that starts out as "ComBox".
#include "controls/SkinnedControl_win.h"

class MFCVRComBox : public CSkinnedControl {
public:
  MFCVRComBox() = default;
  ~MFCVRComBox() override;
  bool Attach(HWND dialog, int id);
};
