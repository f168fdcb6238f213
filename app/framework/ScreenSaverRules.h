#pragma once
// The decisions of the framework and the screen-saver layer that do not need a window: which system
// commands are swallowed, which power notices end the screen saver, when mouse moves end it, and who
// owns the cursor. The Win32 layers ask these and act on the answer.
#include <cstdint>

#include "settings/RunMode.h"

// System command codes (the low four bits of the command are the system's own and are masked off).
constexpr uint32_t SYSCMD_SIZE = 0xF000;
constexpr uint32_t SYSCMD_MOVE = 0xF010;
constexpr uint32_t SYSCMD_MAXIMIZE = 0xF030;
constexpr uint32_t SYSCMD_NEXTWINDOW = 0xF040;
constexpr uint32_t SYSCMD_PREVWINDOW = 0xF050;
constexpr uint32_t SYSCMD_CLOSE = 0xF060;
constexpr uint32_t SYSCMD_KEYMENU = 0xF100;
constexpr uint32_t SYSCMD_SCREENSAVE = 0xF140;
constexpr uint32_t SYSCMD_MONITORPOWER = 0xF170;

// Power broadcast events.
constexpr uint32_t POWER_QUERYSUSPEND = 0x0000;
constexpr uint32_t POWER_SUSPEND = 0x0004;
constexpr uint32_t POWER_RESUMESUSPEND = 0x0007;

// The framework: in full screen, size, move, maximise, the keyboard menu and monitor power would
// disturb the device and are swallowed.
bool FrameworkSwallowsSysCommand(uint32_t command, bool fullScreen);
// The screen saver: close in full screen, and in every mode switching windows and starting the
// system's screen saver.
bool ScreenSaverSwallowsSysCommand(uint32_t command, bool fullScreen);
// The framework answers the suspend query and the resume notice with 1.
bool FrameworkAnswersPowerEvent(uint32_t event);
// The suspend notice ends a screen saver that has no password check of its own.
bool SuspendEndsScreenSaver(uint32_t event, bool hasVerifyFunction);

// Counts the mouse moves that end the screen saver: only in ScreenSaver mode with "exit on mouse
// move" (settings byte 169), only moves to a position other than the last one; ten are tolerated.
class CMouseExitCounter {
 public:
  static constexpr int kToleratedMoves = 10;

  // Run start and after a failed or cancelled password check; (x, y) is where the pointer is now.
  void Reset(int x, int y) {
    m_count = 0;
    m_lastX = x;
    m_lastY = y;
  }
  // True when this move ends the screen saver (the eleventh counted one).
  bool OnMove(RunMode mode, bool exitOnMouseMove, int x, int y);
  int Count() const { return m_count; }

 private:
  int m_count = 0;
  int m_lastX = 0, m_lastY = 0;
};

struct SCursorQuery {
  RunMode mode = Windowed;
  bool checkingPassword = false;
  bool active = false;
  bool hasDevice = false;
  bool fullScreen = false;
  bool overClient = false;  // the pointer is over the client area
};
// The screen saver hides the system cursor (the device cursor shows when enabled) in ScreenSaver,
// Windowed and Desktop modes, unless a password check runs, while active with a device, in full
// screen or over the client area.
bool ScreenSaverTakesCursor(const SCursorQuery& q);
