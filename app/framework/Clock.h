#pragma once
// The time sources of the frame timer: the high-resolution counter (when the system has one) and the
// millisecond system time. The timer reads them through this interface so that tests drive it with a
// fake clock; SystemClock() is the platform's (QueryPerformanceCounter and timeGetTime on Windows,
// std::chrono::steady_clock elsewhere).
#include <cstdint>

class IClock {
 public:
  virtual ~IClock() = default;
  // Counts per second of the high-resolution counter; false when there is none.
  virtual bool CounterFrequency(int64_t* frequency) = 0;
  virtual int64_t Counter() = 0;
  // The system's millisecond time (wraps after 49.7 days).
  virtual uint32_t Milliseconds() = 0;
};

// The one clock of the running program (never null; lives for the whole process).
IClock& SystemClock();
