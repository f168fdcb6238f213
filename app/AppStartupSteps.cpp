#include "app/AppStartupSteps.h"

#include "app/ProgramRegistration.h"
#include "platform/System.h"

void CAppStartupSteps::LocateProgram(StartupState& state)
{
  ProgramLocation location = LocateAndRegisterProgram();
  state.programFolder = location.folder;
  state.programFile = location.file;
}

bool CAppStartupSteps::ReadSettingsFile(const std::string&)
{
  // Reading settings files arrives with the settings-file module; until then nothing is read and
  // the registry keeps its settings.
  return false;
}

void CAppStartupSteps::SaveSettings()
{
}

void CAppStartupSteps::LoadSettings()
{
  int width = 0;
  int height = 0;
  ScreenSize(width, height);
}

void CAppStartupSteps::SetIdlePriority()
{
  ::SetIdlePriority();
}

void CAppStartupSteps::SetScreenSaverRunning(bool running)
{
  ::SetScreenSaverRunning(running);
}
