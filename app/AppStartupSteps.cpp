#include "app/AppStartupSteps.h"

#include "app/ProgramRegistration.h"
#include "package/Path.h"
#include "platform/System.h"
#include "settings/SettingsFile.h"

void CAppStartupSteps::LocateProgram(StartupState& state)
{
  ProgramLocation location = LocateAndRegisterProgram();
  state.programFolder = location.folder;
  state.programFile = location.file;
  state.musicListFile = location.folder;
  AppendPath(state.musicListFile, MUSIC_LIST_FILE);
  state.randomFishFile = location.folder;
  AppendPath(state.randomFishFile, RANDOM_FISH_FILE);
  m_programFolder = location.folder;
}

bool CAppStartupSteps::ReadSettingsFile(const std::string& path)
{
  // The registry settings are loaded only after this step, so the record starts from the defaults:
  // a file from an older version with a shorter record then leaves the newer fields at their
  // defaults rather than at whatever the record held.
  ResetSettings(m_settings);
  return ::ReadSettingsFile(path, m_settings, m_programFolder) != 0;
}

void CAppStartupSteps::SaveSettings()
{
  ::SaveSettings(m_settings, m_window);
}

void CAppStartupSteps::LoadSettings()
{
  ResetSettings(m_settings);
  ::LoadSettings(m_settings, m_window, ScreenSize());
  m_adapter = m_settings.adapter;
  m_useMaxBitsDepth = m_settings.useMaxBitsDepth != 0;
}

void CAppStartupSteps::SetIdlePriority()
{
  ::SetIdlePriority();
}

void CAppStartupSteps::SetScreenSaverRunning(bool running)
{
  ::SetScreenSaverRunning(running);
}
