#pragma once
// The music page's rules without a window: the status text of a list row, which row is selected
// after a removal, when the volume slider may be used, and the track the music resumes from.
#include <string>

#include "settings/AppSettings.h"

// Play-time values of a track entry that are not a length.
constexpr int kPlayTimeUnknown = 1, kPlayTimeNotFound = -1, kPlayTimeUnsupported = -2, kPlayTimeNoMemory = -3,
              kPlayTimeFailure = -4;

// "not found", "unsupported", "no memory", "Failure" for the problem values; otherwise the length
// as "mm:ss", or "hh:mm:ss" from one hour on.
std::string PlayTimeText(int playTime);
// Whether the status is one of the problem words (drawn in red): it has no ':'.
bool IsProblemText(const std::string& status);
// The last part of a path (after the last '\\' or '/').
std::string FileNamePart(const std::string& path);
// The row selected after row `removed` went from a list that now has `remaining` rows: the row that
// took its place, or the new last one; -1 when the list is empty.
int SelectionAfterRemove(int removed, int remaining);
// The volume slider is usable exactly when the music is not paused.
bool MusicVolumeSliderEnabled(const AppSettings& settings);
// Before a save: with "Repeat selected" on and a current track, byte 173 becomes its index + 1.
void ApplyResumeRule(AppSettings& settings, int currentTrack);
// A probe's 100-ns length as whole seconds.
int SecondsOf100ns(long long duration);
