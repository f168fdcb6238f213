#pragma once
// LumaSetupPage_Hardware ("Display"): the 3D adapter, the full-screen mode and the two depth and
// resolution switches, and which monitors the screen saver covers.
#include <functional>
#include <vector>

#include "dialog/ModeList.h"
#include "dialog/SetupPage_win.h"

class LumaSetupPage_Hardware final : public LumaSetupPage {
 public:
  // `restart` closes the settings dialog with saving and starts it again (another adapter).
  LumaSetupPage_Hardware(ISetupHost& host, std::function<void()> restart);
  void Refresh() override;

 private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  void FillAdapters();
  void FillModes();
  void HandleDesktopBox();

  std::function<void()> m_restart;
  std::vector<SModeEntry> m_modes;
  int m_adapterIndex = -1;
  MFCVRComBox m_adapterBox, m_modeBox;
};
