/*
 * Both ways of reading the choice end in the same check, so a raw value and a stored one are
 * judged alike.
 */
#include "settings/MonitorChoice.h"

#include "settings/SettingsWord.h"

namespace {
// The word counts only when present is true. Testing it before the cast keeps unnamed values out
// of the enum: 2 gives MONITORS_ALL.
EMonitorChoice ChoiceFromWord(bool present, uint32_t word)
{
  return present && (word == MONITORS_ALL || word == MONITORS_PRIMARY_ONLY) ? EMonitorChoice(word) : MONITORS_DEFAULT;
}
}  // namespace

EMonitorChoice MonitorChoiceFromValue(uint32_t type, const void* data, uint32_t size)
{
  uint32_t word = 0;
  const bool present = WordFromValue(type, data, size, &word);
  return ChoiceFromWord(present, word);
}

EMonitorChoice LoadMonitorChoice(const char* keyPath)
{
  uint32_t word = 0;
  const bool present = LoadSettingsWord(keyPath, MONITORS_VALUE, &word);
  return ChoiceFromWord(present, word);
}

bool SaveMonitorChoice(EMonitorChoice choice, const char* keyPath)
{
  return SaveSettingsWord(keyPath, MONITORS_VALUE, uint32_t(choice));
}
