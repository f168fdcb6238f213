#include <gtest/gtest.h>

#include "app/framework/FrameTimer.h"
#include "app/framework/PauseCounter.h"

namespace {

// A clock the test moves by hand; counts in microseconds, or milliseconds only when told it has no
// high-resolution counter.
class CFakeClock final : public IClock {
 public:
  bool CounterFrequency(int64_t* frequency) override {
    if (!hasCounter) return false;
    *frequency = 1000000;
    return true;
  }
  int64_t Counter() override { return micros; }
  uint32_t Milliseconds() override { return uint32_t(micros / 1000); }
  void Advance(double seconds) { micros += int64_t(seconds * 1e6 + 0.5); }
  bool hasCounter = true;
  int64_t micros = 5000000000;  // 5000 s after the clock's origin
};

TEST(FrameTimer, StandsStillUntilStarted) {
  CFakeClock clock;
  CFrameTimer timer(clock);
  EXPECT_TRUE(timer.IsStopped());
  timer.UpdateTime();
  double t0 = timer.AppTime();
  clock.Advance(3);
  timer.UpdateTime();
  EXPECT_DOUBLE_EQ(timer.AppTime(), t0);
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.0);
  EXPECT_DOUBLE_EQ(timer.FramesPerSecond(), 40.0);
}

TEST(FrameTimer, StartUpdateAndDeltaCap) {
  CFakeClock clock;
  CFrameTimer timer(clock);
  timer.StartTime();
  struct {
    double step, delta, elapsed;
  } steps[] = {{0.016, 0.016, 0.016}, {0.5, 0.5, 0.5}, {1.0, 1.0, 1.0}, {2.5, 1.0, 2.5}, {0.0, 0.0, 0.0}};
  for (auto& s : steps) {
    clock.Advance(s.step);
    timer.UpdateTime();
    EXPECT_NEAR(timer.FrameDelta(), s.delta, 1e-9) << s.step;
    EXPECT_NEAR(timer.Elapsed(), s.elapsed, 1e-9) << s.step;
  }
  // Application time is clock time minus the stopped span since construction (0 here).
  EXPECT_NEAR(timer.AppTime(), timer.Now(), 1e-9);
}

TEST(FrameTimer, StoppedSpanIsExcludedFromApplicationTime) {
  CFakeClock clock;
  CFrameTimer timer(clock);
  clock.Advance(7);  // stopped from construction: these 7 s never count
  timer.StartTime();
  clock.Advance(1);
  timer.UpdateTime();
  double before = timer.AppTime();
  EXPECT_NEAR(before, timer.Now() - 7, 1e-9);
  timer.StopTime();
  clock.Advance(10);
  timer.StopTime();  // a second stop keeps the first stop time
  clock.Advance(5);
  timer.UpdateTime();
  EXPECT_NEAR(timer.AppTime(), before, 1e-9);
  timer.StartTime();
  clock.Advance(0.25);
  timer.UpdateTime();
  EXPECT_NEAR(timer.AppTime(), before + 0.25, 1e-9);
  // No time jump after the pause: the delta is only what passed since the restart.
  EXPECT_NEAR(timer.FrameDelta(), 0.25, 1e-9);
}

TEST(FrameTimer, FrameRateOncePerSecond) {
  CFakeClock clock;
  CFrameTimer timer(clock);
  timer.StartTime();
  // 25 frames 0.04 s apart: the rate appears with the frame that completes the second.
  for (int i = 1; i <= 24; ++i) {
    clock.Advance(0.04);
    EXPECT_FALSE(timer.CountFrame()) << i;
    EXPECT_FALSE(timer.JustComputedRate());
  }
  clock.Advance(0.04);
  EXPECT_TRUE(timer.CountFrame());
  EXPECT_TRUE(timer.JustComputedRate());
  EXPECT_NEAR(timer.FramesPerSecond(), 25.0, 1e-9);
  // A slow second: 2 frames over 4 seconds.
  clock.Advance(0.5);
  EXPECT_FALSE(timer.CountFrame());
  EXPECT_FALSE(timer.JustComputedRate());
  clock.Advance(3.5);
  EXPECT_TRUE(timer.CountFrame());
  EXPECT_NEAR(timer.FramesPerSecond(), 0.5, 1e-9);
}

TEST(FrameTimer, MillisecondFallbackAndCounterPrecision) {
  CFakeClock ms;
  ms.hasCounter = false;
  ms.micros = 1234567;
  CFrameTimer coarse(ms);
  EXPECT_DOUBLE_EQ(coarse.Now(), 1.234);
  CFakeClock big;
  big.micros = 8640000000000;  // 100 days of microseconds
  CFrameTimer fine(big);
  double t0 = fine.Now();
  big.micros += 1;
  EXPECT_GT(fine.Now(), t0);
}

TEST(PauseCounter, NestedPausesStopAndStartOnce) {
  CFakeClock clock;
  CFrameTimer timer(clock);
  timer.StartTime();
  CPauseCounter pause;
  struct {
    bool on;
    bool stoppedAfter;
    int count;
  } steps[] = {
      {true, true, 1},    // menu opens: timer stops
      {true, true, 2},    // sizing inside: nothing more
      {false, true, 1},   // sizing ends: still paused
      {false, false, 0},  // menu closes: timer runs
      {false, false, 0},  // unpaired release: ignored, never negative
      {true, true, 1},
  };
  for (auto& s : steps) {
    pause.SetPaused(s.on, true, timer);
    EXPECT_EQ(timer.IsStopped(), s.stoppedAfter);
    EXPECT_EQ(pause.Count(), s.count);
    EXPECT_EQ(pause.IsPaused(), s.count > 0);
  }
}

TEST(PauseCounter, PausedTimeDoesNotAdvanceAndFrameMovingOffLeavesTimerAlone) {
  CFakeClock clock;
  CFrameTimer timer(clock);
  timer.StartTime();
  timer.UpdateTime();
  double before = timer.AppTime();
  CPauseCounter pause;
  pause.SetPaused(true, true, timer);
  clock.Advance(30);  // the system menu stays open
  timer.UpdateTime();
  EXPECT_NEAR(timer.AppTime(), before, 1e-9);
  pause.SetPaused(false, true, timer);
  clock.Advance(0.1);
  timer.UpdateTime();
  EXPECT_NEAR(timer.AppTime(), before + 0.1, 1e-9);

  CPauseCounter still;
  still.SetPaused(true, false, timer);
  EXPECT_FALSE(timer.IsStopped());
  EXPECT_TRUE(still.IsPaused());
  still.SetPaused(false, false, timer);
  EXPECT_FALSE(still.IsPaused());
}

}  // namespace
