#include "audio/Volume.h"

#include <gtest/gtest.h>

TEST(Volume, PercentToAttenuation)
{
  const struct {
    int percent;
    int32_t attenuation;
  } cases[] = {
      {-5, -10000},  // below the range: as 0
      {0, -10000},   // silent, not the -5000 the formula would give
      {1, -4921},
      {50, -1464},
      {90, -61},     // -61.6: truncated towards zero, not rounded
      {99, 0},       // -0.6
      {100, 0},
      {150, 0},      // above the range: as 100
  };
  for (const auto& c : cases)
    EXPECT_EQ(PercentToAttenuation(c.percent), c.attenuation) << c.percent << " %";
}

TEST(Volume, Clamps)
{
  EXPECT_EQ(ClampPercent(-1), 0);
  EXPECT_EQ(ClampPercent(37), 37);
  EXPECT_EQ(ClampPercent(101), 100);
  EXPECT_EQ(ClampAttenuation(-20000), -10000);
  EXPECT_EQ(ClampAttenuation(-1464), -1464);
  EXPECT_EQ(ClampAttenuation(5), 0);
}
