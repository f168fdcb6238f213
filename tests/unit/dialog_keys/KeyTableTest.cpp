#include "dialog/KeyTable.h"

#include <gtest/gtest.h>

#include "scene/HelpText.h"

namespace {

TEST(KeyTable, RowsAreTheHelpLinesThenOneEmptyRow) {
  const struct {
    const char* text;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {""}},
      {"a = b\n", {"a = b", ""}},
      {"a = b\nc", {"a = b", "c", ""}},
      {"a\n\nb\n", {"a", "", "b", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyTableRows(c.text), c.rows) << c.text;
}

TEST(KeyTable, SettingsDialogShowsTheFullKeyList) {
  const std::vector<std::string> rows = KeyTableRows(HelpTextFor(Config));
  ASSERT_EQ(rows.size(), size_t(HELP_LINE_COUNT + 2));
  EXPECT_EQ(rows.front(), " [F1]           = Help ");
  for (int line = 1; line <= HELP_LINE_COUNT; ++line) {
    std::string expected = HelpLine(line);
    expected.pop_back();  // its line feed
    EXPECT_EQ(rows[size_t(line)], expected);
    EXPECT_FALSE(SplitKeyLine(rows[size_t(line)]).blank) << expected;
  }
  EXPECT_TRUE(SplitKeyLine(rows.back()).blank);
}

TEST(KeyTable, SplitsAtTheFirstEqualsSign) {
  const struct {
    const char* row;
    bool blank;
    const char* key;
    const char* description;
  } cases[] = {
      {" [F1]           = Help ", false, " [F1]", " Help "},
      {" [Right Click]\t = Toolbar popup/close", false, " [Right Click]", " Toolbar popup/close"},
      {" [ESC]          = Exit\n", false, " [ESC]", " Exit"},
      {"(ScreenSaver)", true, "", ""},
      {"", true, "", ""},
      {"no key here\nx = y", true, "", ""},  // only the text up to the line break counts
      {"   = lonely", false, "", " lonely"},
      {"a=b=c", false, "a", "b=c"},
      {"a =", false, "a", ""},
  };
  for (const auto& c : cases) {
    const SKeyLine line = SplitKeyLine(c.row);
    EXPECT_EQ(line.blank, c.blank) << c.row;
    EXPECT_EQ(line.key, c.key) << c.row;
    EXPECT_EQ(line.description, c.description) << c.row;
  }
}

TEST(KeyTable, KeyBoxIsAThirdOfTheRowOrTheKeysWidth) {
  const struct {
    SRect row;
    int keyWidth;
    int keyBoxWidth, descriptionLeft, descriptionWidth;
  } cases[] = {
      {{0, 0, 386, 24}, 50, 128, 128, 258},    // a third, truncated
      {{0, 24, 386, 24}, 128, 128, 128, 258},  // exactly a third
      {{0, 48, 386, 24}, 200, 200, 200, 186},  // a wide key pushes the description right
      {{0, 0, 386, 24}, 500, 500, 500, 0},     // wider than the row: nothing left to describe
      {{10, 0, 290, 24}, 0, 100, 110, 190},    // a third of the right coordinate, from the left edge
  };
  for (const auto& c : cases) {
    const SKeyRowBoxes boxes = KeyRowBoxes(c.row, c.keyWidth);
    EXPECT_EQ(boxes.key.x, c.row.x);
    EXPECT_EQ(boxes.key.width, c.keyBoxWidth) << c.keyWidth;
    EXPECT_EQ(boxes.description.x, c.descriptionLeft) << c.keyWidth;
    EXPECT_EQ(boxes.description.width, c.descriptionWidth) << c.keyWidth;
    for (const SRect& r : {boxes.key, boxes.description}) {
      EXPECT_EQ(r.y, c.row.y);
      EXPECT_EQ(r.height, c.row.height);
    }
  }
}

}  // namespace
