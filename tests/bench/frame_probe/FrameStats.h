#pragma once
// Figures of a run of presented frames: the intervals between them and the processor time spent on
// them. Plain arithmetic, kept apart from the sampling so that a test can feed it known intervals.
#include <cstddef>
#include <vector>

struct SFrameFigures {
  size_t frames = 0;          // frames presented during the span
  double seconds = 0;         // wall-clock span
  double medianMs = 0;        // of the frame intervals
  double p95Ms = 0;           // 95th percentile (nearest rank) of the frame intervals
  double minMs = 0;
  double maxMs = 0;
  double framesPerSecond = 0;
  double cpuMsPerFrame = 0;   // the child's user + kernel time over the span, per frame
  double cpuPercentOfCore = 0;
};

// The value at fraction q (0..1) of the sorted values by nearest rank: the smallest value with at
// least q of all values at or below it. 0 for no values.
double NearestRank(const std::vector<double>& sorted, double q);

// The median: the middle value, or the mean of the two middle values for an even count.
double Median(const std::vector<double>& sorted);

// intervalsMs: one entry per frame (need not be sorted). frames may exceed intervalsMs.size() when the
// first frame of the span has no predecessor to measure from.
SFrameFigures ComputeFigures(std::vector<double> intervalsMs, size_t frames, double seconds,
                             double cpuSeconds);
