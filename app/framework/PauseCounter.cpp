#include "app/framework/PauseCounter.h"

void CPauseCounter::SetPaused(bool on, bool frameMoving, CFrameTimer& timer) {
  if (on) {
    if (++m_count == 1 && frameMoving) timer.StopTime();
    return;
  }
  // An unpaired release is ignored: it must neither underflow the count nor restart a running timer.
  if (m_count == 0) return;
  if (--m_count == 0 && frameMoving) timer.StartTime();
}
