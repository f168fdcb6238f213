#include "platform/Random.h"

#include <gtest/gtest.h>

// The first values of the C runtime's rand() after srand(1) and srand(42), as the Microsoft runtime
// produces them; a seeded simulation depends on exactly this sequence.
TEST(Random, FollowsTheCRuntimeSequence)
{
  SeedRand(1);
  const int afterSeed1[] = {41, 18467, 6334, 26500, 19169};
  for (int expected : afterSeed1)
    EXPECT_EQ(Rand(), expected);

  SeedRand(42);
  const int afterSeed42[] = {175, 400, 17869, 30056, 16083};
  for (int expected : afterSeed42)
    EXPECT_EQ(Rand(), expected);
}

TEST(Random, StaysInRangeAndUnitIsNormalised)
{
  SeedRand(7);
  for (int i = 0; i < 100000; ++i) {
    int v = Rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, RAND_LIMIT);
  }
  SeedRand(7);
  int first = Rand();
  SeedRand(7);
  EXPECT_FLOAT_EQ(RandUnit(), first / 32767.0f);
}
