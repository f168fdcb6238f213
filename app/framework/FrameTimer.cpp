#include "app/framework/FrameTimer.h"

CFrameTimer::CFrameTimer(IClock& clock) : m_clock(clock) {
  m_hasCounter = m_clock.CounterFrequency(&m_frequency) && m_frequency > 0;
  // The timer stands still from its creation until StartTime.
  m_stopTime = Now();
  m_lastTime = m_stopTime;
  // The first rate is computed one second after creation, not against the clock's origin (which
  // would report a rate of nearly zero for the first second).
  m_lastRateTime = m_stopTime;
}

double CFrameTimer::Now() const {
  if (!m_hasCounter) return m_clock.Milliseconds() * 0.001;
  // Whole seconds and the remainder apart, so a large counter keeps its sub-second precision.
  int64_t c = m_clock.Counter();
  return double(c / m_frequency) + double(c % m_frequency) / double(m_frequency);
}

void CFrameTimer::StartTime() {
  double t = Now();
  if (m_stopped) m_pausedTotal += t - m_stopTime;
  m_lastTime = t;
  m_stopTime = 0;
  m_stopped = false;
}

void CFrameTimer::StopTime() {
  if (!m_stopped) m_stopTime = Now();
  m_lastTime = m_stopTime;
  m_stopped = true;
}

void CFrameTimer::UpdateTime() {
  double t = m_stopped ? m_stopTime : Now();
  m_appTime = t - m_pausedTotal;
  m_elapsed = t - m_lastTime;
  m_frameDelta = m_elapsed > kMaxFrameDelta ? kMaxFrameDelta : m_elapsed;
  m_lastTime = t;
}

bool CFrameTimer::CountFrame() {
  ++m_frames;
  double t = Now();
  double span = t - m_lastRateTime;
  if (span < 1.0) return false;
  m_fps = m_frames / span;
  m_frames = 0;
  m_lastRateTime = t;
  return true;
}

CFrameTimer& AppFrameTimer() {
  static CFrameTimer timer;
  return timer;
}
