#include "app/StartupSteps_win.h"

#include "app/AquariumWindow_win.h"
#include "platform/System.h"

namespace {

// The final clean-up of a run: for now only the screen-saver notice is withdrawn.
void Shutdown()
{
  SetScreenSaverRunning(false);
}

} // namespace

bool CWin32StartupSteps::CreateModeWindow(const ParsedCommandLine& run)
{
  return CreateAquariumWindow(m_instance, run, Shutdown) != nullptr;
}

void CWin32StartupSteps::RunMessageLoop()
{
  RunAquariumMessageLoop();
}

void CWin32StartupSteps::RunSettingsDialog()
{
  // The settings dialog is not part of the program yet: closing it at once still runs the clean-up
  // that its close would run.
  Shutdown();
}

void CWin32StartupSteps::RunPasswordChange(uint64_t)
{
  // The system's password change ("MPR.DLL") is not wired up yet.
}

::ScreenSize CWin32StartupSteps::ScreenSize()
{
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
