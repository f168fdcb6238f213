/*
 * Small calculations for the music page that need no window and keep no state; ApplyResumeRule
 * alone changes its argument.
 */
#include "dialog/MusicPageRules.h"

#include <cstdio>

// 65 gives "01:05" and 3725 gives "01:02:05". Negative values other than the four problem codes
// count as 0.
std::string PlayTimeText(int playTime) {
  switch (playTime) {
    case kPlayTimeFailure: return "Failure";
    case kPlayTimeNoMemory: return "no memory";
    case kPlayTimeUnsupported: return "unsupported";
    case kPlayTimeNotFound: return "not found";
    default: break;
  }
  const int seconds = playTime < 0 ? 0 : playTime;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

bool IsProblemText(const std::string& status) { return status.find(':') == std::string::npos; }

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removing row 4 of five leaves 4 rows, so row 3 is selected; removing row 1 keeps index 1.
int SelectionAfterRemove(int removed, int remaining) {
  if (remaining <= 0) return -1;
  if (removed < 0) return 0;
  return removed < remaining ? removed : remaining - 1;
}

bool MusicVolumeSliderEnabled(const AppSettings& settings) { return settings.musicPaused == 0; }

// The index is stored plus one because 0 means off. Track 254 gives 255, the most a byte holds;
// 255 would wrap to 0.
void ApplyResumeRule(AppSettings& settings, int currentTrack) {
  if (settings.repeatSelected != 0 && currentTrack >= 0 && currentTrack < 255)
    settings.repeatSelected = uint8_t(currentTrack + 1);
}

int SecondsOf100ns(long long duration) { return duration <= 0 ? 0 : int(duration / 10000000LL); }
