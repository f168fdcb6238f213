#include "app/Startup.h"

#include "app/InstanceSearch.h"

bool ModeHasWindow(RunMode mode)
{
  return mode == Preview || mode == ScreenSaver || mode == Windowed || mode == Desktop;
}

bool RunStartup(CStartupSteps& steps, CWindowQuery& windows, const char* commandLine,
                StartupState& state)
{
  state.firstParse = ParseCommandLine(commandLine);
  state.screenSaver = state.firstParse.mode == ScreenSaver;

  // Hand-over to a copy that already runs. Not atomic: two copies started together may both miss.
  if (WindowId running = FindRunningInstance(windows)) {
    if (state.firstParse.mode == ScreenSaver)
      return false; // a screen saver never replaces a running aquarium
    if (state.firstParse.mode == Preview) {
      windows.Activate(running);
      return false;
    }
    // The aquarium closes itself, the settings dialog saves and closes; both before we go on. A copy
    // that does not answer in time is left alone and this one starts as if it were not there.
    windows.SendAndWait(running, kCloseRequestMessage, kCloseRequestTimeoutMs);
  }

  steps.LocateProgram(state);

  const std::string settingsFile = SettingsFileArgument(commandLine);
  if (!settingsFile.empty()) {
    state.startedWithSettingsFile = true;
    if (steps.ReadSettingsFile(settingsFile))
      steps.SaveSettings();
  }

  steps.EnumerateFishPackages();
  steps.LoadSettings();
  steps.LoadRandomFish();
  steps.ReadMusicList();

  steps.SetIdlePriority();
  state.run = ParseCommandLineForWindow(commandLine, state.startedWithSettingsFile);
  if (ModeHasWindow(state.run.mode) && !steps.CreateModeWindow(state.run))
    return false;
  return true;
}

int RunModeStep(CStartupSteps& steps, const StartupState& state)
{
  // In every mode; the final clean-up withdraws it (window destruction, dialog close), and the
  // password change withdraws it when it returns.
  steps.SetScreenSaverRunning(true);
  switch (state.run.mode) {
  case Config:
    steps.RunSettingsDialog();
    break;
  case ChangePassword:
    steps.RunPasswordChange(state.run.switchNumber);
    steps.SetScreenSaverRunning(false);
    break;
  case ScreenSaver:
    steps.PreparePasswordCheck();
    steps.RunMessageLoop();
    break;
  case Preview:
  case Windowed:
  case Desktop:
    steps.RunMessageLoop();
    break;
  }
  steps.FreeFishCatalogue();
  return 0;
}
