#pragma once
// The help text shown with F1: its lines by run mode, and where it is placed on the screen.
#include <cstdint>
#include <string>

#include "settings/RunMode.h"

constexpr int HELP_LINE_COUNT = 26;
constexpr uint32_t HELP_BACKGROUND = 0x400000FFu;  // blue, a quarter opaque
constexpr int HELP_MARGIN = 15;
constexpr int HELP_TAB_COLUMN = 120;
constexpr char HELP_TAB_CHARACTER = '=';

// Key line 1-26 (each ends in a line feed); null outside.
const char* HelpLine(int line);
// " [F1]           = Help " followed by the mode line and the key lines of the mode. Preview shows the
// first line only; ChangePassword has no aquarium and gets the same.
std::string HelpTextFor(RunMode mode);

struct SHelpLayout {
  int penX = 4, penY = 0;  // where the layout starts
  int columnHeight = 0;    // a taller text continues in a column to the right
};
// The pen sits below the status line's last text (its height minus 2, truncated).
SHelpLayout HelpLayoutFor(float statusTextHeight, int screenHeight);

// Centres a laid-out text of textWidth x textHeight on the screen, each coordinate at least 0; a text both
// wider and taller than the screen stays where it was laid out.
void PlaceHelpText(int textWidth, int textHeight, int screenWidth, int screenHeight, int laidX, int laidY, int* x,
                   int* y);
