/*
 * Holds the tank entries and the current choice behind the page's list, next to the overrides that
 * receive its commands and slider moves.
 */
#pragma once
// LumaSetupPage_Tank ("Aquarium"): the tank list and the bubbles and their sound.
#include <vector>

#include "dialog/SetupPage_win.h"
#include "dialog/TankList.h"

class LumaSetupPage_Tank final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Tank(ISetupHost& host);
  void Refresh() override;

 private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  void OnSliderChanged(int id, int value) override;
  int SliderStoredValue(int id) const override;
  std::string SliderToolTip(int id) const override;
  void FillTankList();
  void SelectStoredTank();
  void EnableControls();

  std::vector<STankEntry> m_tanks;
  // Index into m_tanks and also the list row; -1 until a tank is looked up.
  int m_selectedTank = -1;
  MFCVRComBox m_tankBox;
  MFCVRStatic m_volumeIcon;
  HICON m_muteIcon = nullptr;
};
