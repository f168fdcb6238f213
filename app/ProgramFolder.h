#pragma once
// Where the program lives, and the ".lr" settings-file type that opens with it.
#include <string>
#include <vector>

constexpr const char* kProgramFileName = "Lumareef.scr";
// Under HKEY_LOCAL_MACHINE; the key "Lumareef.scr" below it holds the installed program's full path
// as its default value and the program folder as "Path".
constexpr const char* kAppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr int kProgramIconId = 101;

// `folder` followed by "Lumareef.scr"; `folder` alone when the name does not fit a path buffer.
std::string ProgramFileIn(const std::string& folder);

// Adds the final "\" when the folder ends in neither "\" nor "/" (skipped, like every append, when
// it would not fit).
std::string WithTrailingBackslash(const std::string& folder);

// The App Paths key of the program: kAppPathsKey and "Lumareef.scr" joined with "%s\%s".
std::string AppPathsProgramKey();

// One string value under HKEY_CLASSES_ROOT: the default value ("") of `key`.
struct FileTypeValue {
  std::string key;
  std::string value;
};

// ".lr" -> "LumareefFile" -> "Lumareef File", its icon ("%s,-%d" with icon 101) and its open command
// (the program path and "%L", each in quotes), for the given program file path.
std::vector<FileTypeValue> SettingsFileTypeValues(const std::string& programFile);
