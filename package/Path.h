#pragma once
// Path helpers. Paths are held in buffers of 260 characters (MAX_PATH, the terminator included), so a
// path has at most 259 characters: copies are cut there, and an append that would not fit is skipped.
// Paths use "\" as on Windows; "/" is accepted as a separator too (Windows accepts it, and the native
// build's host paths use it).
#include <cstddef>
#include <string>

constexpr size_t kPathBufferChars = 260;
constexpr size_t kMaxPathLength = kPathBufferChars - 1;

// The path cut to what a 260-character buffer holds.
std::string LimitPath(const std::string& path);
// Appends `text` unless the result would exceed 259 characters; returns whether it was appended.
bool AppendPath(std::string& path, const std::string& text);

// The part after the last "\" (or "/"); without one, after the last ":"; else the whole path.
std::string FilePart(const std::string& path);
// The file part with everything from its last "." removed.
std::string BaseName(const std::string& path);
// Everything up to and including the last "\" (or "/"), or ".\" when there is none.
std::string FolderPart(const std::string& path);
// Removes the file part's extension (from its last "." on, if any) and appends "." + extension
// (skipped if it does not fit). "System.vmf" stays, "Tank0001" becomes "Tank0001.vmf".
std::string ReplaceExtension(const std::string& path, const std::string& extension);
// Folder + name, with a "\" between them unless the folder is empty or already ends in a separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// True when the path names an existing file.
bool PathFileExists(const std::string& path);
// The current and the Windows folder, each with a trailing "\" ("" when unavailable).
std::string CurrentFolderPath();
std::string WindowsFolderPath();
