/*
 * Decides for each key event whether the aquarium gets it, remembering only the last accepted key
 * and its time.
 */
#include "desktop_control/KeyFilter.h"

#include <cctype>
#include <string_view>

namespace {

constexpr uint32_t kReleasedBit = 0x80000000u;
constexpr uint32_t kScanCodeBits = 0x0000FF00u;  // bits 8-15 of the key data

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool IsDesktopFocusClass(const char* className) {
  return EqualsIgnoringCase(className, "SysListView32") || EqualsIgnoringCase(className, "Internet Explorer_Server");
}

SKeyDecision CKeyFilter::OnKeyEvent(uint32_t virtualKey, uint32_t keyData, uint32_t nowMs, const char* focusClass) {
  SKeyDecision decision;
  if (keyData & kReleasedBit) return decision;
  // Rebuilds the key data with a repeat count of 1: 0x001E0005 becomes 0x00000001.
  decision.keyData = 1u | (keyData & kScanCodeBits);

  // Unsigned difference: correct across the wrap of the millisecond counter.
  const bool repeated = m_any && virtualKey == m_lastKey && nowMs - m_lastMs <= kRepeatIntervalMs;
  // A dropped repeat leaves the memory alone, so the interval runs from the last accepted press.
  if (repeated && virtualKey != kLeft && virtualKey != kRight) {
    if (virtualKey != kF1) return decision;
    // Storing 0 makes the next F1 count as new: a held F1 gives 0x70, 0, 0x70.
    virtualKey = 0;
  }
  m_lastKey = virtualKey;
  m_lastMs = nowMs;
  m_any = true;

  if (focusClass && !IsDesktopFocusClass(focusClass)) return decision;
  decision.forward = true;
  decision.virtualKey = virtualKey;
  return decision;
}
