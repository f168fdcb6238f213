#pragma once
// The windows of the desktop as the start-up sequence sees them: enumeration, identity and the few
// actions taken on a running instance. The search rules themselves are portable (app/InstanceSearch.h)
// and run over this interface; the Win32 implementation answers from the real window manager.
#include <cstdint>
#include <string>
#include <vector>

// A window handle as a number; 0 is no window.
using WindowId = uint64_t;

class CWindowQuery {
public:
  virtual ~CWindowQuery() = default;

  // The top-level window with exactly this class and title (nullptr matches any), or 0.
  virtual WindowId FindTopLevel(const char* className, const char* title) = 0;
  // The direct children of a window in the system's order; parent 0 gives the top-level windows.
  virtual std::vector<WindowId> Children(WindowId parent) = 0;
  // Class name and title, each cut to at most `maxChars` characters.
  virtual std::string ClassName(WindowId window, size_t maxChars) = 0;
  virtual std::string Title(WindowId window, size_t maxChars) = 0;
  virtual bool IsMinimised(WindowId window) = 0;
  // Whether the window belongs to the thread of the current foreground window.
  virtual bool OnForegroundThread(WindowId window) = 0;
  // The pop-up window of `window` that was active last (the window itself when it has none).
  virtual WindowId LastActivePopup(WindowId window) = 0;

  // Restores a minimised window, raises it and makes it the foreground window.
  virtual void Activate(WindowId window) = 0;
  // Sends a message and waits until the receiving thread has handled it, but at most `timeoutMs`
  // milliseconds, and not at all when the system already counts that thread as hung. False when the
  // wait was given up (the message may still be handled later), true when it was handled.
  virtual bool SendAndWait(WindowId window, uint32_t message, uint32_t timeoutMs) = 0;
};

// The window system of this process (a host without one reports an empty desktop).
CWindowQuery& SystemWindowQuery();
