#pragma once
// Starting a new copy of the program in another mode; the running copy ends afterwards.
#include <string>

constexpr char kRelaunchAquarium = 'r'; // Windowed aquarium
constexpr char kRelaunchSettings = 'c'; // settings dialog

// " -%c %s" with the mode letter and "Launch". The leading blank stands for the program name.
std::string RelaunchCommandLine(char modeLetter);

// "Lumareef.scr" in the current directory when it exists there, else in the Windows directory.
std::string RelaunchProgramPath(const std::string& currentFolder, const std::string& windowsFolder);

// Starts the new copy (new process group, idle priority, not waited for). A failure is not reported
// to the user; the caller ends either way. Returns whether the process started.
bool Relaunch(char modeLetter);
