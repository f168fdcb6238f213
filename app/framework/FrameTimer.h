#pragma once
// Application time, frame delta and frame rate of the 3D framework.
//
// Times are seconds from the clock's own origin (not the program start), read from the
// high-resolution counter when the system has one, otherwise from the millisecond system time. The
// timer starts stopped: it stands still until the device has been created (the framework then calls
// StartTime). While stopped, UpdateTime sees the stop time, so a pause (menus, window sizing, a lost
// device) never shows up as a jump: the paused span is added to *paused total* on StartTime and
// subtracted from every application time after it.
//
// Per frame: UpdateTime() before stepping the scene; CountFrame() after presenting.
#include <cstdint>

#include "app/framework/Clock.h"

class CFrameTimer {
 public:
  // The frame delta never exceeds this, so a long stall does not throw the simulation forward.
  static constexpr double kMaxFrameDelta = 1.0;
  static constexpr double kInitialFramesPerSecond = 40.0;

  explicit CFrameTimer(IClock& clock = SystemClock());

  // Current clock time in seconds (ignores the stopped state).
  double Now() const;
  // Resumes a stopped timer; the stopped span no longer counts as application time.
  void StartTime();
  // Stops the timer (a second stop keeps the first stop time).
  void StopTime();
  // Before a frame: application time, elapsed time and frame delta from the previous UpdateTime.
  void UpdateTime();
  // After a frame: counts it; once at least a second has passed since the last rate, computes the
  // frame rate, restarts the count and returns true.
  bool CountFrame();
  // True right after CountFrame computed a new rate (until the next frame is counted).
  bool JustComputedRate() const { return m_frames == 0; }

  double AppTime() const { return m_appTime; }
  double FrameDelta() const { return m_frameDelta; }
  double Elapsed() const { return m_elapsed; }
  double FramesPerSecond() const { return m_fps; }
  bool IsStopped() const { return m_stopped; }

 private:
  IClock& m_clock;
  bool m_hasCounter = false;
  int64_t m_frequency = 0;
  bool m_stopped = true;
  double m_stopTime = 0;
  double m_pausedTotal = 0;
  double m_lastTime = 0;
  double m_appTime = 0;
  double m_elapsed = 0;
  double m_frameDelta = 0;
  double m_fps = kInitialFramesPerSecond;
  uint32_t m_frames = 0;
  double m_lastRateTime = 0;
};

// The program's one frame timer, over the system clock.
CFrameTimer& AppFrameTimer();
