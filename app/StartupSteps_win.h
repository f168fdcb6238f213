#pragma once
// The Windows side of the start-up steps: the application object with its window and message loop,
// the settings dialog and password change it runs, and the screen size.
#include "app/AppStartupSteps.h"
#include "app/AquariumApp_win.h"

#include <windows.h>

class CWin32StartupSteps final : public CAppStartupSteps {
public:
  explicit CWin32StartupSteps(HINSTANCE instance);

  void LocateProgram(StartupState& state) override;
  bool ReadSettingsFile(const std::string& path) override;
  void ReadMusicList() override;
  bool CreateModeWindow(const ParsedCommandLine& run) override;
  void PreparePasswordCheck() override;
  void RunMessageLoop() override;
  void RunSettingsDialog() override;
  void RunPasswordChange(uint64_t ownerWindow) override;

protected:
  ::ScreenSize ScreenSize() override;

private:
  HINSTANCE m_instance;
  // The one application object, over the settings this object loads.
  CAquariumApp m_app;
};
