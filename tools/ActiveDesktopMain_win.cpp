// LR_ActiveDesktop: switches the desktop aquarium on or off. It has no window and ignores its command
// line (the settings dialog passes " Launch").
#include "app/InstanceSearch.h"
#include "app/ProgramFolder.h"
#include "platform/System.h"
#include "platform/WindowQuery.h"
#include "settings/RegistryKey.h"
#include "tools/ActiveDesktopItems_win.h"
#include "tools/DesktopSwitch.h"
#include "tools/RegistryEntries.h"

#include <windows.h>

namespace {

constexpr const char* kNoActiveDesktopText = "Can't create ActiveDesktop interface !\n";
constexpr const char* kNoActiveDesktopCaption = "Lumareef";
constexpr uint32_t kCloseMessage = WM_CLOSE;

// The installed program's full path from App Paths; false when the key or its value is missing.
bool ReadInstalledProgram(std::string* programPath)
{
  CRegistryKey key;
  if (!key.OpenForReading(RegistryRoot::LocalMachine, AppPathsProgramKey().c_str()))
    return false;
  char path[260];
  uint32_t type = 0;
  uint32_t size = sizeof(path);
  if (!key.ReadValue(nullptr, &type, path, &size) || type != REGISTRY_STRING || size == 0)
    return false;
  path[size < sizeof(path) ? size : sizeof(path) - 1] = '\0';
  *programPath = path;
  return !programPath->empty();
}

int Run()
{
  CWindowQuery& windows = SystemWindowQuery();
  CShellDesktopConnector connector;

  // The desktop aquarium runs: switch its item off, which ends it. Without an Active Desktop the
  // window stays, and the run goes on as if it had found the aquarium in a window.
  if (FindAppWindow(windows, nullptr, kDesktopTitle, true) != 0) {
    if (std::unique_ptr<CDesktopItems> desktop = connector.Connect()) {
      SwitchOffDesktopAquarium(*desktop);
      return 0;
    }
  } else {
    // The aquarium in a window, or the settings dialog (closed without saving), gives way to the
    // desktop aquarium. Bounded like every close request, so a hung copy cannot hang the tool.
    WindowId running = FindAppWindow(windows, kAquariumClass, kAquariumTitle);
    if (running == 0)
      running = FindAppWindow(windows, nullptr, kSettingsTitle);
    if (running != 0)
      windows.SendAndWait(running, kCloseMessage, kCloseRequestTimeoutMs);
  }

  std::string programPath;
  if (!ReadInstalledProgram(&programPath))
    return 0;

  std::unique_ptr<CDesktopItems> desktop = connector.Connect();
  if (desktop == nullptr) {
    MessageBoxA(nullptr, kNoActiveDesktopText, kNoActiveDesktopCaption, MB_OK);
    return 0;
  }
  SDesktopSetup setup;
  setup.controlPath = ControlPathIn(ProgramFolderOf(programPath));
  setup.screenWidth = static_cast<uint32_t>(GetSystemMetrics(SM_CXSCREEN));
  setup.screenHeight = static_cast<uint32_t>(GetSystemMetrics(SM_CYSCREEN));
  CSystemRegistryEntries registry;
  SwitchDesktopAquarium(std::move(desktop), connector, registry, setup);
  return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
  SetIdlePriority();
  const HRESULT com = CoInitialize(nullptr);
  const int exitCode = Run();
  if (SUCCEEDED(com))
    CoUninitialize();
  return exitCode;
}
