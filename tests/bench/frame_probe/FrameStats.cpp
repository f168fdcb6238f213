/*
 * Turns frame intervals and the totals of a span into summary figures. ComputeFigures sorts its
 * own copy of the intervals once, and both helpers rely on that ascending order without checking
 * it.
 */
#include "FrameStats.h"

#include <algorithm>
#include <cmath>

double NearestRank(const std::vector<double>& sorted, double q)
{
  if (sorted.empty())
    return 0;
  // Rank ceil(q * n), 1-based; q = 0 gives the smallest value.
  double rank = std::ceil(q * double(sorted.size()));
  // Testing the rank before subtracting keeps q = 0 from wrapping the unsigned index.
  size_t index = rank < 1 ? 0 : size_t(rank) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

double Median(const std::vector<double>& sorted)
{
  const size_t n = sorted.size();
  if (n == 0)
    return 0;
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

SFrameFigures ComputeFigures(std::vector<double> intervalsMs, size_t frames, double seconds,
                             double cpuSeconds)
{
  std::sort(intervalsMs.begin(), intervalsMs.end());
  SFrameFigures f;
  f.frames = frames;
  f.seconds = seconds;
  f.medianMs = Median(intervalsMs);
  f.p95Ms = NearestRank(intervalsMs, 0.95);
  if (!intervalsMs.empty()) {
    f.minMs = intervalsMs.front();
    f.maxMs = intervalsMs.back();
  }
  // Rates come from the span's totals, not the intervals, and stay 0 for an empty span.
  if (seconds > 0) {
    f.framesPerSecond = double(frames) / seconds;
    f.cpuPercentOfCore = 100 * cpuSeconds / seconds;
  }
  if (frames > 0)
    f.cpuMsPerFrame = 1000 * cpuSeconds / double(frames);
  return f;
}
