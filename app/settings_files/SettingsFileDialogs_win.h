#pragma once
// Saving and loading settings files from the running aquarium (keys F2 and F3). Both ask for a file in
// the settings folder (the folder of the last settings file chosen; the caller starts it at the
// program folder), set the current directory back to the program folder after the dialog, and give
// the owner window the activation and the focus again at the end. Rebuilding the scene after a load
// is the caller's work.
#include "settings/AppSettings.h"

#include <windows.h>

#include <string>

// Save dialog, then, when the chosen file exists, the question whether to overwrite it; then the file
// is written (WriteSettingsFile, which also sets record byte 187). True when a file was written; a
// cancelled dialog, a refused overwrite or a file that cannot be written give false without a message.
bool SaveSettingsFileWithDialog(HWND owner, const std::string& programFolder, std::string& settingsFolder,
                                AppSettings& settings);

// Open dialog, then the file is read into the record and the list files (ReadSettingsFile). True when
// the record was read; on false the record is as it was before (a file that cannot be read changes
// nothing).
bool LoadSettingsFileWithDialog(HWND owner, const std::string& programFolder, std::string& settingsFolder,
                                AppSettings& settings);
