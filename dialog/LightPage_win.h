#pragma once
// LumaSetupPage_Light ("Light"): the light lock, the six foreground and six background colour pairs
// (each a colour button that opens the system colour dialog) and the colour hold time as minutes and
// seconds sliders.
#include "dialog/SetupPage_win.h"

class LumaSetupPage_Light final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Light(ISetupHost& host);
  void Refresh() override;

 private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  void OnSliderChanged(int id, int value) override;
  int SliderStoredValue(int id) const override;
  std::string SliderToolTip(int id) const override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
  void ChooseColour(int id);
  void EnableDuration();
};
