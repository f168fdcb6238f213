// Win32 implementation of the file services.
#include "platform/FileSystem.h"

#include <windows.h>

#include <cctype>
#include <map>

// Passes paths unchanged to the C library and the ANSI Win32 calls, and reduces their results to
// the bool, string and tick values that callers use. Creating or removing something succeeds when
// the wanted state already holds, and folders are returned with a trailing backslash, or empty on
// failure. Resource lookups go first to a table filled at run time under upper-cased names, then
// to the resources of the running program. That table is the state kept here between calls.
std::string HostPath(const std::string& path)
{
    return path;
}

std::FILE* OpenHostFile(const std::string& path, const char* mode)
{
    if (path.empty())
        return nullptr;
    return std::fopen(path.c_str(), mode);
}

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& path)
{
    if (path.empty())
        return false;
    // A path that has no attributes after a failed delete is taken as already gone, which counts
    // as success.
    return DeleteFileA(path.c_str()) || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool RenameReplacing(const std::string& from, const std::string& to)
{
    // Without the replace flag the move would fail on an existing target. Write-through holds the
    // call back until the move has reached the disk.
    return !from.empty() && !to.empty() &&
           MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool MakeFolder(const std::string& path)
{
    if (path.empty())
        return false;
    return CreateDirectoryA(path.c_str(), nullptr) || FolderExists(path);
}

bool RemoveFolder(const std::string& path)
{
    if (path.empty())
        return false;
    return RemoveDirectoryA(path.c_str()) || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool FileModifiedTime(const std::string& path, uint64_t* fileTime)
{
    // The file time arrives as two 32-bit halves, already in 100-ns ticks since 1601, so joining
    // them is enough: high 1 and low 5 give 4294967301.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    *fileTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                data.ftLastWriteTime.dwLowDateTime;
    return true;
}

std::string CurrentFolder()
{
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    // On success the length leaves out the terminator. If the buffer is too small, the call
    // returns the size it needs and the buffer holds no usable path, hence the upper test. Past
    // this check the string is not empty, so back() is valid.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string folder(buffer, length);
    if (folder.back() != '\\')
        folder += '\\';
    return folder;
}

bool SetCurrentFolder(const std::string& path)
{
    return !path.empty() && SetCurrentDirectoryA(path.c_str());
}

std::string WindowsFolder()
{
    char buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string folder(buffer, length);
    if (folder.back() != '\\')
        folder += '\\';
    return folder;
}

void SetNativeWindowsFolder(const std::string&)
{
    // Windows has a real Windows folder.
}

bool ForEachFileMatch(const std::string& pattern,
                      const std::function<void(const std::string& name, bool isFolder)>& visit)
{
    if (pattern.empty())
        return false;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    // "File not found" means the folder could be searched but nothing matched, which is a success
    // without visits. Other errors, such as a missing folder, give false.
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    // FindFirstFile has already filled in the first match, so the visit comes before the next
    // search step. The search handle stays open while the visitor runs.
    do {
        visit(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}

namespace {

std::string UpperAscii(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Keeps the caller's pointer without copying, so the bytes must stay alive until the entry is
// replaced or unregistered.
struct RegisteredResource {
    const uint8_t* data;
    size_t size;
};

// Blocks registered at run time are looked up before the module's own resources (tests use them).
std::map<std::string, RegisteredResource>& Resources()
{
    static std::map<std::string, RegisteredResource> resources;
    return resources;
}

} // namespace

bool FindModuleResource(const std::string& name, const uint8_t** data, size_t* size)
{
    if (name.empty())
        return false;
    const auto found = Resources().find(UpperAscii(name));
    if (found != Resources().end()) {
        *data = found->second.data;
        *size = found->second.size;
        return true;
    }
    // A null name yields the module of the program that started the process, so resources inside a
    // DLL are not searched.
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded)
        return false;
    // A loaded resource stays mapped for the life of the module; nothing to free.
    const void* bytes = LockResource(loaded);
    const DWORD length = SizeofResource(module, resource);
    if (!bytes)
        return false;
    *data = static_cast<const uint8_t*>(bytes);
    *size = length;
    return true;
}

void RegisterModuleResource(const std::string& name, const uint8_t* data, size_t size)
{
    // The entry hides a module resource of the same name until it is unregistered.
    Resources()[UpperAscii(name)] = RegisteredResource{data, size};
}

void UnregisterModuleResource(const std::string& name)
{
    Resources().erase(UpperAscii(name));
}
