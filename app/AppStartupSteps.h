#pragma once
// The start-up steps that are the same on every system: program folder and file type, settings, the
// hooks of the subsystems that load persistent state, priorities and the screen-saver notice. The
// window, the message loop, the settings dialog and the password change come from a system subclass.
#include "app/Startup.h"

class CAppStartupSteps : public CStartupSteps {
public:
  void LocateProgram(StartupState& state) override;
  bool ReadSettingsFile(const std::string& path) override;
  void SaveSettings() override;
  void LoadSettings() override;
  void SetIdlePriority() override;
  void SetScreenSaverRunning(bool running) override;

  // Later subsystems; each stays empty until its module lands.
  void EnumerateFishPackages() override {} // fish catalogue: the installed "Fish%04d.vmf" packages
  void LoadRandomFish() override {}        // random-fish selection from "RandomFish"
  void ReadMusicList() override {}         // track list "Musics.txt"
  void PreparePasswordCheck() override {}  // screen-saver password (Windows 95 family only)
  void FreeFishCatalogue() override {}

protected:
  // The screen size that "Window pos" is checked against.
  virtual void ScreenSize(int& width, int& height) = 0;
};
