#pragma once
// The start-up steps that are the same on every system: program folder and file type, settings, the
// hooks of the subsystems that load persistent state, priorities and the screen-saver notice. The
// window, the message loop, the settings dialog and the password change come from a system subclass.
#include "app/Startup.h"
#include "scene/FishCatalogue.h"
#include "settings/AppSettings.h"
#include "settings/Settings.h"

#include <vector>

class CAppStartupSteps : public CStartupSteps {
public:
  void LocateProgram(StartupState& state) override;
  bool ReadSettingsFile(const std::string& path) override;
  void SaveSettings() override;
  void LoadSettings() override;
  // The fish catalogue: built from the installed "Fish%04d.vmf" packages once, before the settings,
  // flagged from "RandomFish" after them, kept for the whole run (a new device or tank reads only the
  // packages of its slots) and freed when the mode has run.
  void EnumerateFishPackages() override;
  void LoadRandomFish() override;
  void FreeFishCatalogue() override;
  void SetIdlePriority() override;
  void SetScreenSaverRunning(bool running) override;

  // Later subsystems; each stays empty until its module lands.
  void ReadMusicList() override {}         // track list "Musics.txt"
  void PreparePasswordCheck() override {}  // screen-saver password (Windows 95 family only)

  // The live settings record and the window state, filled by LoadSettings and changed in place.
  AppSettings& Settings() { return m_settings; }
  WindowState& Window() { return m_window; }
  std::vector<FishInfo>& Catalogue() { return m_catalogue; }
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
  std::vector<FishInfo> m_catalogue;
  int m_adapter = 0;
  bool m_useMaxBitsDepth = false;
};
