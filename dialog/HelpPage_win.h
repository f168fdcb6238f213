#pragma once
// LumaSetupPage_Help ("About"): the credits come with the about page's work; until then the page is
// shown empty.
#include "dialog/SetupPage_win.h"

class LumaSetupPage_Help final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Help(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Help, 107) {}
};
