#pragma once
// Settings files ("*.lr"): the whole set-up in one file of stored blocks (u32 length n, n bytes):
//   block 1  the 188-byte AppSettings record as it is in memory;
//   block 2  the program folder's "RandomFish" file, present when record byte 187 is 1;
//   block 3  the program folder's "Musics.txt" file, present when it existed at saving.
// The list files live in the program folder, which the caller passes (with or without its final "\").
// Every file written here goes to a temporary name first and is renamed into place.
#include "settings/AppSettings.h"

#include <string>

class CDataStream;

constexpr char RANDOM_FISH_FILE[] = "RandomFish";
constexpr char MUSIC_LIST_FILE[] = "Musics.txt";
// A first block shorter than this carries nothing usable; see ReadSettingsFile.
constexpr int SETTINGS_BLOCK_MIN = 32;

// Writes the settings file at `path`. Sets settings.hasRandomFishList to whether a random-fish list goes
// into the file (the "RandomFish" file exists and can be read), so that block 2 is present exactly when
// the record says so. Returns 1 when the file was written, 0 when it could not be (nothing changes on
// disk then).
int WriteSettingsFile(const std::string& path, AppSettings& settings, const std::string& programFolder);

// Reads a settings file into the record and the two list files. Returns 0, with nothing changed, when
// there is no path, the file does not open, or block 1 is missing or shorter than 32 bytes. Otherwise:
//   - a block 1 of 188 bytes or more gives the record's 188 bytes (the rest is skipped); a shorter one
//     of n bytes replaces the first n - 32 bytes only;
//   - record byte 187 set: block 2 becomes the new "RandomFish"; without a block 2 the list files are
//     left untouched and reading stops. Byte 187 clear: "RandomFish" is deleted;
//   - nothing after that in the file: "Musics.txt" is deleted; else block 3, when present, becomes the
//     new "Musics.txt";
// and the result is 1. The tank name field always ends with a NUL afterwards.
int ReadSettingsFile(const std::string& path, AppSettings& settings, const std::string& programFolder);
// The same over an open source (any kind); for a memory source the caller keeps the block alive.
int ReadSettingsFrom(CDataStream& source, AppSettings& settings, const std::string& programFolder);
