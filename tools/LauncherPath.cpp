/*
 * Builds the launch path on a local copy, leaving the caller's directory string unchanged.
 */
#include "tools/LauncherPath.h"

#include "app/ProgramFolder.h"
#include "package/Path.h"

std::string LauncherProgramPath(const std::string& windowsDirectory)
{
  std::string path = windowsDirectory;
  AppendPath(path, "\\");
  AppendPath(path, kProgramFileName);
  return path;
}
