#pragma once
// Which key presses of the desktop's thread the control passes on to the aquarium. The desktop
// repeats a held key at the keyboard rate; the aquarium toggles most of its commands on a key, so a
// held key is let through at most once per repeat interval (the arrows, which move things, at the
// full rate). A held F1 alternates with key code 0 so that the help text does not flicker on and off
// at every accepted repeat but still reaches the aquarium as a key event.
#include <cstdint>

struct SKeyDecision {
  bool forward = false;    // post the key to the aquarium and swallow it
  uint32_t virtualKey = 0; // the key code to post (0 for a repeated F1)
  uint32_t keyData = 0;    // the key data to post: repeat count 1, scan code and extended bit kept
};

class CKeyFilter {
 public:
  static constexpr uint32_t kRepeatIntervalMs = 200;
  static constexpr uint32_t kLeft = 0x25;
  static constexpr uint32_t kRight = 0x27;
  static constexpr uint32_t kF1 = 0x70;

  // One key event of the thread (keyData as a keyboard hook receives it). `focusClass` is the class
  // name of the window with the keyboard focus, nullptr when no window has it. Key releases are never
  // forwarded and leave the filter's memory alone.
  SKeyDecision OnKeyEvent(uint32_t virtualKey, uint32_t keyData, uint32_t nowMs, const char* focusClass);

 private:
  uint32_t m_lastKey = 0;
  uint32_t m_lastMs = 0;
  bool m_any = false;
};

// Whether keys typed into a window of this class belong to the desktop (its icon list or its web
// view) rather than to, say, a rename box on it. Compared without regard to case.
bool IsDesktopFocusClass(const char* className);
