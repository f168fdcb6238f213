/*
 * Serves the frame timer's counter and millisecond readings from one monotonic clock, so setting
 * the system's time of day never makes them jump.
 */
#include <chrono>

#include "app/framework/Clock.h"

namespace {

class CSteadyClock final : public IClock {
 public:
  bool CounterFrequency(int64_t* frequency) override {
    *frequency = int64_t(std::chrono::steady_clock::period::den) / int64_t(std::chrono::steady_clock::period::num);
    return true;
  }
  int64_t Counter() override { return std::chrono::steady_clock::now().time_since_epoch().count(); }
  uint32_t Milliseconds() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Keeping only the low 32 bits gives the wrap that the interface describes.
    return uint32_t(ms.count());
  }
};

}  // namespace

IClock& SystemClock() {
  static CSteadyClock clock;
  return clock;
}
