/*
 * Wraps the common open and save dialogs around one options structure, filled once by the
 * constructor. The structure points into the object's own name buffer and folder string, so the
 * object must stay in place while it is in use. Show runs the dialog for its kind and leaves the
 * name in the buffer, where Path reads it.
 */
#include "app/settings_files/SettingsFileDialog_win.h"

#include <cstdio>

// 20 + 5 + 1 = 26 bytes: both strings with their NULs, then the literal's own NUL.
static_assert(sizeof kSettingsFileFilter == sizeof "Setting Files(*.lr)" + sizeof "*.lr" + 1,
              "the filter list ends with an empty string");

CSettingsFileDialog::CSettingsFileDialog(SettingsFileDialogKind kind, HWND owner,
                                         const std::string& initialFolder)
    : m_kind(kind), m_initialFolder(LimitPath(initialFolder))
{
  m_options.lStructSize = sizeof m_options;
  m_options.hwndOwner = owner;
  m_options.lpstrFilter = kSettingsFileFilter;
  m_options.nFilterIndex = 1;
  m_options.lpstrFile = m_file;
  m_options.nMaxFile = sizeof m_file;
  m_options.lpstrInitialDir = m_initialFolder.empty() ? nullptr : m_initialFolder.c_str();
  m_options.lpstrDefExt = kSettingsFileExtension;
  m_options.Flags = OFN_LONGNAMES | OFN_NONETWORKBUTTON | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (kind == SettingsFileDialogKind::Load) {
    m_options.lpstrTitle = kLoadSettingsTitle;
    m_options.Flags |= OFN_FILEMUSTEXIST;
  } else {
    m_options.lpstrTitle = kSaveSettingsTitle;
  }
}

bool CSettingsFileDialog::Show()
{
  // The dialog offers the buffer's text as the first name, so a repeated Show starts blank.
  m_file[0] = '\0';
  const BOOL chosen = m_kind == SettingsFileDialogKind::Load ? GetOpenFileNameA(&m_options)
                                                             : GetSaveFileNameA(&m_options);
  // The dialog writes a terminated name on success; keep the buffer text either way.
  m_file[sizeof m_file - 1] = '\0';
  return chosen && m_file[0] != '\0';
}

std::string OverwriteQuestion(const std::string& path)
{
  return "Overwrite the exist file\n" + path + " ?";
}

std::string SettingsFolderOf(const std::string& chosenPath)
{
  return FolderPart(chosenPath);
}
