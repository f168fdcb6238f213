/*
 * Feeds a simulation clock from a millisecond value set by hand and checks which ticks it accepts,
 * how far it clamps the step, and how an interval timer counts. The clock reads the value through
 * a callback, so a test changes `ms` first and then ticks. The timer takes its progress from the
 * clock's last step, so it is advanced after the tick.
 */
#include <gtest/gtest.h>

#include "sim/SimClock.h"

namespace {

struct ManualTime {
  double ms = 1000.0;
  // The callback captures `this`, so a copied ManualTime would keep reading the old object's `ms`.
  CSimClock clock{[this] { return ms; }};
};

TEST(SimClock, TickGate)
{
  struct {
    double afterMs;
    bool accepted;
    double clampedStep;
  } cases[] = {
      {10.0, false, 1.0 / 30},  // too soon
      {16.6, false, 1.0 / 30},  // exactly the gate
      {17.0, true, 0.017},
      {500.0, true, 0.1},       // a stall integrates only a tenth of a second
      {100.0, true, 0.1},
      {99.0, true, 0.099},
  };
  for (const auto& c : cases) {
    ManualTime t;
    t.ms += c.afterMs;
    EXPECT_EQ(t.clock.Tick(), c.accepted) << c.afterMs;
    EXPECT_NEAR(t.clock.ClampedStep(), c.clampedStep, 1e-9) << c.afterMs;
  }
}

TEST(SimClock, AcceptedTickAdvancesTimeByTheFullStep)
{
  ManualTime t;
  const double start = t.clock.Time();
  t.ms += 500;
  ASSERT_TRUE(t.clock.Tick());
  EXPECT_NEAR(t.clock.Time() - start, 0.5, 1e-9);
  EXPECT_NEAR(t.clock.Step(), 0.5, 1e-9);
  EXPECT_NEAR(t.clock.Rate(), 2.0, 1e-9);
  // A refused tick changes nothing and does not move the last tick.
  t.ms += 10;
  EXPECT_FALSE(t.clock.Tick());
  EXPECT_NEAR(t.clock.Step(), 0.5, 1e-9);
  t.ms += 10;
  EXPECT_TRUE(t.clock.Tick());
  EXPECT_NEAR(t.clock.Step(), 0.02, 1e-9);
}

TEST(IntervalTimer, RunsOnceThenReportsExpired)
{
  ManualTime t;
  CIntervalTimer timer(0.5);
  EXPECT_TRUE(timer.Expired());  // never restarted
  timer.Restart(t.clock);
  EXPECT_FALSE(timer.Expired());
  t.ms += 300;
  t.clock.Tick();
  timer.Advance(t.clock);
  EXPECT_FALSE(timer.Expired());
  EXPECT_NEAR(timer.Elapsed(), 0.3, 1e-9);
  t.ms += 300;
  t.clock.Tick();
  timer.Advance(t.clock);
  EXPECT_TRUE(timer.Expired());
  // Elapsed stops at the interval: 0.3 + 0.3 would be 0.6, but 0.5 is reported.
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.5);
}

}  // namespace
