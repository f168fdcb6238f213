/*
 * Turns the help text into rows, splits one row into key and description, and divides its width
 * between them, each step depending on its arguments alone.
 */
#include "dialog/KeyTable.h"

#include <algorithm>

#include "scene/HelpText.h"

std::vector<std::string> KeyTableRows(std::string_view helpText) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < helpText.size()) {
    // Without a further line feed the rest is the last piece, and start then passes the end.
    const size_t end = std::min(helpText.find('\n', start), helpText.size());
    rows.emplace_back(helpText.substr(start, end - start));
    start = end + 1;
  }
  rows.emplace_back();
  return rows;
}

SKeyLine SplitKeyLine(std::string_view row) {
  row = row.substr(0, row.find_first_of("\r\n"));
  SKeyLine line;
  const size_t tab = row.find(HELP_TAB_CHARACTER);
  if (tab == std::string_view::npos) return line;
  line.blank = false;
  // The aquarium's lines pad their keys with spaces, one with a tab; neither belongs to the key.
  std::string_view key = row.substr(0, tab);
  // A key of blanks only gives npos + 1, which is 0, so it becomes empty.
  key = key.substr(0, key.find_last_not_of(" \t") + 1);
  line.key = std::string(key);
  line.description = std::string(row.substr(tab + 1));
  return line;
}

SKeyRowBoxes KeyRowBoxes(const SRect& row, int keyTextWidth) {
  const int right = row.x + row.width;
  // For x 0 and width 390 the key gets 130, or 150 if its text needs that, leaving 240.
  const int keyWidth = std::max(right / 3, keyTextWidth);
  SKeyRowBoxes boxes;
  boxes.key = {row.x, row.y, keyWidth, row.height};
  const int descriptionLeft = row.x + keyWidth;
  boxes.description = {descriptionLeft, row.y, std::max(right - descriptionLeft, 0), row.height};
  return boxes;
}
