#pragma once
// LumaSetupPage_Music ("Music"): the music list and its buttons come with the music page's work;
// until then the page is shown empty.
#include "dialog/SetupPage_win.h"

class LumaSetupPage_Music final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Music(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Music, 110) {}

 private:
  void OnInit() override {}
  bool OnCommand(int, int) override { return false; }
  void OnSliderChanged(int, int) override {}
  int SliderStoredValue(int) const override { return 0; }
  std::string SliderToolTip(int) const override { return {}; }
};
