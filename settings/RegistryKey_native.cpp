// CRegistryKey over the file-backed store (RegistryStore.h), for builds without a Windows registry.
// Every operation reads the store file afresh and every change writes it back whole (a temporary file
// renamed into place), so several processes see each other's changes, as with the registry. A change
// holds an exclusive lock on a lock file beside the store from reading to renaming, so two processes
// changing different values never lose one; readers need no lock, since the rename replaces the file
// whole. A store file that cannot be read or parsed fails every operation and is never overwritten:
// a damaged store is kept for inspection instead of being replaced by an empty one.
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_storeFile;  // empty: the default below

std::string DefaultStoreFile()
{
  const char* home = std::getenv("HOME");
  std::string folder = home && *home ? home : "";
  if (folder.empty()) {
    if (const passwd* user = getpwuid(getuid()))
      folder = user->pw_dir ? user->pw_dir : "";
  }
  if (folder.empty())
    folder = ".";
  return folder + "/.config/lumareef/registry";
}

// Reads the store; a missing file is an empty store.
bool LoadStore(CRegistryStore& store)
{
  store.Clear();
  std::string path = RegistryStoreFile();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return errno == ENOENT;
  std::string text;
  char chunk[4096];
  size_t got;
  bool ok = true;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    if (text.size() + got > REGISTRY_STORE_FILE_MAX) {
      ok = false;
      break;
    }
    text.append(chunk, got);
  }
  ok = ok && !std::ferror(file);
  std::fclose(file);
  return ok && store.Parse(text.data(), text.size());
}

// Creates the folders above the store file ("mkdir -p" of its folder).
bool MakeParentFolders(const std::string& path)
{
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

// Held while a change reads, edits and writes the store.
class CStoreLock {
 public:
  CStoreLock()
  {
    std::string path = RegistryStoreFile();
    if (!MakeParentFolders(path))
      return;
    m_fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~CStoreLock()
  {
    if (m_fd >= 0)
      ::close(m_fd);  // releases the lock
  }
  CStoreLock(const CStoreLock&) = delete;
  CStoreLock& operator=(const CStoreLock&) = delete;
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

bool SaveStore(const CRegistryStore& store)
{
  std::string path = RegistryStoreFile();
  std::string text = store.Serialize();
  std::string temporary = path + ".tmp" + std::to_string(::getpid());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file)
    return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = (std::fflush(file) == 0) && ok;
  ok = (::fsync(::fileno(file)) == 0) && ok;
  ok = (std::fclose(file) == 0) && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok)
    std::remove(temporary.c_str());
  return ok;
}

// A non-null handle that marks an open key; the key itself is found by root and path on every use.
char g_openToken;

}  // namespace

void SetRegistryStoreFile(const char* path) { g_storeFile = path ? path : ""; }

std::string RegistryStoreFile() { return g_storeFile.empty() ? DefaultStoreFile() : g_storeFile; }

int CRegistryKey::Open(RegistryRoot root, const char* subkey, Access access)
{
  Close();
  std::string path;
  if (!NormaliseRegistryPath(subkey, &path))
    return 0;
  if (access == ACCESS_CREATE) {
    CStoreLock lock;
    CRegistryStore store;
    if (!lock.IsHeld() || !LoadStore(store))
      return 0;
    if (!store.FindKey(root, path) && (!store.CreateKey(root, path) || !SaveStore(store)))
      return 0;
  } else {
    CRegistryStore store;
    if (!LoadStore(store) || !store.FindKey(root, path))
      return 0;
  }
  m_root = root;
  std::memcpy(m_path, path.c_str(), path.size() + 1);
  m_writable = access != ACCESS_READ;
  m_handle = &g_openToken;
  return 1;
}

void CRegistryKey::Close()
{
  m_handle = nullptr;
  m_writable = false;
  m_path[0] = '\0';
}

int CRegistryKey::ReadValue(const char* name, uint32_t* type, void* data, uint32_t* size)
{
  if (!IsOpen())
    return 0;
  CRegistryStore store;
  if (!LoadStore(store))
    return 0;
  const RegistryStoreKey* key = store.FindKey(m_root, m_path);
  const RegistryStoreValue* value = key ? CRegistryStore::FindValue(*key, name) : nullptr;
  if (!value)
    return 0;
  uint32_t needed = static_cast<uint32_t>(value->data.size());
  if (needed > *size) {
    *size = needed;
    return 0;
  }
  if (needed > 0)
    std::memcpy(data, value->data.data(), needed);
  *size = needed;
  *type = value->type;
  return 1;
}

int CRegistryKey::WriteValue(const char* name, uint32_t type, const void* data, uint32_t size)
{
  if (!IsOpen() || !m_writable)
    return 0;
  CStoreLock lock;
  CRegistryStore store;
  if (!lock.IsHeld() || !LoadStore(store))
    return 0;
  RegistryStoreKey* key = store.FindKey(m_root, m_path);
  if (!key)
    return 0;
  CRegistryStore::SetValue(*key, name, type, data, size);
  return SaveStore(store) ? 1 : 0;
}

int CRegistryKey::DeleteValue(const char* name)
{
  if (!IsOpen() || !m_writable)
    return 0;
  CStoreLock lock;
  CRegistryStore store;
  if (!lock.IsHeld() || !LoadStore(store))
    return 0;
  RegistryStoreKey* key = store.FindKey(m_root, m_path);
  if (!key || !CRegistryStore::DeleteValue(*key, name))
    return 0;
  return SaveStore(store) ? 1 : 0;
}

int CRegistryKey::DeleteKey(RegistryRoot root, const char* subkey)
{
  std::string path;
  if (!NormaliseRegistryPath(subkey, &path))
    return 0;
  CStoreLock lock;
  CRegistryStore store;
  if (!lock.IsHeld() || !LoadStore(store) || !store.DeleteKey(root, path))
    return 0;
  return SaveStore(store) ? 1 : 0;
}
