#pragma once
// The status line ("S"): display mode, depth buffer, a few flags and the frame rate; and the transient
// value messages (Ctrl+A, Ctrl+P, Ctrl+B, Ctrl+M, then "=" and "-") that take its place for 5 seconds.
#include <cstdint>
#include <string>

#include "platform/gfx/GfxTypes.h"
#include "settings/AppSettings.h"

// Every text here must keep to the status line's glyph set (kStatusGlyphSet of
// package/text/AquariumTexts.h): the text object has no other characters.
constexpr float VALUE_MESSAGE_SECONDS = 5.0f;

struct SStatusInfo {
  bool fullScreen = false;
  uint32_t modeWidth = 0, modeHeight = 0, modeBits = 0;  // full screen: the display mode
  uint32_t clientWidth = 0, clientHeight = 0;             // window: the back buffer
  GfxFormat desktopFormat = GFX_FMT_UNKNOWN;              // window: 32 bits for X8R8G8B8, else 16
  const char* depthName = "";                             // name of the depth-buffer format in use
  double framesPerSecond = 0.0;
};

// " %dx%dx%d (%s)", then " N" (real-time normals), " H" (cursor hidden), " L" (lights locked), then
// " FPS:%.02f".
std::string StatusLineText(const SStatusInfo& info, const AppSettings& settings);

enum EValueKind : int {
  VALUE_BUBBLE_AMOUNT = 0,
  VALUE_BUBBLE_POWER = 1,
  VALUE_BUBBLE_VOLUME = 2,
  VALUE_MUSIC_VOLUME = 3,
};

// "Bubble amount %d%%", "Bubble power %d%%", "Bubble volume %d%%", "Music volume %d%%".
std::string ValueMessageText(EValueKind kind, const AppSettings& settings);

// What showing and adjusting a value does beyond the settings byte.
class IValueTarget {
 public:
  // The value of `kind` changed in the settings: apply it (bubble target and emitter, sound volumes).
  virtual void ApplyValue(EValueKind kind) = 0;
  // Showing the bubble volume unmutes the bubble sound; showing the music volume resumes the music.
  virtual void UnmuteBubbleSound() = 0;
  virtual void ResumeMusic() = 0;

 protected:
  ~IValueTarget() = default;
};

// The status line's state: whether it is shown, its text, and the running value message.
class CStatusLine {
 public:
  bool Shown() const { return m_shown; }
  const std::string& Text() const { return m_text; }
  float MessageTimer() const { return m_timer; }
  EValueKind MessageKind() const { return m_kind; }
  // Drawn when shown or while a value message runs.
  bool Visible() const { return m_shown || m_timer > 0.0f; }

  // "S": shows or hides the line, stops a running value message and rebuilds the text.
  void Toggle(const SStatusInfo& info, const AppSettings& settings);
  // Rebuilds the text (a flag changed while shown, "L", "H", "N").
  void Rebuild(const SStatusInfo& info, const AppSettings& settings);
  // Shows value `kind` for 5 seconds (with the unmute and resume of the volumes).
  void ShowValue(EValueKind kind, AppSettings& settings, IValueTarget& target);
  // "=" (+1) and "-" (-1): changes the remembered kind's value, clamped to 0-100, applies it and shows
  // it again. Once the message has run out only the current value is shown (nothing changes unseen).
  void Adjust(int step, AppSettings& settings, IValueTarget& target);
  // After each frame: counts the message down and rebuilds the line when it ends, or once per frame
  // rate while shown. True when the text changed.
  bool AfterFrame(float frameTime, bool newFrameRate, const SStatusInfo& info, const AppSettings& settings);

 private:
  bool m_shown = false;
  std::string m_text;
  float m_timer = 0.0f;
  EValueKind m_kind = VALUE_BUBBLE_AMOUNT;
};
