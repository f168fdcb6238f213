#include "app/ProgramFolder.h"

#include "package/Path.h"

#include <cstdio>

std::string ProgramFileIn(const std::string& folder)
{
  std::string file = folder;
  AppendPath(file, kProgramFileName);
  return file;
}

std::string WithTrailingBackslash(const std::string& folder)
{
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
    return folder;
  std::string withBackslash = folder;
  AppendPath(withBackslash, "\\");
  return withBackslash;
}

std::string AppPathsProgramKey()
{
  char key[kPathBufferChars];
  std::snprintf(key, sizeof(key), "%s\\%s", kAppPathsKey, kProgramFileName);
  return key;
}

std::vector<FileTypeValue> SettingsFileTypeValues(const std::string& programFile)
{
  // The program path comes from the registry or the current directory and fits a path buffer, so
  // these texts fit in twice that.
  char icon[2 * kPathBufferChars];
  std::snprintf(icon, sizeof(icon), "%s,-%d", programFile.c_str(), kProgramIconId);
  char command[2 * kPathBufferChars];
  // Both paths quoted: an unquoted program path with a space in it ("C:\Program Files\...") would
  // make the shell run the wrong file, and an unquoted settings path would be split.
  std::snprintf(command, sizeof(command), "\"%s\" \"%%L\"", programFile.c_str());
  return {
      {".lr", "LumareefFile"},
      {"LumareefFile", "Lumareef File"},
      {"LumareefFile\\DefaultIcon", icon},
      {"LumareefFile\\shell\\open\\command", command},
  };
}
