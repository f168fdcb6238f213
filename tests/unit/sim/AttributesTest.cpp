/*
 * Checks how the text of a fish attribute file becomes a CFishAttributes record: a count and six
 * decimal numbers, one per line. The tests cover a plain file, a table of accepted and refused
 * spellings, the limit set by the size argument and the values of a record nothing was parsed
 * into. Parsing is all or nothing, so a refused text leaves the record as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sim/FishAttributes.h"

namespace {

TEST(FishAttributes, ParsesSevenLines)
{
  // The order of the lines is fixed: the checks below name the fields in the order their values
  // appear here.
  const char text[] = "1\r\n0.4\r\n0.4\r\n0.6\r\n1.0\r\n0.0\r\n0.0\r\n";
  CFishAttributes a;
  ASSERT_TRUE(ParseFishAttributes(text, std::strlen(text), &a));
  EXPECT_EQ(a.count, 1);
  EXPECT_FLOAT_EQ(a.cruiseFactor, 0.4f);
  EXPECT_FLOAT_EQ(a.swimFrequency, 0.4f);
  EXPECT_FLOAT_EQ(a.swimAmplitude, 0.6f);
  EXPECT_FLOAT_EQ(a.heightLimit, 1.0f);
  EXPECT_FLOAT_EQ(a.schoolSpacing, 0.0f);
  EXPECT_FLOAT_EQ(a.schoolStrength, 0.0f);
}

TEST(FishAttributes, AcceptsAndRejects)
{
  struct {
    const char* text;
    bool ok;
    int count;
    float last;
  } cases[] = {
      {"3\n0.5\n0.6\n0.5\n0.8\n0.2\n1.5", true, 3, 1.5f},           // no final line feed
      {"3 fish\n0.5 cruise\n.6\n5e-1\n+0.8\n0.2\n-1.5\n", true, 3, -1.5f},  // trailing words, forms
      {"  2\n\t0.5\n0.6\n0.5\n0.8\n0.2\n1\n", true, 2, 1.0f},       // leading blanks
      {"2\n0.5\n0.6\n0.5\n0.8\n0.2\n", false, 0, 0},                // six values
      {"", false, 0, 0},
      {"2\n0.5\nfast\n0.5\n0.8\n0.2\n1\n", false, 0, 0},            // not a number
      {"2.5\n0.5\n0.6\n0.5\n0.8\n0.2\n1\n", true, 2, 1.0f},         // count read as an integer
      {"x2\n0.5\n0.6\n0.5\n0.8\n0.2\n1\n", false, 0, 0},
      {"2\n0.5\n0.6\n0.5\n0.8\n0.2\ninf\n", false, 0, 0},           // decimal only
      {"2\n0.5\n0.6\n0.5\n0.8\n0.2\nnan\n", false, 0, 0},
      {"2\n0.5\n0.6\n0.5\n0.8\n0.2\n0x10\n", true, 2, 0.0f},        // reads the 0, ignores the rest
      {"2\n0.5\n0.6\n0.5\n0.8\n0.2\n1e39\n", false, 0, 0},          // beyond float
      {"99999999999\n0.5\n0.6\n0.5\n0.8\n0.2\n1\n", false, 0, 0},   // beyond int
      {"2\n.\n0.6\n0.5\n0.8\n0.2\n1\n", false, 0, 0},
      {"-\n0.5\n0.6\n0.5\n0.8\n0.2\n1\n", false, 0, 0},
  };
  for (const auto& c : cases) {
    CFishAttributes a;
    // A value no case produces, so an untouched record can be told from one that was written to.
    a.count = -7;
    EXPECT_EQ(ParseFishAttributes(c.text, std::strlen(c.text), &a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a.count, c.count) << c.text;
      // The last line's value stands for the rest: it comes out right only if the lines before it
      // were consumed correctly.
      EXPECT_FLOAT_EQ(a.schoolStrength, c.last) << c.text;
    } else {
      EXPECT_EQ(a.count, -7) << "rejected input must leave the record alone: " << c.text;
    }
  }
}

TEST(FishAttributes, NeverReadsPastTheBuffer)
{
  // The digits continue past the given size; only the first size bytes count.
  const char text[] = "1\n2\n3\n4\n5\n6\n789";
  CFishAttributes a;
  // The text has 15 characters, so a size of 13 ends after the 7 of "789"; reading on would give
  // 78 or 789.
  ASSERT_TRUE(ParseFishAttributes(text, std::strlen(text) - 2, &a));
  EXPECT_FLOAT_EQ(a.schoolStrength, 7.0f);
  EXPECT_FALSE(ParseFishAttributes(nullptr, 10, &a));
}

TEST(FishAttributes, DefaultsOfARecordWithoutAFile)
{
  const CFishAttributes a;
  EXPECT_EQ(a.count, 0);
  EXPECT_FLOAT_EQ(a.swimFrequency, 0.6f);
  EXPECT_FLOAT_EQ(a.swimAmplitude, 0.5f);
  EXPECT_FLOAT_EQ(a.heightLimit, 1.0f);
}

}  // namespace
