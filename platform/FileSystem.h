#pragma once
// Files and folders of the host system. The program spells paths as Windows does ("C:\Lumareef\Tank0001.vmf");
// the native implementation maps every "\" to "/" where it touches the host file system, so the same path
// logic runs in the native tests. Paths are narrow strings in the system code page.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// The path as the host's C runtime expects it (native: "\" becomes "/"; Windows: unchanged).
std::string HostPath(const std::string& path);

// fopen on the host path; the caller closes the FILE.
std::FILE* OpenHostFile(const std::string& path, const char* mode);

// True when the path names an existing regular file (not a folder).
bool FileExists(const std::string& path);
// True when the path names an existing folder.
bool FolderExists(const std::string& path);
// Deletes a file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);
// Renames `from` to `to`, replacing an existing `to` (Windows: MoveFileEx with MOVEFILE_REPLACE_EXISTING).
bool RenameReplacing(const std::string& from, const std::string& to);
// Creates one folder; true when it exists afterwards.
bool MakeFolder(const std::string& path);
// Removes an empty folder; true when it is gone afterwards.
bool RemoveFolder(const std::string& path);

// Writes `size` bytes to a temporary file beside `path` and renames it into place, so the target is
// either the old file or the complete new one, never half written. The temporary file is deleted on
// failure. `bytes` may be null when `size` is 0.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size);
// The temporary name used for atomic writes of `path` (a file beside it).
std::string TemporaryNameFor(const std::string& path);

// Last modification time of a file as a Windows FILETIME (100-ns ticks since 1601-01-01 UTC).
bool FileModifiedTime(const std::string& path, uint64_t* fileTime);

// The current directory with a trailing "\" (Windows style also on the native build), or "" on failure.
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& path);
// The Windows folder with a trailing "\". The native build has none: it answers the folder given to
// SetNativeWindowsFolder, or the current folder when none was given.
std::string WindowsFolder();
void SetNativeWindowsFolder(const std::string& path);

// Walks the entries matching a wildcard pattern ("C:\Music\*.mp3", "Fish*.vmf"; "*" and "?", ignoring
// case) in the order the file system returns them. `visit` gets the bare entry name and whether it is a
// folder. Windows: FindFirstFile/FindNextFile (so "." and ".." appear for "*"); native: the directory
// listing filtered by the same wildcard rule. Returns false when the folder cannot be read.
bool ForEachFileMatch(const std::string& pattern,
                      const std::function<void(const std::string& name, bool isFolder)>& visit);

// Raw-data (RCDATA) resources of the program's own module, found by name ignoring case and used in place.
// Windows: FindResource/LoadResource in the module that started the process. The native build has no
// module resources: tests (and an embedded build) register named in-memory blocks with
// RegisterModuleResource; the bytes are borrowed and must outlive every use.
bool FindModuleResource(const std::string& name, const uint8_t** data, size_t* size);
void RegisterModuleResource(const std::string& name, const uint8_t* data, size_t size);
void UnregisterModuleResource(const std::string& name);
