/*
 * Builds the dialog's short texts: a fixed format for each kind of number, and a fixed string for
 * each button id.
 */
#include "dialog/DialogTexts.h"

#include <cstdio>

#include "settings/AppSettings.h"

namespace {

// The format must take exactly one int. The longest int has 11 characters, so each format used
// here fits the 32 bytes.
std::string FormatInt(const char* format, int value)
{
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string TotalsText(int fishCount)
{
  char text[48];
  std::snprintf(text, sizeof text, " Fish: %d (Max %d) ", fishCount, FISH_SLOT_COUNT);
  return text;
}

// The doubled percent sign prints a single one: 40 becomes " 40% ".
std::string PercentTip(int value)
{
  return FormatInt(" %d%% ", value);
}

std::string ValueTip(int value)
{
  return FormatInt(" %d ", value);
}

std::string FramesTip(int value)
{
  return FormatInt(" %d fps ", value);
}

const char* FrameButtonToolTip(int id)
{
  switch (id) {
    case 1005: return "Clear all fishes";
    case 1006: return "Random fish setup";
    case 1007: return "Increase the fish";
    case 1008: return "Decrease the fish";
    case 1009: return "Use default setting";
    case 1010: return "Load setting file";
    case 1011: return "Save setting file";
    case 1012: return "Launch fullscreen mode";
    case 1013: return "Launch windowed mode";
    case 1014: return "Launch desktop mode";
    case 1015: return "Save changed and exit";
    default: return "";
  }
}
