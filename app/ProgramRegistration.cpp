/*
 * Works out where the program lives and ties the settings file type to that place. The registry
 * folder, or the current one as fallback, becomes the current directory and the base of the
 * program path, and that path then goes into the registered values.
 */
#include "app/ProgramRegistration.h"

#include "app/ProgramFolder.h"
#include "package/Path.h"
#include "platform/FileSystem.h"

std::string ProgramFolderFromRegistry(const std::string& currentFolder)
{
  CRegistryKey key;
  if (!key.OpenForReading(RegistryRoot::LocalMachine, AppPathsProgramKey().c_str()))
    return currentFolder;
  char programPath[kPathBufferChars];
  key.ReadString(nullptr, programPath, sizeof(programPath), "");
  if (programPath[0] == '\0')
    return currentFolder;
  return FolderPart(programPath);
}

bool RegisterSettingsFileType(const std::string& programFile)
{
  bool complete = true;
  for (const FileTypeValue& entry : SettingsFileTypeValues(programFile)) {
    CRegistryKey key;
    // A failed entry only clears the flag; the loop still tries the remaining ones.
    if (!key.CreateOrOpen(RegistryRoot::ClassesRoot, entry.key.c_str()) ||
        !key.WriteString(nullptr, entry.value.c_str()))
      complete = false;
  }
  return complete;
}

ProgramLocation LocateAndRegisterProgram()
{
  ProgramLocation location;
  location.folder = WithTrailingBackslash(ProgramFolderFromRegistry(CurrentFolder()));
  SetCurrentFolder(location.folder);
  location.file = ProgramFileIn(location.folder);
  RegisterSettingsFileType(location.file);
  return location;
}
