#pragma once
// LumaSetupPage_Control ("Control"): five switches, the battery frame rate and the button that opens
// the key table.
#include "dialog/SetupPage_win.h"

class LumaSetupPage_Control final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Control(ISetupHost& host);
  void Refresh() override;

 private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  void OnPainted() override;
  void OnSliderChanged(int id, int value) override;
  int SliderStoredValue(int id) const override;
  std::string SliderToolTip(int id) const override;

  MFCVRButtonRound m_keyTable;
};
