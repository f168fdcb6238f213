#include "app/StartupSteps_win.h"

CWin32StartupSteps::CWin32StartupSteps(HINSTANCE instance)
    : m_instance(instance), m_app(Settings(), Window())
{
  m_app.SetFishCatalogue(&Catalogue());
}

void CWin32StartupSteps::LocateProgram(StartupState& state)
{
  CAppStartupSteps::LocateProgram(state);
  m_app.SetProgramFolder(state.programFolder);
  m_app.SetMusicListFile(state.musicListFile);
}

void CWin32StartupSteps::ReadMusicList()
{
  m_app.ReadMusicList();
}

bool CWin32StartupSteps::ReadSettingsFile(const std::string& path)
{
  // Called only when the command line names a settings file, whether or not it can be read.
  m_app.SetStartedWithSettingsFile(true);
  return CAppStartupSteps::ReadSettingsFile(path);
}

bool CWin32StartupSteps::CreateModeWindow(const ParsedCommandLine&)
{
  // The application parses the same command line again (its slot of the framework), with the same
  // settings-file override the start-up applied.
  m_app.SetDevicePreferences(static_cast<uint32_t>(Adapter()), UseMaxBitsDepth());
  return GfxSucceeded(m_app.CreateWindowAndDevice(m_instance));
}

void CWin32StartupSteps::PreparePasswordCheck()
{
  m_app.PreparePasswordCheck();
}

void CWin32StartupSteps::RunMessageLoop()
{
  m_app.RunLoop();
}

void CWin32StartupSteps::RunSettingsDialog()
{
  m_app.RunSettings();
}

void CWin32StartupSteps::RunPasswordChange(uint64_t ownerWindow)
{
  m_app.RunPasswordChange(reinterpret_cast<HWND>(static_cast<uintptr_t>(ownerWindow)));
}

::ScreenSize CWin32StartupSteps::ScreenSize()
{
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
