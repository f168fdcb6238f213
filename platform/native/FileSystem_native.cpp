// Host (POSIX) implementation of the file services. Windows paths are mapped by turning "\" into "/";
// wildcard matching ignores ASCII case as the Windows file search does.
#include "platform/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <map>
#include <vector>

// Gives Windows-style paths a POSIX meaning: the file and folder operations hand the C library a
// copy whose backslashes became slashes, and the current folder is reported back with backslashes.
// These operations refuse an empty path before making a system call. Creating or removing
// something counts as done when the wanted state already holds, so a repeated call succeeds. Two
// function-local statics carry state between calls: the folder that stands in for the Windows
// folder, and the table of byte blocks registered under upper-cased names.
std::string HostPath(const std::string& path)
{
    std::string host = path;
    for (char& c : host) {
        if (c == '\\')
            c = '/';
    }
    return host;
}

std::FILE* OpenHostFile(const std::string& path, const char* mode)
{
    if (path.empty())
        return nullptr;
    return std::fopen(HostPath(path).c_str(), mode);
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path)
{
    if (path.empty())
        return false;
    // A failed unlink still counts as success when no file is there, so callers can delete without
    // checking first.
    return unlink(HostPath(path).c_str()) == 0 || !FileExists(path);
}

bool RenameReplacing(const std::string& from, const std::string& to)
{
    return !from.empty() && !to.empty() && std::rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

bool MakeFolder(const std::string& path)
{
    if (path.empty())
        return false;
    // An existing folder makes mkdir fail, and the second test turns that into success; a plain
    // file of the same name still gives false. Missing parent folders are not created.
    return mkdir(HostPath(path).c_str(), 0777) == 0 || FolderExists(path);
}

bool RemoveFolder(const std::string& path)
{
    if (path.empty())
        return false;
    return rmdir(HostPath(path).c_str()) == 0 || !FolderExists(path);
}

bool FileModifiedTime(const std::string& path, uint64_t* fileTime)
{
    struct stat st;
    if (path.empty() || stat(HostPath(path).c_str(), &st) != 0)
        return false;
    // FILETIME counts 100-ns ticks from 1601-01-01; the Unix epoch is 11644473600 s later.
    const int64_t seconds = static_cast<int64_t>(st.st_mtim.tv_sec) + 11644473600LL;
    // An unsigned tick count cannot express a time before 1601. As an example, Unix time 0 with
    // 250 ns gives 116444736000000000 + 2 ticks.
    if (seconds < 0)
        return false;
    *fileTime = static_cast<uint64_t>(seconds) * 10000000ULL + static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100U;
    return true;
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        return std::string();
    std::string folder(buffer);
    // The result ends in a separator so that a name can be appended directly; the root "/" has one
    // already. "/home/x" comes back as "\home\x\".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    for (char& c : folder) {
        if (c == '/')
            c = '\\';
    }
    return folder;
}

bool SetCurrentFolder(const std::string& path)
{
    return !path.empty() && chdir(HostPath(path).c_str()) == 0;
}

namespace {

std::string& NativeWindowsFolder()
{
    static std::string folder;
    return folder;
}

// "*" matches any run (also empty), "?" exactly one character; letters ignore ASCII case.
bool MatchWildcard(const char* pattern, const char* name)
{
    // These remember the latest star and where its run began in the name. With "*ab" against
    // "aab", "b" fails on the second "a", so matching resumes at "ab" with the star holding one
    // "a", and succeeds.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' ||
                   (*pattern && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                    std::tolower(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, and leftover stars can match nothing: "a*" accepts "a", while "a?" does
    // not.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

std::string UpperAscii(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Holds a bare pointer, not a copy, so the registered bytes must outlive their entry in the table.
struct RegisteredResource {
    const uint8_t* data;
    size_t size;
};

std::map<std::string, RegisteredResource>& Resources()
{
    static std::map<std::string, RegisteredResource> resources;
    return resources;
}

} // namespace

std::string WindowsFolder()
{
    std::string folder = NativeWindowsFolder().empty() ? CurrentFolder() : NativeWindowsFolder();
    // An empty folder stays empty; adding a separator to it would turn a failed lookup into the
    // root.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

void SetNativeWindowsFolder(const std::string& path)
{
    NativeWindowsFolder() = path;
}

bool ForEachFileMatch(const std::string& pattern,
                      const std::function<void(const std::string& name, bool isFolder)>& visit)
{
    const std::string host = HostPath(pattern);
    const size_t slash = host.find_last_of('/');
    // The slash stays with the folder so that "\*.bmp" searches "/" and not an empty path.
    // "pics\*.bmp" splits into "pics/" and "*.bmp".
    const std::string folder = slash == std::string::npos ? std::string(".") : host.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? host : host.substr(slash + 1);
    if (namePattern.empty())
        return false;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    // Collect first: the visitor may touch the folder.
    std::vector<std::pair<std::string, bool>> matches;
    while (const dirent* entry = readdir(dir)) {
        if (!MatchWildcard(namePattern.c_str(), entry->d_name))
            continue;
        std::string full = folder;
        if (full.back() != '/')
            full += '/';
        full += entry->d_name;
        struct stat st;
        // stat follows symbolic links, so a link to a folder is reported as a folder; an entry
        // that cannot be examined is reported as not being one.
        const bool isFolder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        matches.emplace_back(entry->d_name, isFolder);
    }
    closedir(dir);
    for (const auto& match : matches)
        visit(match.first, match.second);
    // True means that the folder was searched, even if nothing matched.
    return true;
}

bool FindModuleResource(const std::string& name, const uint8_t** data, size_t* size)
{
    const auto found = Resources().find(UpperAscii(name));
    if (found == Resources().end())
        return false;
    *data = found->second.data;
    *size = found->second.size;
    return true;
}

void RegisterModuleResource(const std::string& name, const uint8_t* data, size_t size)
{
    // A second registration under the same name, in whatever ASCII case, replaces the first.
    Resources()[UpperAscii(name)] = RegisteredResource{data, size};
}

void UnregisterModuleResource(const std::string& name)
{
    Resources().erase(UpperAscii(name));
}
