#include "app/settings_files/SettingsFileDialogs_win.h"

#include "app/settings_files/SettingsFileDialog_win.h"
#include "platform/FileSystem.h"
#include "settings/SettingsFile.h"

namespace {

// Shows the dialog and does what every caller must do after one: the current directory goes back to
// the program folder (the dialog moved it), and a chosen file's folder becomes the settings folder.
bool ChooseSettingsFile(SettingsFileDialogKind kind, HWND owner, const std::string& programFolder,
                        std::string& settingsFolder, std::string* path)
{
  CSettingsFileDialog dialog(kind, owner, settingsFolder);
  const bool chosen = dialog.Show();
  if (!programFolder.empty())
    SetCurrentFolder(programFolder);
  if (!chosen)
    return false;
  *path = dialog.Path();
  settingsFolder = SettingsFolderOf(*path);
  return true;
}

void GiveBackFocus(HWND owner)
{
  if (!owner || !IsWindow(owner))
    return;
  SetActiveWindow(owner);
  SetFocus(owner);
}

}  // namespace

bool SaveSettingsFileWithDialog(HWND owner, const std::string& programFolder, std::string& settingsFolder,
                                AppSettings& settings)
{
  std::string path;
  if (!ChooseSettingsFile(SettingsFileDialogKind::Save, owner, programFolder, settingsFolder, &path))
    return false;
  // The dialog does not ask itself (no OFN_OVERWRITEPROMPT): this question is the only one.
  if (FileExists(path)) {
    const std::string question = OverwriteQuestion(path);
    if (MessageBoxA(owner, question.c_str(), kSaveSettingsTitle, MB_YESNO | MB_ICONWARNING) != IDYES)
      return false;
  }
  const bool written = WriteSettingsFile(path, settings, programFolder) != 0;
  GiveBackFocus(owner);
  return written;
}

bool LoadSettingsFileWithDialog(HWND owner, const std::string& programFolder, std::string& settingsFolder,
                                AppSettings& settings)
{
  std::string path;
  if (!ChooseSettingsFile(SettingsFileDialogKind::Load, owner, programFolder, settingsFolder, &path))
    return false;
  const AppSettings kept = settings;
  const bool read = ReadSettingsFile(path, settings, programFolder) != 0;
  if (!read)
    settings = kept;
  GiveBackFocus(owner);
  return read;
}
