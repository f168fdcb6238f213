/*
 * Starts another copy of the program from a path and a command line built here, preferring the
 * copy in the current directory.
 */
#include "app/Relaunch.h"

#include "app/ProgramFolder.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

#include <cstdio>

std::string RelaunchCommandLine(char modeLetter)
{
  // Mode letter 'r' gives " -r Launch", 10 characters plus the terminator.
  char line[32];
  std::snprintf(line, sizeof(line), " -%c %s", modeLetter, "Launch");
  return line;
}

std::string RelaunchProgramPath(const std::string& currentFolder, const std::string& windowsFolder)
{
  std::string local = ProgramFileIn(currentFolder);
  if (FileExists(local))
    return local;
  // Returned without checking that the file exists.
  return ProgramFileIn(windowsFolder);
}

bool Relaunch(char modeLetter)
{
  std::string program = RelaunchProgramPath(CurrentFolder(), WindowsFolder());
  return StartDetachedProcess(program, RelaunchCommandLine(modeLetter));
}
