#include "pack_setup/PackInstall.h"

#include "app/InstanceSearch.h"
#include "app/ProgramFolder.h"
#include "package/Path.h"
#include "package/VmfPackage.h"
#include "platform/FileSystem.h"
#include "settings/RegistryKey.h"

namespace {

char UpperAscii(char c)
{
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The App Paths value the variant reads, as text. False when the key or the value is missing, is not
// text, or does not fit the 260-character buffer.
bool ReadAppPathsValue(EPackVariant variant, std::string* value)
{
  CRegistryKey key;
  if (!key.OpenForFullAccess(RegistryRoot::LocalMachine, AppPathsProgramKey().c_str()))
    return false;
  const bool programPath =
      PackVariantRules(variant).folderSource == EInstallFolderSource::ProgramPathFolder;
  // One byte beyond the 260-character buffer for a terminator the stored text may lack.
  char buffer[kPathBufferChars + 1] = {};
  uint32_t type = 0;
  uint32_t size = kPathBufferChars;
  if (!key.ReadValue(programPath ? nullptr : "Path", &type, buffer, &size) ||
      type != REGISTRY_STRING)
    return false;
  buffer[size] = '\0';
  *value = buffer;
  return true;
}

}  // namespace

SPackVariantRules PackVariantRules(EPackVariant variant)
{
  switch (variant) {
    case EPackVariant::B:
      return {EInstallFolderSource::ProgramPathFolder, kVariantBResourceName, kCloseRequestMessage};
    case EPackVariant::A:
    case EPackVariant::C:
      break;
  }
  return {EInstallFolderSource::PathValue, nullptr, kWindowCloseMessage};
}

std::string PackFileName(const std::string& packName)
{
  return packName + ".vmf";
}

std::string PackResourceName(EPackVariant variant, const std::string& packName)
{
  const char* fixed = PackVariantRules(variant).fixedResourceName;
  return fixed != nullptr ? fixed : PackFileName(packName);
}

bool ResourceNamesMatch(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i]))
      return false;
  return true;
}

std::string InstallFolderFromValue(EPackVariant variant, const std::string& value)
{
  if (PackVariantRules(variant).folderSource == EInstallFolderSource::PathValue)
    return value;
  const size_t cut = value.find_last_of('\\');
  return cut == std::string::npos ? ".\\" : value.substr(0, cut + 1);
}

bool PackTargetPath(const std::string& folder, const std::string& packName, std::string* target)
{
  std::string path = folder;
  if (path.empty() || path.back() != '\\')
    path += '\\';
  path += PackFileName(packName);
  if (path.size() > kMaxPathLength)
    return false;
  *target = path;
  return true;
}

bool IsInstallablePackage(const uint8_t* bytes, size_t size, const std::string& packName)
{
  if (bytes == nullptr || size == 0)
    return false;
  CVmfPackage package;
  if (!package.Open(PackFileName(packName), 1, bytes, size))
    return false;
  for (int index = 1; index <= static_cast<int>(package.Count()); ++index) {
    // A member recorded as empty is a legal length-0 block, which readers treat as missing.
    VmfEntry entry;
    if (!package.GetEntry(index, &entry))
      return false;
    if (package.ReadIndex(index) == nullptr && entry.size != 0)
      return false;
    package.Release();
  }
  return true;
}

EPackInstallResult InstallPackage(EPackVariant variant, const std::string& packName,
                                  const std::function<void()>& closeRunning, std::string* folder,
                                  std::string* target)
{
  std::string value;
  if (!ReadAppPathsValue(variant, &value))
    return EPackInstallResult::NoInstallFolder;
  *folder = InstallFolderFromValue(variant, value);

  const uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!FindModuleResource(PackResourceName(variant, packName), &bytes, &size) || size == 0)
    return EPackInstallResult::NoResource;
  if (!IsInstallablePackage(bytes, size, packName))
    return EPackInstallResult::InvalidPackage;

  if (!PackTargetPath(*folder, packName, target))
    return EPackInstallResult::WriteFailed;
  if (WriteFileAtomically(*target, bytes, size))
    return EPackInstallResult::Installed;
  // A running aquarium may hold the old package open, which the replacement cannot pass: it is asked
  // to end as the settings dialog button would ask it, and the write tried once more.
  if (closeRunning)
    closeRunning();
  return WriteFileAtomically(*target, bytes, size) ? EPackInstallResult::Installed
                                                   : EPackInstallResult::WriteFailed;
}

WindowId EndRunningInstance(CWindowQuery& windows, EPackVariant variant)
{
  WindowId found = FindAppWindow(windows, kAquariumClass, kAquariumTitle, true);
  if (found == 0)
    found = FindAppWindow(windows, nullptr, kSettingsTitle, true);
  if (found == 0)
    found = FindAppWindow(windows, nullptr, kDesktopTitle, true);
  if (found != 0)
    windows.SendAndWait(found, PackVariantRules(variant).endMessage, kCloseRequestTimeoutMs);
  return found;
}
