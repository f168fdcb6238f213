#pragma once
// The key table of the settings dialog: the aquarium's help lines, one row each, split at the help
// text's tab character into a key part and its description. The Win32 dialog only paints what these
// rules give it.
#include <string>
#include <string_view>
#include <vector>

#include "dialog/DialogLayout.h"

// The rows for `helpText`: its lines in order without their line feeds (the empty piece after a
// final line feed is no line), then one empty row.
std::vector<std::string> KeyTableRows(std::string_view helpText);

struct SKeyLine {
  bool blank = true;        // the row has no "=" and shows nothing
  std::string key;          // before "=", trailing blanks removed
  std::string description;  // after "=", as written
};
// Splits a row (only the text up to a line break counts) at its first "=".
SKeyLine SplitKeyLine(std::string_view row);

struct SKeyRowBoxes {
  SRect key, description;
};
// The key box starts at the row's left edge and is a third of the row's right coordinate wide, or
// as wide as the key text when that is wider (the description is pushed right, never clipping the
// key); the description fills the rest of the row (empty when the key needs all of it).
SKeyRowBoxes KeyRowBoxes(const SRect& row, int keyTextWidth);
