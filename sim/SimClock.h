#pragma once
// The simulation clock: it advances only through Tick, which the world calls once per frame and which
// refuses ticks that come too soon, so the simulation runs at most about 60 steps per second and never
// integrates more than a tenth of a second at once.
#include <functional>

constexpr double SIM_MIN_TICK = 0.0166;   // seconds; a tick at or below this since the last is refused
constexpr double SIM_MAX_STEP = 0.1;      // the clamped step never exceeds this
constexpr double SIM_INITIAL_RATE = 30.0;

class CSimClock {
public:
  // Source of the system time in milliseconds (the program passes its millisecond clock; tests pass
  // a counter they move by hand). Fractions of a millisecond are allowed.
  using MillisecondSource = std::function<double()>;

  explicit CSimClock(MillisecondSource source);

  // Accepts a tick when more than SIM_MIN_TICK passed since the last accepted one.
  bool Tick();

  double Time() const { return m_time; }
  // The source's reading now (the system millisecond clock in the program), for seeding.
  double Milliseconds() const { return m_source(); }
  double Step() const { return m_step; }
  // "dtc" of the simulation: min(step, 0.1).
  float Dtc() const { return static_cast<float>(m_clampedStep); }
  double ClampedStep() const { return m_clampedStep; }
  double Rate() const { return m_rate; }
  int Scale() const { return m_scale; }

private:
  double Now() const { return m_source() * 0.001; }

  MillisecondSource m_source;
  double m_rate = SIM_INITIAL_RATE;
  double m_step = 1.0 / SIM_INITIAL_RATE;
  double m_clampedStep = 1.0 / SIM_INITIAL_RATE;
  double m_time = 0.0;
  double m_lastTick = 0.0;
  int m_scale = 1;
};

// Milliseconds of a monotonic host clock, for the default program clock.
double SystemMilliseconds();

// A one-shot timer on the simulation clock. A timer that was never restarted reports expired.
class CIntervalTimer {
public:
  explicit CIntervalTimer(double duration = 1.0) : m_duration(duration) {}

  void Restart(const CSimClock& clock)
  {
    m_start = clock.Time();
    m_elapsed = 0.0;
    m_expired = false;
  }
  void Advance(const CSimClock& clock)
  {
    m_elapsed = clock.Time() - m_start;
    if (m_elapsed > m_duration) {
      m_elapsed = m_duration;
      m_expired = true;
    }
  }
  bool Expired() const { return m_expired; }
  double Elapsed() const { return m_elapsed; }
  double Duration() const { return m_duration; }
  void SetDuration(double duration) { m_duration = duration; }

private:
  bool m_expired = true;
  double m_start = 0.0;
  double m_elapsed = 0.0;
  double m_duration;
};
