#pragma once
// LumaSetupPage_Music ("Music"): the music list and its buttons come with the music page's work;
// until then the page is shown empty.
#include "dialog/SetupPage_win.h"

class LumaSetupPage_Music final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Music(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Music, 110) {}
};
