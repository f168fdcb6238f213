#pragma once
// The framework's counted pause: menus, window sizing and dialogs nest their pause requests, and only
// the first request stops the frame timer and only the last release starts it again. While the count
// is above 0 the framework is not ready for drawing.
#include "app/framework/FrameTimer.h"

class CPauseCounter {
 public:
  // on: one more pause; off: one less (never below 0). The timer is touched only while frame moving
  // is on: stopped when the count becomes 1, started when it returns from 1 to 0.
  void SetPaused(bool on, bool frameMoving, CFrameTimer& timer);
  bool IsPaused() const { return m_count > 0; }
  int Count() const { return m_count; }

 private:
  int m_count = 0;
};
