// LumareefDemo: opens the aquarium's settings dialog from a shortcut. It raises a settings dialog it
// started before, asks a running aquarium to close, and starts the screen saver in the Windows folder
// in Config mode. It has no window and ignores its command line.
#include "app/InstanceSearch.h"
#include "platform/System.h"
#include "platform/WindowQuery.h"
#include "tools/LauncherPath.h"

#include <windows.h>

#include <cstdio>

namespace {

std::string WindowsDirectory()
{
  char folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(folder, sizeof(folder));
  if (length == 0 || length >= sizeof(folder))
    return std::string();
  return folder;
}

int Run()
{
  CWindowQuery& windows = SystemWindowQuery();
  if (FindAppWindow(windows, nullptr, kDemoSettingsTitle, true) != 0)
    return 0;

  WindowId running = FindAppWindow(windows, kAquariumClass, kDemoAquariumTitle);
  if (running == 0)
    running = FindAppWindow(windows, nullptr, kDesktopTitle);
  if (running != 0)
    windows.SendAndWait(running, kCloseRequestMessage, kCloseRequestTimeoutMs);

  const std::string program = LauncherProgramPath(WindowsDirectory());
  if (FILE* file = std::fopen(program.c_str(), "rb"))
    std::fclose(file);
  else
    MessageBoxA(nullptr, kMissingScreenSaverText, kMissingScreenSaverCaption, MB_OK | MB_ICONWARNING);
  // Still attempted: the box only tells the user why nothing may open.
  StartDetachedProcess(program, kLauncherArguments);
  return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
  return Run();
}
