/*
 * Answers the clock interface with the performance counter and the multimedia timer's
 * milliseconds.
 */
#include <windows.h>
#include <mmsystem.h>

#include "app/framework/Clock.h"

namespace {

class CWin32Clock final : public IClock {
 public:
  bool CounterFrequency(int64_t* frequency) override {
    LARGE_INTEGER f;
    // False sends CFrameTimer to Milliseconds(), so a zero frequency never reaches its division.
    if (!QueryPerformanceFrequency(&f) || f.QuadPart <= 0) return false;
    *frequency = f.QuadPart;
    return true;
  }
  int64_t Counter() override {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
  }
  uint32_t Milliseconds() override { return timeGetTime(); }
};

}  // namespace

IClock& SystemClock() {
  static CWin32Clock clock;
  return clock;
}
