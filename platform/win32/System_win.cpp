#include "platform/System.h"

#include <windows.h>

#include <vector>

bool StartDetachedProcess(const std::string& programPath, const std::string& commandLine)
{
  // CreateProcess may write into the command line buffer.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(programPath.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP | IDLE_PRIORITY_CLASS, nullptr, nullptr, &startup,
                      &process))
    return false;
  // Some systems (Wine among them) ignore the priority flag of CreateProcess; setting the class
  // afterwards works everywhere.
  SetPriorityClass(process.hProcess, IDLE_PRIORITY_CLASS);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void SetIdlePriority()
{
  SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
}

bool SetScreenSaverRunning(bool running)
{
  BOOL previous = FALSE;
  return SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0) != FALSE;
}
