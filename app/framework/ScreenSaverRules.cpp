/*
 * Pure decisions on plain values, with no window or system call. System commands are compared
 * after masking off the low four bits, so 0xF012 counts as SYSCMD_MOVE; the state kept between
 * calls is the mouse counter's count and last position.
 */
#include "app/framework/ScreenSaverRules.h"

bool FrameworkSwallowsSysCommand(uint32_t command, bool fullScreen) {
  if (!fullScreen) return false;
  switch (command & 0xFFF0) {
    case SYSCMD_SIZE:
    case SYSCMD_MOVE:
    case SYSCMD_MAXIMIZE:
    case SYSCMD_KEYMENU:
    case SYSCMD_MONITORPOWER:
      return true;
    default:
      return false;
  }
}

bool ScreenSaverSwallowsSysCommand(uint32_t command, bool fullScreen) {
  switch (command & 0xFFF0) {
    case SYSCMD_CLOSE:
      return fullScreen;
    case SYSCMD_NEXTWINDOW:
    case SYSCMD_PREVWINDOW:
    case SYSCMD_SCREENSAVE:
      return true;
    default:
      return false;
  }
}

bool FrameworkAnswersPowerEvent(uint32_t event) {
  return event == POWER_QUERYSUSPEND || event == POWER_RESUMESUSPEND;
}

bool SuspendEndsScreenSaver(uint32_t event, bool hasVerifyFunction) {
  return event == POWER_SUSPEND && !hasVerifyFunction;
}

// Mode and setting are tested before the position is stored, so moves that do not count leave it
// alone. The tenth counted move gives 10 > 10, false; the eleventh gives 11 > 10, true.
bool CMouseExitCounter::OnMove(RunMode mode, bool exitOnMouseMove, int x, int y) {
  if (mode != ScreenSaver || !exitOnMouseMove) return false;
  if (x == m_lastX && y == m_lastY) return false;
  m_lastX = x;
  m_lastY = y;
  return ++m_count > kToleratedMoves;
}

bool ScreenSaverTakesCursor(const SCursorQuery& q) {
  if (q.mode != ScreenSaver && q.mode != Windowed && q.mode != Desktop) return false;
  if (q.checkingPassword || !q.active || !q.hasDevice) return false;
  return q.fullScreen || q.overClient;
}
