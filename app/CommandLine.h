#pragma once
// Reading the process command line into a run mode.
//
// Accepted forms: "/s", "/p HWND", "/a HWND", "/c" with or without ":HWND" or " HWND", "-d HWND",
// "-r Launch" and "-c Launch" (relaunch), or the program path followed by a settings file path.
#include "settings/RunMode.h"

#include <cstdint>
#include <string>

struct ParsedCommandLine {
  RunMode mode = Windowed;
  // The window handle that follows the switch (parent for Preview and Desktop, owner for
  // ChangePassword), 0 when absent. Digits beyond the range saturate instead of overflowing.
  uint64_t switchNumber = 0;
};

// The text after the program name: a quoted name ends at the next double quote, an unquoted one at
// the first space; the delimiter itself is stepped over.
const char* SkipProgramName(const char* commandLine);

// The first '/' or '-' after the program name selects the mode; none at all means Config.
ParsedCommandLine ParseCommandLine(const char* commandLine);

// Window creation uses the same parsing, except that a process started with a settings file always
// runs as an ordinary window.
ParsedCommandLine ParseCommandLineForWindow(const char* commandLine, bool startedWithSettingsFile);

// The settings file named on the command line, or an empty string. A line counts only when it holds
// ".lr" somewhere (case-sensitive); the path is the rest of the line after the program name, without
// surrounding blanks and quotes.
std::string SettingsFileArgument(const char* commandLine);
