#include "app/AppStartupSteps.h"

#include "app/ProgramRegistration.h"
#include "package/Path.h"
#include "scene/FishPackages.h"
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

void CAppStartupSteps::EnumerateFishPackages()
{
  m_catalogue = EnumerateFish(m_programFolder);
}

void CAppStartupSteps::LoadRandomFish()
{
  LoadRandomCandidates(m_programFolder, m_catalogue, m_settings);
}

void CAppStartupSteps::FreeFishCatalogue()
{
  // Nothing loads icons into these entries yet, so the entries are all there is to free.
  m_catalogue.clear();
  m_catalogue.shrink_to_fit();
}

void CAppStartupSteps::SetIdlePriority()
{
  ::SetIdlePriority();
}

void CAppStartupSteps::SetScreenSaverRunning(bool running)
{
  ::SetScreenSaverRunning(running);
}
