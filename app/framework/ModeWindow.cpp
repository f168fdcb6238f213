/*
 * Holds two independent rules without any window calls: a table from run mode to window set-up,
 * and the correction of a dragged size to 4:3. Fields that a mode leaves alone keep the defaults
 * of SModeWindow.
 */
#include "app/framework/ModeWindow.h"

#include <cstdlib>

SModeWindow SetupModeWindowFor(RunMode mode, const WindowState& window, ScreenSize parentClient,
                               ScreenSize screen) {
  SModeWindow w;
  switch (mode) {
    case Preview:
      w.style = WINDOW_CHILD;
      w.hasParent = true;
      w.clientWidth = parentClient.width;
      w.clientHeight = parentClient.height;
      w.renderTimerMs = kRenderTimerMilliseconds;
      break;
    case ScreenSaver:
      w.style = WINDOW_POPUP;
      w.centred = true;
      w.fullScreen = true;
      break;
    case Desktop:
      w.style = WINDOW_CHILD;
      w.hasParent = true;
      w.clientWidth = screen.width;
      w.clientHeight = screen.height;
      w.renderTimerMs = kRenderTimerMilliseconds;
      break;
    default:  // Windowed (Config and ChangePassword create no window)
      w.style = WINDOW_FRAMED;
      w.x = window.left;
      w.y = window.top;
      w.clientWidth = window.width;
      w.clientHeight = window.ClientHeight();
      // Full screen sets the timer interval to 0, so frames are drawn whenever the queue is empty.
      w.fullScreen = window.windowed == 0;
      w.renderTimerMs = w.fullScreen ? 0 : kRenderTimerMilliseconds;
      break;
  }
  return w;
}

SClientSize KeepFourThree(SClientSize before, SClientSize dragged) {
  SClientSize s = dragged;
  // The minimums go first, so the comparison below sees the clamped size, and the derived side
  // cannot fall below its own minimum.
  if (s.width < kMinFourThreeWidth) s.width = kMinFourThreeWidth;
  if (s.height < kMinFourThreeHeight) s.height = kMinFourThreeHeight;
  // From 640 x 480 to 700 x 500 the width changed more (60 against 20), so the height becomes 700
  // * 3 / 4 = 525.
  if (std::abs(s.height - before.height) >= std::abs(s.width - before.width))
    s.width = s.height * 4 / 3;
  else
    s.height = s.width * 3 / 4;
  return s;
}
