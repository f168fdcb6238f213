/*
 * Turns a millisecond source into simulated seconds and steps, measured from the last accepted
 * tick.
 */
#include "sim/SimClock.h"

#include <algorithm>
#include <chrono>

CSimClock::CSimClock(MillisecondSource source) : m_source(std::move(source))
{
  m_time = Now();
  m_lastTick = m_time;
}

bool CSimClock::Tick()
{
  const double now = Now();
  const double elapsed = now - m_lastTick;
  // A refusal keeps m_lastTick, so short waits add up: calls 0.010 s apart give one step of 0.020
  // s.
  if (elapsed <= SIM_MIN_TICK)
    return false;
  m_step = elapsed;
  m_clampedStep = std::min(elapsed, SIM_MAX_STEP);
  m_time += elapsed * m_scale;
  m_rate = 1.0 / elapsed;
  m_lastTick = now;
  return true;
}

double SystemMilliseconds()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
