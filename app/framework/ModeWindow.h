#pragma once
// Where and how the aquarium window of each run mode is created, and the 4:3 shape of a window that
// is being sized. Portable so that the table is tested natively; the Win32 framework maps the style
// kinds to window styles.
#include <cstdint>

#include "settings/RunMode.h"
#include "settings/Settings.h"

// Render timer of the window modes: a window never draws more than about 33 frames a second.
constexpr uint32_t kRenderTimerMilliseconds = 30;
// The framework's client size when a mode gives none (ScreenSaver), centred on the screen.
constexpr int kDefaultClientWidth = 320;
constexpr int kDefaultClientHeight = 240;
// Smallest client area a drag may produce.
constexpr int kMinFourThreeWidth = 128;
constexpr int kMinFourThreeHeight = 96;

enum EWindowStyleKind {
  WINDOW_CHILD,   // child of the window on the command line, visible, no frame
  WINDOW_POPUP,   // pop-up, visible (full screen)
  WINDOW_FRAMED,  // pop-up with dialog frame, thick frame and minimise box
};

struct SModeWindow {
  EWindowStyleKind style = WINDOW_FRAMED;
  bool hasParent = false;  // created inside the window given on the command line
  // Position: of the outer corner (framed) or inside the parent's client area (child).
  int x = 0, y = 0;
  bool centred = false;    // x, y are to be computed so the window is centred on the screen
  int clientWidth = kDefaultClientWidth, clientHeight = kDefaultClientHeight;
  bool fullScreen = false;
  uint32_t renderTimerMs = 0;  // 0: render whenever the queue is empty
};

// The table of window set-up per mode. parentClient is the size of the parent's client area
// (Preview), screen the screen size (Desktop), window the saved "Window pos" state (Windowed).
SModeWindow SetupModeWindowFor(RunMode mode, const WindowState& window, ScreenSize parentClient,
                               ScreenSize screen);

struct SClientSize {
  int width = 0, height = 0;
};

// The client size a drag ends in when the window keeps 4:3: at least 128 x 96; when the height
// changed at least as much as the width (against the size before), the width follows the height,
// otherwise the height follows the width (both truncated).
SClientSize KeepFourThree(SClientSize before, SClientSize dragged);
