#pragma once
// LumaSetupPage_Help ("About"): the credits come with the about page's work; until then the page is
// shown empty.
#include "dialog/SetupPage_win.h"

class LumaSetupPage_Help final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Help(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Help, 107) {}

 private:
  void OnInit() override {}
  bool OnCommand(int, int) override { return false; }
  void OnSliderChanged(int, int) override {}
  int SliderStoredValue(int) const override { return 0; }
  std::string SliderToolTip(int) const override { return {}; }
};
