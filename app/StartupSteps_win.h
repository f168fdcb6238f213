#pragma once
// The Windows side of the start-up steps: the aquarium window and its message loop, the screen size.
#include "app/AppStartupSteps.h"

#include <windows.h>

class CWin32StartupSteps final : public CAppStartupSteps {
public:
  explicit CWin32StartupSteps(HINSTANCE instance) : m_instance(instance) {}

  bool CreateModeWindow(const ParsedCommandLine& run) override;
  void RunMessageLoop() override;
  void RunSettingsDialog() override;
  void RunPasswordChange(uint64_t ownerWindow) override;

protected:
  ::ScreenSize ScreenSize() override;

private:
  HINSTANCE m_instance;
};
