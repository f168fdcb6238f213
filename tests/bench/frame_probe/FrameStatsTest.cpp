/*
 * Checks the frame arithmetic against hand-worked values: median and nearest rank on small sorted
 * lists, then ComputeFigures on unsorted intervals and on an empty run.
 */
#include "FrameStats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, MedianAndNearestRank) {
  struct {
    std::vector<double> sorted;
    double median, p50, p95;
  } const cases[] = {
      {{}, 0, 0, 0},
      {{7}, 7, 7, 7},
      {{1, 3}, 2, 1, 3},
      {{1, 2, 3}, 2, 2, 3},
      // 20 values: rank ceil(19) = 19 -> the 19th value, not the largest.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 10.5, 10, 19},
      // 21 values: rank ceil(19.95) = 20.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 11, 11, 20},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Median(c.sorted), c.median) << c.sorted.size();
    // Nearest rank never averages: {1, 3} gives rank ceil(1) = 1 and so 1, where the median is 2.
    EXPECT_DOUBLE_EQ(NearestRank(c.sorted, 0.5), c.p50) << c.sorted.size();
    EXPECT_DOUBLE_EQ(NearestRank(c.sorted, 0.95), c.p95) << c.sorted.size();
  }
}

TEST(FrameStats, FiguresFromUnsortedIntervals) {
  // A 30 ms rhythm with one late frame; 10 frames over 0.5 s with 0.1 s of processor time.
  const std::vector<double> intervals = {30, 31, 29, 30, 120, 30, 31, 30, 29, 30};
  const SFrameFigures f = ComputeFigures(intervals, 10, 0.5, 0.1);
  EXPECT_DOUBLE_EQ(f.medianMs, 30);
  // Rank ceil(9.5) = 10 of 10, so the single late frame is the percentile.
  EXPECT_DOUBLE_EQ(f.p95Ms, 120);
  EXPECT_DOUBLE_EQ(f.minMs, 29);
  EXPECT_DOUBLE_EQ(f.maxMs, 120);
  // The intervals add up to 390 ms, but the rate uses the span passed in: 10 / 0.5 = 20.
  EXPECT_DOUBLE_EQ(f.framesPerSecond, 20);
  EXPECT_DOUBLE_EQ(f.cpuMsPerFrame, 10);
  EXPECT_DOUBLE_EQ(f.cpuPercentOfCore, 20);
}

TEST(FrameStats, NoFramesGiveZeroesNotDivisionByZero) {
  // With processor time above 0, an unguarded division by the frame count would give infinity.
  const SFrameFigures f = ComputeFigures({}, 0, 0, 0.2);
  EXPECT_EQ(f.frames, 0u);
  EXPECT_DOUBLE_EQ(f.framesPerSecond, 0);
  EXPECT_DOUBLE_EQ(f.cpuMsPerFrame, 0);
  EXPECT_DOUBLE_EQ(f.medianMs, 0);
}

}  // namespace
