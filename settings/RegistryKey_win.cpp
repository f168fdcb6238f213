// CRegistryKey over the Windows registry, through the ANSI API.
#include "settings/RegistryKey.h"

#include <windows.h>

#include <cstring>

namespace {

// A value outside the three enumerators falls through the switch to the current user's root, so
// callers get a usable handle in every case.
HKEY RootHandle(RegistryRoot root)
{
  switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CURRENT_USER;
}

// Opening an empty path on a predefined root hands back the root handle itself, so Close asks here
// before it calls RegCloseKey.
bool IsPredefined(HKEY key)
{
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
         key == HKEY_USERS || key == HKEY_CURRENT_CONFIG || key == HKEY_PERFORMANCE_DATA;
}

}  // namespace

int CRegistryKey::Open(RegistryRoot root, const char* subkey, Access access)
{
  // Dropping the previous key first means that a failure further down leaves the object closed,
  // not still on its old key.
  Close();
  const char* path = subkey ? subkey : "";
  size_t length = std::strlen(path);
  // Bounds the copy into m_path below, which takes length + 1 bytes with the NUL. A path of
  // exactly REGISTRY_PATH_MAX characters still passes.
  if (length > REGISTRY_PATH_MAX)
    return 0;
  HKEY key = nullptr;
  LONG result;
  // Create mode opens the key when it exists and makes it otherwise. The other modes fail on a
  // missing key.
  if (access == ACCESS_CREATE)
    result = RegCreateKeyExA(RootHandle(root), path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr);
  else
    result = RegOpenKeyExA(RootHandle(root), path, 0, access == ACCESS_READ ? KEY_READ : KEY_ALL_ACCESS,
                           &key);
  if (result != ERROR_SUCCESS || !key)
    return 0;
  m_root = root;
  std::memcpy(m_path, path, length + 1);
  m_writable = access != ACCESS_READ;
  m_handle = key;
  return 1;
}

void CRegistryKey::Close()
{
  HKEY key = static_cast<HKEY>(m_handle);
  if (key && !IsPredefined(key))
    RegCloseKey(key);
  m_handle = nullptr;
  m_writable = false;
  m_path[0] = '\0';
}

// size goes both ways: buffer capacity on entry, bytes in the value on success. When the buffer is
// too small it receives the size needed, so a caller can retry; other failures leave size and type
// untouched.
int CRegistryKey::ReadValue(const char* name, uint32_t* type, void* data, uint32_t* size)
{
  if (!IsOpen())
    return 0;
  DWORD valueType = 0;
  DWORD valueSize = *size;
  LONG result = RegQueryValueExA(static_cast<HKEY>(m_handle), name, nullptr, &valueType,
                                 static_cast<BYTE*>(data), &valueSize);
  if (result == ERROR_MORE_DATA) {
    *size = valueSize;
    return 0;
  }
  if (result != ERROR_SUCCESS)
    return 0;
  *size = valueSize;
  *type = valueType;
  return 1;
}

int CRegistryKey::WriteValue(const char* name, uint32_t type, const void* data, uint32_t size)
{
  if (!IsOpen() || !m_writable)
    return 0;
  return RegSetValueExA(static_cast<HKEY>(m_handle), name, 0, type, static_cast<const BYTE*>(data),
                        size) == ERROR_SUCCESS
             ? 1
             : 0;
}

int CRegistryKey::DeleteValue(const char* name)
{
  if (!IsOpen() || !m_writable)
    return 0;
  return RegDeleteValueA(static_cast<HKEY>(m_handle), name) == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryKey::DeleteKey(RegistryRoot root, const char* subkey)
{
  // An empty path would empty the root itself; that is never meant.
  if (!subkey || !*subkey || std::strlen(subkey) > REGISTRY_PATH_MAX)
    return 0;
  // Works from root and path, not from m_handle, and takes the subkey's whole subtree with it.
  return RegDeleteTreeA(RootHandle(root), subkey) == ERROR_SUCCESS ? 1 : 0;
}
