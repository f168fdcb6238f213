#pragma once
// Process-wide system services: starting other programs, priorities and the screen-saver notice.
#include <string>

// Starts `programPath` with exactly `commandLine` as its command line (for example " -c Launch"; the
// leading blank stands for the program name, which the started program skips) as a new process group
// in the idle priority class, and does not wait for it. False when the process could not be started.
bool StartDetachedProcess(const std::string& programPath, const std::string& commandLine);

// Puts this process into the lowest (idle) priority class and the calling thread to idle priority.
void SetIdlePriority();

// Tells the system that a screen saver runs (or no longer runs), which keeps system key combinations
// from switching away on the Windows 95 family. False where the system has no such notice.
bool SetScreenSaverRunning(bool running);
