#pragma once
// ListFiles: the names matching a wildcard pattern ("Fish*.vmf", "C:\Music\*") as a CNamedList.
#include "package/NamedList.h"

#include <string>

enum class FileOrder {
    Ascending,  // ignoring case
    Descending, // ignoring case
    AsFound,    // each match put at the front, so the list is the file system's order reversed
};

// Clears `list`, then fills it with the bare names of the matches (folders only when `foldersOnly`).
// Returns the number of names listed.
int ListFiles(const std::string& pattern, FileOrder order, bool foldersOnly, CNamedList& list);
