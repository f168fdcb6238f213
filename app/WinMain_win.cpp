// Process entry of Lumareef.scr: the start-up sequence, then the run step of the chosen mode.
#include "app/Startup.h"
#include "app/StartupSteps_win.h"
#include "platform/WindowQuery.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
  CWin32StartupSteps steps(instance);
  StartupState state;
  if (!RunStartup(steps, SystemWindowQuery(), GetCommandLineA(), state))
    return 0;
  return RunModeStep(steps, state);
}
