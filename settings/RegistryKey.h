#pragma once
// CRegistryKey: one open registry key. Two implementations share this header: RegistryKey_win.cpp over
// the Windows registry (ANSI API) and RegistryKey_native.cpp over the file-backed store of
// RegistryStore.h, which a build without a registry uses. Both give the same results for the same calls.
//
// Every operation returns 1 on success and 0 on failure. Value operations fail while no key is open.
// Value names: nullptr or "" is the key's default value. Key and value names ignore case.
#include <cstddef>
#include <cstdint>

// The predefined roots the program uses.
enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

// Value types, numbered as the Windows registry numbers them.
enum RegistryValueType : uint32_t {
  REGISTRY_STRING = 1,  // REG_SZ: text with its terminating NUL
  REGISTRY_BINARY = 3,  // REG_BINARY
  REGISTRY_WORD = 4,    // REG_DWORD: 4 bytes, little-endian
};

// Longest subkey path, in characters; a longer one fails to open.
constexpr size_t REGISTRY_PATH_MAX = 260;

class CRegistryKey {
 public:
  CRegistryKey() = default;
  ~CRegistryKey() { Close(); }
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Each closes the key held before. Read access (KEY_READ), full access (KEY_ALL_ACCESS), and
  // create-or-open (non-volatile, full access; creates missing parent keys too).
  int OpenForReading(RegistryRoot root, const char* subkey);
  int OpenForFullAccess(RegistryRoot root, const char* subkey);
  int CreateOrOpen(RegistryRoot root, const char* subkey);
  // Closes the handle; a predefined root is never closed. Safe to call when nothing is open.
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }

  // A string value into buffer (bufferSize bytes including the NUL). On any failure to read it (missing,
  // not a string, or longer than bufferSize - 1 characters) the default text is copied instead, cut to
  // the buffer, and the result is still 1. With no key open the default is copied and the result is 0.
  int ReadString(const char* name, char* buffer, size_t bufferSize, const char* defaultText);
  // A 4-byte word value (REG_DWORD or a 4-byte REG_BINARY). On failure *value gets the default and the
  // result is still 1; with no key open *value gets the default and the result is 0.
  int ReadWord(const char* name, uint32_t* value, uint32_t defaultValue);
  // The raw value: its type and bytes. *size holds the buffer size on entry and the value's size on
  // success; a value larger than the buffer fails and leaves *size at the size needed.
  int ReadValue(const char* name, uint32_t* type, void* data, uint32_t* size);

  int WriteString(const char* name, const char* text);      // REG_SZ, text plus its NUL
  int WriteWord(const char* name, uint32_t value);           // REG_DWORD
  int WriteBinaryWord(const char* name, uint32_t value);     // REG_BINARY, the 4 bytes little-endian
  int DeleteValue(const char* name);

  // Deletes a key with all its values and subkeys. 0 when it did not exist or could not be deleted.
  static int DeleteKey(RegistryRoot root, const char* subkey);

 private:
  enum Access { ACCESS_READ, ACCESS_FULL, ACCESS_CREATE };
  int Open(RegistryRoot root, const char* subkey, Access access);
  int WriteValue(const char* name, uint32_t type, const void* data, uint32_t size);

  RegistryRoot m_root = RegistryRoot::CurrentUser;
  char m_path[REGISTRY_PATH_MAX + 1] = {};
  bool m_writable = false;
  // Windows: the HKEY. Native store: a non-null token while open (the key is addressed by root and path).
  void* m_handle = nullptr;
};
