#pragma once
// The settings launcher (LumareefDemo): where it finds the screen saver and what it tells the user.
#include <string>

// Titles the launcher looks for. A settings dialog started by the launcher may carry its own title;
// only "Lumareef Desktop" is shared with the program's own start-up search.
constexpr const char* kDemoSettingsTitle = "Lumareef Demo Settings";
constexpr const char* kDemoAquariumTitle = "Lumareef Demo";

constexpr const char* kLauncherArguments = " -c Launch";
constexpr const char* kMissingScreenSaverText = "Can't find Lumareef.scr in window directory !\n";
constexpr const char* kMissingScreenSaverCaption = "Launch Lumareef setting dialog";

// The Windows directory, a "\" and "Lumareef.scr"; each append is skipped when it would not fit a path
// buffer.
std::string LauncherProgramPath(const std::string& windowsDirectory);
