/*
 * Reads, writes and deletes registry keys and values by root and path. Every call opens its own
 * CKey, which closes the handle on return, so no state is kept between calls. The typed readers go
 * through ReadValue and check the stored type; the typed writers go through Write, which creates
 * the key when needed.
 */
#include "Harness.h"

namespace e2e {

namespace {

// A key opened for the lifetime of one call.
class CKey {
public:
  CKey(HKEY root, const std::string& path, REGSAM access, bool create)
  {
    LONG rc = create ? RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       access, nullptr, &m_key, nullptr)
                     : RegOpenKeyExA(root, path.c_str(), 0, access, &m_key);
    // A null handle is the one sign of failure that callers test through Get().
    if (rc != ERROR_SUCCESS)
      m_key = nullptr;
  }
  ~CKey()
  {
    if (m_key != nullptr)
      RegCloseKey(m_key);
  }
  CKey(const CKey&) = delete;
  CKey& operator=(const CKey&) = delete;
  HKEY Get() const { return m_key; }

private:
  HKEY m_key = nullptr;
};

bool Write(HKEY root, const std::string& path, const char* name, DWORD type, const void* data,
           DWORD size)
{
  CKey key(root, path, KEY_SET_VALUE, true);
  return key.Get() != nullptr &&
         RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size) ==
             ERROR_SUCCESS;
}

} // namespace

bool KeyExists(HKEY root, const std::string& path)
{
  CKey key(root, path, KEY_READ, false);
  return key.Get() != nullptr;
}

// Returns whether the key is gone in the end, so a key that never existed counts as success. One
// that exists but cannot be opened gives false.
bool DeleteKeyTree(HKEY root, const std::string& path)
{
  {
    CKey key(root, path, KEY_READ | KEY_WRITE, false);
    if (key.Get() == nullptr)
      return !KeyExists(root, path);
    // Subkeys first; restart the enumeration after each deletion since indexes shift.
    char child[256];
    for (;;) {
      // The enumeration overwrites the length with that of the name found, so it is set again each
      // round.
      DWORD length = sizeof(child);
      if (RegEnumKeyExA(key.Get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      // Giving up here also prevents an endless loop: index 0 would keep returning the child that
      // could not be deleted.
      if (!DeleteKeyTree(root, path + "\\" + child))
        return false;
    }
  }
  // The handle was closed with the scope above. The check that follows decides the result, not
  // this call's return code.
  RegDeleteKeyA(root, path.c_str());
  return !KeyExists(root, path);
}

bool ReadValue(HKEY root, const std::string& path, const char* name, RegistryValue* value)
{
  CKey key(root, path, KEY_READ, false);
  if (key.Get() == nullptr)
    return false;
  DWORD type = 0;
  DWORD size = 0;
  // The first query fetches just type and size, so that the buffer can be sized for the second.
  if (RegQueryValueExA(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  value->type = type;
  value->data.assign(size, 0);
  if (size == 0)
    return true;
  // A value that grew since the first query fails here, and one that shrank is caught by the size
  // comparison.
  return RegQueryValueExA(key.Get(), name, nullptr, &type, value->data.data(), &size) ==
             ERROR_SUCCESS &&
         size == value->data.size();
}

std::vector<std::string> ValueNames(HKEY root, const std::string& path)
{
  std::vector<std::string> names;
  CKey key(root, path, KEY_READ, false);
  if (key.Get() == nullptr)
    return names;
  for (DWORD index = 0;; ++index) {
    // Registry value names have at most 16383 characters, plus the terminator.
    char name[16384];
    DWORD length = sizeof(name);
    if (RegEnumValueA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

bool ReadString(HKEY root, const std::string& path, const char* name, std::string* text)
{
  RegistryValue value;
  if (!ReadValue(root, path, name, &value) || value.type != REG_SZ)
    return false;
  text->assign(value.data.begin(), value.data.end());
  // Stored strings usually include their terminator: the three bytes of "ab" and a null become
  // "ab". An empty string is still a success.
  while (!text->empty() && text->back() == '\0')
    text->pop_back();
  return true;
}

bool ReadDword(HKEY root, const std::string& path, const char* name, DWORD* result)
{
  RegistryValue value;
  // The bytes are joined with the lowest first: 2C 01 00 00 gives 0x2C + 0x100 = 300.
  if (!ReadValue(root, path, name, &value) || value.type != REG_DWORD || value.data.size() != 4)
    return false;
  *result = static_cast<DWORD>(value.data[0]) | (static_cast<DWORD>(value.data[1]) << 8) |
            (static_cast<DWORD>(value.data[2]) << 16) | (static_cast<DWORD>(value.data[3]) << 24);
  return true;
}

bool WriteString(HKEY root, const std::string& path, const char* name, const std::string& text)
{
  // The terminator is stored too, so "abc" takes four bytes.
  return Write(root, path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool WriteDword(HKEY root, const std::string& path, const char* name, DWORD value)
{
  return Write(root, path, name, REG_DWORD, &value, sizeof(value));
}

bool WriteBinary(HKEY root, const std::string& path, const char* name,
                 const std::vector<uint8_t>& bytes)
{
  return Write(root, path, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// False also when the key or the value was not there to begin with.
bool DeleteValue(HKEY root, const std::string& path, const char* name)
{
  CKey key(root, path, KEY_SET_VALUE, false);
  return key.Get() != nullptr && RegDeleteValueA(key.Get(), name) == ERROR_SUCCESS;
}

} // namespace e2e
