#pragma once
// The registry of a build without one: keys under the three roots, each with typed values, kept in memory
// here and in one text file by RegistryKey_native.cpp. The model and its file format are portable so the
// parser can be tested and fuzzed on every build.
//
// File format (UTF-8/ANSI text, one record a line, fields separated by one space):
//   LumareefRegistry 1
//   key HKCU Software\Tidewick\Lumareef
//   value Tank sz 54616E6B3030303000
//   value Window%20pos sz 3130203230203634302031303000
// "key" lines name a key (root HKCR, HKCU or HKLM, then its path); the "value" lines after it belong to
// it: name, type (sz, binary, dword) and the value's bytes in hexadecimal ("-" for none). Names and paths
// escape every byte outside 0x21..0x7E, "%" and a leading "@" as %XX; a lone "@" is the empty name.
// Blank lines and lines starting with "#" are skipped. Anything else is refused as a whole.
#include "settings/RegistryKey.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RegistryStoreValue {
  std::string name;
  uint32_t type = REGISTRY_BINARY;
  std::vector<uint8_t> data;
};

struct RegistryStoreKey {
  RegistryRoot root = RegistryRoot::CurrentUser;
  std::string path;  // normalised: components joined by one "\", no leading or trailing "\"
  std::vector<RegistryStoreValue> values;
};

// Limits of what the store holds and reads (those of the Windows registry where it has one).
constexpr size_t REGISTRY_STORE_FILE_MAX = 16u << 20;
constexpr size_t REGISTRY_VALUE_NAME_MAX = 16383;
constexpr size_t REGISTRY_VALUE_DATA_MAX = 1u << 20;
constexpr size_t REGISTRY_KEY_NAME_MAX = 255;

// Turns a subkey path into its stored form: empty components ("a\\b", a leading or trailing "\") are
// dropped. False when the path is longer than REGISTRY_PATH_MAX or a component is longer than
// REGISTRY_KEY_NAME_MAX.
bool NormaliseRegistryPath(const char* subkey, std::string* normalised);

// Finishes a string value read into buffer: valueSize bytes were read. Makes sure the text ends with a
// NUL inside the buffer; false when the value does not fit (it would need more than bufferSize bytes).
bool TerminateStringValue(char* buffer, size_t bufferSize, size_t valueSize);

class CRegistryStore {
 public:
  // The key with that normalised path, or null. A root (empty path) always exists.
  RegistryStoreKey* FindKey(RegistryRoot root, const std::string& path);
  // The key, created with its missing parents when needed.
  RegistryStoreKey* CreateKey(RegistryRoot root, const std::string& path);
  // Removes the key and every key below it; false when it does not exist or is a root.
  bool DeleteKey(RegistryRoot root, const std::string& path);

  static const RegistryStoreValue* FindValue(const RegistryStoreKey& key, const char* name);
  static void SetValue(RegistryStoreKey& key, const char* name, uint32_t type, const void* data,
                       size_t size);
  static bool DeleteValue(RegistryStoreKey& key, const char* name);

  // Replaces the contents with the parsed text. On bad input the store is left empty and false returned.
  bool Parse(const char* text, size_t size);
  std::string Serialize() const;

  const std::vector<RegistryStoreKey>& Keys() const { return m_keys; }
  void Clear() { m_keys.clear(); }

 private:
  std::vector<RegistryStoreKey> m_keys;
};

// Native build only (RegistryKey_native.cpp): the file that holds the store. By default
// ~/.config/lumareef/registry; tests point it elsewhere. A path of nullptr or "" restores the default.
void SetRegistryStoreFile(const char* path);
std::string RegistryStoreFile();
