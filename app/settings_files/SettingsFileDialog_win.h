#pragma once
// One common file dialog for settings files ("*.lr"), set up the same way for saving and loading:
// filter "Setting Files(*.lr)", default extension "lr", opening in the settings folder, owned by the
// aquarium window, long names, a 260-character name buffer, no network button, the read-only box
// hidden, and an existing folder required (loading also requires an existing file). The options are
// filled in by the constructor so that they can be checked without showing anything.
#include "package/Path.h"

#include <windows.h>
#include <commdlg.h>

#include <string>

enum class SettingsFileDialogKind { Save, Load };

constexpr char kSaveSettingsTitle[] = "Save Lumareef Settings";
constexpr char kLoadSettingsTitle[] = "Load Lumareef Settings";
constexpr char kSettingsFileExtension[] = "lr";
// The dialog's filter: pairs of description and pattern, each NUL-terminated, the list ended by an
// empty string (so sizeof counts the final two NULs).
constexpr char kSettingsFileFilter[] = "Setting Files(*.lr)\0*.lr\0";

class CSettingsFileDialog {
public:
  // `initialFolder` is copied; an empty one lets the dialog choose (the current directory).
  CSettingsFileDialog(SettingsFileDialogKind kind, HWND owner, const std::string& initialFolder);
  CSettingsFileDialog(const CSettingsFileDialog&) = delete;
  CSettingsFileDialog& operator=(const CSettingsFileDialog&) = delete;

  // The structure handed to the dialog; it points into this object.
  const OPENFILENAMEA& Options() const { return m_options; }

  // Shows the modal dialog. True when the user chose a file (then Path() is its full path); false when
  // cancelled or when the dialog failed (a name longer than the buffer, for instance). Common dialogs
  // change the current directory: the caller sets it back.
  bool Show();
  std::string Path() const { return std::string(m_file); }

private:
  SettingsFileDialogKind m_kind;
  std::string m_initialFolder;
  char m_file[kPathBufferChars] = {};
  OPENFILENAMEA m_options = {};
};

// The question shown before an existing file is replaced: "Overwrite the exist file\n%s ?".
std::string OverwriteQuestion(const std::string& path);

// The folder of a chosen file, with its final "\": where the next dialog opens.
std::string SettingsFolderOf(const std::string& chosenPath);
