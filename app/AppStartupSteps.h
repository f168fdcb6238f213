#pragma once
// The start-up steps that are the same on every system: program folder and file type, settings, the
// hooks of the subsystems that load persistent state, priorities and the screen-saver notice. The
// window, the message loop, the settings dialog and the password change come from a system subclass.
#include "app/Startup.h"
#include "settings/AppSettings.h"
#include "settings/Settings.h"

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

  // The live settings record and the window state, filled by LoadSettings and changed in place.
  AppSettings& Settings() { return m_settings; }
  WindowState& Window() { return m_window; }
  // The 3D adapter and depth preference taken from the settings when they were loaded.
  int Adapter() const { return m_adapter; }
  bool UseMaxBitsDepth() const { return m_useMaxBitsDepth; }

protected:
  // The screen size that "Window pos" is checked against.
  virtual ::ScreenSize ScreenSize() = 0;

private:
  std::string m_programFolder;
  AppSettings m_settings{};
  WindowState m_window;
  int m_adapter = 0;
  bool m_useMaxBitsDepth = false;
};
