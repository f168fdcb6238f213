/*
 * Composes the status texts and decides which one holds the single text buffer. While m_timer is
 * above zero a value message owns m_text; otherwise the status line does. ShowValue starts a
 * message, Adjust goes through it to restart the countdown, and AfterFrame hands the text back to
 * the line if that is shown.
 */
#include "scene/StatusLine.h"

#include <algorithm>
#include <cstdio>

std::string StatusLineText(const SStatusInfo& info, const AppSettings& settings)
{
  uint32_t w = info.clientWidth, h = info.clientHeight;
  uint32_t bits = info.desktopFormat == GFX_FMT_X8R8G8B8 ? 32 : 16;
  if (info.fullScreen) {
    w = info.modeWidth;
    h = info.modeHeight;
    bits = info.modeBits;
  }
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, " %ux%ux%u (%s)", unsigned(w), unsigned(h), unsigned(bits),
                info.depthName ? info.depthName : "");
  // Each part brings its own leading space, so a flag that is off leaves no gap, as in "
  // 800x600x32 (D24S8) H FPS:59.94".
  std::string text = buffer;
  if (settings.realTimeNormals)
    text += " N";
  if (settings.hideCursor)
    text += " H";
  if (settings.lightLock)
    text += " L";
  std::snprintf(buffer, sizeof buffer, " FPS:%.02f", info.framesPerSecond);
  text += buffer;
  return text;
}

namespace {
uint8_t* ValueByte(EValueKind kind, AppSettings& s)
{
  switch (kind) {
    case VALUE_BUBBLE_AMOUNT: return &s.bubbleAmount;
    case VALUE_BUBBLE_POWER: return &s.bubblePower;
    case VALUE_BUBBLE_VOLUME: return &s.bubbleVolume;
    default: return &s.musicVolume;
  }
}
}  // namespace

std::string ValueMessageText(EValueKind kind, const AppSettings& settings)
{
  static const char* const kFormats[] = {"Bubble amount %d%%", "Bubble power %d%%", "Bubble volume %d%%",
                                         "Music volume %d%%"};
  // The kind indexes kFormats, whose order must follow EValueKind; a value out of range is treated
  // as the bubble amount.
  const int k = kind >= VALUE_BUBBLE_AMOUNT && kind <= VALUE_MUSIC_VOLUME ? int(kind) : 0;
  AppSettings copy = settings;  // 188 bytes; keeps one accessor for reading and writing
  const int value = *ValueByte(EValueKind(k), copy);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, kFormats[k], value);
  return buffer;
}

void CStatusLine::Toggle(const SStatusInfo& info, const AppSettings& settings)
{
  m_shown = !m_shown;
  // Visible() also looks at the timer, so without this reset a running message would keep the line
  // on screen after it was switched off.
  m_timer = 0.0f;
  Rebuild(info, settings);
}

void CStatusLine::Rebuild(const SStatusInfo& info, const AppSettings& settings)
{
  m_text = StatusLineText(info, settings);
}

void CStatusLine::ShowValue(EValueKind kind, AppSettings& settings, IValueTarget& target)
{
  m_kind = kind;
  m_timer = VALUE_MESSAGE_SECONDS;
  if (kind == VALUE_BUBBLE_VOLUME) {
    settings.bubbleSoundMuted = 0;
    target.UnmuteBubbleSound();
  } else if (kind == VALUE_MUSIC_VOLUME) {
    settings.musicPaused = 0;
    target.ResumeMusic();
  }
  m_text = ValueMessageText(kind, settings);
}

void CStatusLine::Adjust(int step, AppSettings& settings, IValueTarget& target)
{
  // The sum is done in int, so 0 - 1 clamps to 0 instead of wrapping to 255. After the message has
  // run out, the first key press only brings the value back and the next one changes it.
  if (m_timer > 0.0f) {
    uint8_t* value = ValueByte(m_kind, settings);
    *value = uint8_t(std::clamp(int(*value) + step, 0, 100));
    target.ApplyValue(m_kind);
  }
  ShowValue(m_kind, settings, target);
}

bool CStatusLine::AfterFrame(float frameTime, bool newFrameRate, const SStatusInfo& info, const AppSettings& settings)
{
  if (m_timer > 0.0f) {
    m_timer -= frameTime;
    // With the line hidden nothing is rebuilt: the old message stays in m_text, but Visible() is
    // now false.
    if (m_timer <= 0.0f && m_shown) {
      Rebuild(info, settings);
      return true;
    }
    return false;
  }
  if (m_shown && newFrameRate) {
    Rebuild(info, settings);
    return true;
  }
  return false;
}
