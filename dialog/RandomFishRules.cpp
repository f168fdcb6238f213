/*
 * Works out the fish grid's geometry, the slot and species counts, the label texts and the
 * candidate flags, and holds the dialog's state on top of them. The free functions use only what
 * they are passed, while CRandomFishSetup asks its host for the live settings and catalogue on
 * each call, so its counts need no updating. Open has to run first: it takes the copy of the flags
 * that Discard restores and the unit that ToggleAutoRefresh stores.
 */
#include "dialog/RandomFishRules.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kMinInterval = 1;
constexpr int kMaxInterval = 60;
}  // namespace

// Adding one less than the column count rounds up: 9 species give (9 + 3) / 4 = 3 rows, and none
// give 0.
int RandomGridRows(size_t species) { return int((species + kRandomGridColumns - 1) / kRandomGridColumns); }

int RandomGridSpecies(int row, int column, size_t species) {
  if (row < 0 || column < 0 || column >= kRandomGridColumns) return -1;
  // With 9 species, row 2 column 0 is index 8 and valid, while column 1 gives 9 and so -1: the
  // last row may be partly empty.
  const size_t index = size_t(row) * kRandomGridColumns + size_t(column);
  return index < species ? int(index) : -1;
}

int RandomGridColumnAt(int row, int x, size_t species) {
  // Tested before dividing, since -10 / 64 truncates to 0 and would hit the first column.
  if (x < 0) return -1;
  const int column = x / kRandomGridCellWidth;
  return RandomGridSpecies(row, column, species) >= 0 ? column : -1;
}

int CountRandomSlots(const AppSettings& settings) {
  return int(std::count(std::begin(settings.fishSlots), std::end(settings.fishSlots), FISH_SLOT_RANDOM));
}

int CountFreeOrRandomSlots(const AppSettings& settings) {
  return CountRandomSlots(settings) +
         int(std::count(std::begin(settings.fishSlots), std::end(settings.fishSlots), FISH_SLOT_EMPTY));
}

int CountSelected(const std::vector<FishInfo>& catalogue) {
  return int(std::count_if(catalogue.begin(), catalogue.end(),
                           [](const FishInfo& f) { return f.candidate && f.number != 0; }));
}

bool AnyUnselected(const std::vector<FishInfo>& catalogue) {
  return std::any_of(catalogue.begin(), catalogue.end(),
                     [](const FishInfo& f) { return !f.candidate && f.number != 0; });
}

void SelectAll(std::vector<FishInfo>& catalogue, bool selected) {
  for (FishInfo& f : catalogue)
    if (f.number != 0) f.candidate = selected ? 1 : 0;
}

bool ToggleSelected(std::vector<FishInfo>& catalogue, int index) {
  if (index < 0 || size_t(index) >= catalogue.size() || catalogue[size_t(index)].number == 0) return false;
  FishInfo& f = catalogue[size_t(index)];
  f.candidate = f.candidate ? 0 : 1;
  return true;
}

// With 5 species selected, 8 random slots and a maximum of 12, the result is 5 without duplicates
// and min(12, 8) = 8 with them; no selection gives 0 either way.
int GenerableCount(int selected, bool noDuplicates, int randomCount, int max) {
  const int drawable = noDuplicates ? selected : (selected > 0 ? max : 0);
  return std::min(drawable, randomCount);
}

std::string RandomMaxText(int randomCount, int max) {
  char text[40];
  std::snprintf(text, sizeof text, "Random/Max:%2d/%2d", randomCount, max);
  return text;
}

std::string GenerableText(int generable) {
  char text[32];
  std::snprintf(text, sizeof text, "Generable:%2d", generable);
  return text;
}

const char* AllButtonText(bool allState) { return allState ? "All" : "No"; }
const char* AllButtonToolTip(bool allState) { return allState ? "All selected" : "No one selected"; }

std::string IntervalToolTip(int interval, ERefreshUnit unit) {
  char text[32];
  std::snprintf(text, sizeof text, " %d %s%s", interval, unit == kRefreshHours ? "hour" : "minute",
                interval > 1 ? "s" : "");
  return text;
}

std::string SpeciesToolTip(int inTank, const std::string& name) {
  return " " + std::to_string(inTank) + " " + name + " ";
}

void CRandomFishSetup::Open() {
  AppSettings& s = m_host.Settings();
  m_unit = s.randomFishRefresh == kRefreshHours ? kRefreshHours : kRefreshMinutes;
  // This goes into the live settings, and Discard does not take it back.
  if (s.randomFishInterval == 0) s.randomFishInterval = kMinInterval;
  m_allState = AnyUnselected(m_host.Catalogue());
  // Cleared first, because Discard pairs flags and entries by index and a second Open must not
  // append.
  m_openedFlags.clear();
  for (const FishInfo& f : m_host.Catalogue()) m_openedFlags.push_back(f.candidate);
}

bool CRandomFishSetup::StepRandomSlots(int delta) {
  if (delta > 0) return m_host.AddFish(FISH_SLOT_RANDOM) != 0;
  if (delta < 0) return m_host.RemoveFish(FISH_SLOT_RANDOM) != 0;
  return false;
}

void CRandomFishSetup::PressAll() {
  // The state names what this press does, so it is applied before it inverts; ToggleSpecies leaves
  // it alone.
  SelectAll(m_host.Catalogue(), m_allState);
  m_allState = !m_allState;
}

bool CRandomFishSetup::ToggleSpecies(int index) { return ToggleSelected(m_host.Catalogue(), index); }

void CRandomFishSetup::ToggleNoDuplicates() {
  uint8_t& flag = m_host.Settings().randomFishNoRepeat;
  flag = flag ? 0 : 1;
}

void CRandomFishSetup::ToggleAutoRefresh() {
  uint8_t& refresh = m_host.Settings().randomFishRefresh;
  // Switching on uses the unit kept in m_unit, which SetUnit also changes while the refresh is
  // off.
  refresh = refresh != kRefreshOff ? uint8_t(kRefreshOff) : uint8_t(m_unit);
}

void CRandomFishSetup::SetUnit(ERefreshUnit unit) {
  m_unit = unit == kRefreshHours ? kRefreshHours : kRefreshMinutes;
  if (AutoRefresh()) m_host.Settings().randomFishRefresh = m_unit;
}

void CRandomFishSetup::SetInterval(int interval) {
  // Clamped as int before narrowing: 300 becomes 60, where a plain uint8_t cast would give 44.
  m_host.Settings().randomFishInterval = uint8_t(std::clamp(interval, kMinInterval, kMaxInterval));
}

int CRandomFishSetup::Generable() const {
  return GenerableCount(CountSelected(m_host.Catalogue()), NoDuplicates(), RandomCount(), Max());
}

bool CRandomFishSetup::Confirm() { return m_host.SaveRandomCandidates(); }

void CRandomFishSetup::Discard() {
  std::vector<FishInfo>& catalogue = m_host.Catalogue();
  for (size_t i = 0; i < catalogue.size() && i < m_openedFlags.size(); ++i) catalogue[i].candidate = m_openedFlags[i];
}
