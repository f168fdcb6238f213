#pragma once
// The rules of the "Random Fish Setup" dialog: which species random slots may draw (the catalogue's
// candidate flags, called "selected" here), how many slots are random, the no-duplicates rule and the
// automatic refresh (settings bytes 184-186). The Win32 dialog (RandomFishDialog_win) shows this state
// and forwards clicks; everything it decides is here.
//
// The dialog is opened from the settings dialog and from the running aquarium; both give it what it
// needs of the program through IRandomFishHost, so it knows neither of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/FishCatalogue.h"
#include "settings/AppSettings.h"

class IRandomFishHost {
 public:
  virtual AppSettings& Settings() = 0;
  virtual std::vector<FishInfo>& Catalogue() = 0;
  // Icons for every catalogue entry that has none (FishInfo::icon then holds a CDib*).
  virtual void LoadFishIcons() = 0;
  // The population's own AddFish / RemoveFish, so that its fish count and drawn fish follow the slots.
  virtual int AddFish(int32_t number) = 0;
  virtual int RemoveFish(int32_t number) = 0;
  // Slots holding that species.
  virtual int CountFish(int32_t number) const = 0;
  // Draws every random slot anew.
  virtual void RefreshRandomFish() = 0;
  // Writes the catalogue's candidate flags into the program folder's "RandomFish"; false on failure.
  virtual bool SaveRandomCandidates() = 0;

 protected:
  ~IRandomFishHost() = default;
};

// Four species per grid row, 34 pixels high, 64 pixels per cell; the picture inside the two frames of
// a cell is 60 x 30.
constexpr int kRandomGridColumns = 4;
constexpr int kRandomGridRowHeight = 34;
constexpr int kRandomGridCellWidth = 64;
constexpr int kRandomIconWidth = 60;
constexpr int kRandomIconHeight = 30;

enum ERefreshUnit : uint8_t { kRefreshOff = 0, kRefreshMinutes = 1, kRefreshHours = 2 };

// Grid rows for `species` catalogue entries (rounded up).
int RandomGridRows(size_t species);
// The catalogue index of a cell, -1 when the cell holds no species.
int RandomGridSpecies(int row, int column, size_t species);
// The column under x within a row that holds a species, -1 when none.
int RandomGridColumnAt(int row, int x, size_t species);

// Slots of the record: holding 9999, and empty or holding 9999.
int CountRandomSlots(const AppSettings& settings);
int CountFreeOrRandomSlots(const AppSettings& settings);

// The species random slots may draw: flagged and with a non-zero number.
int CountSelected(const std::vector<FishInfo>& catalogue);
// True while at least one selectable species (number not 0) is not selected: "All" then selects all.
bool AnyUnselected(const std::vector<FishInfo>& catalogue);
// Flags every selectable species (number not 0) as `selected`.
void SelectAll(std::vector<FishInfo>& catalogue, bool selected);
// Inverts one entry's flag; false (nothing changes) for number 0 or an index outside the catalogue.
bool ToggleSelected(std::vector<FishInfo>& catalogue, int index);

// How many random fish can be drawn: without duplicates one per selected species, else one per slot
// once any species is selected; never more than the random slots.
int GenerableCount(int selected, bool noDuplicates, int randomCount, int max);

std::string RandomMaxText(int randomCount, int max);  // "Random/Max:%2d/%2d"
std::string GenerableText(int generable);             // "Generable:%2d"
const char* AllButtonText(bool allState);             // "All" / "No"
const char* AllButtonToolTip(bool allState);          // "All selected" / "No one selected"
// The slider's tool-tip: " 1 minute", " 5 hours".
std::string IntervalToolTip(int interval, ERefreshUnit unit);
// The grid's tool-tip over a cell: " 2 Zanclus canes ".
std::string SpeciesToolTip(int inTank, const std::string& name);

// The dialog's state over the live settings and catalogue. Changes go straight into them (as in the
// settings dialog, the record is saved by whoever saves the settings); the candidate flags are written
// to "RandomFish" only by Confirm, and Discard puts back the flags the dialog was opened with.
class CRandomFishSetup {
 public:
  explicit CRandomFishSetup(IRandomFishHost& host) : m_host(host) {}

  // Opening: the unit from byte 185 (minutes when off), an interval of 0 made 1, the slot counts and
  // the "All" state; remembers the flags for Discard.
  void Open();

  // The up-down control: +1 turns the first empty slot into a random one, -1 empties the first random
  // slot. True when the number of random slots changed.
  bool StepRandomSlots(int delta);
  // "All": every species gets the "All" state, which then inverts.
  void PressAll();
  // A grid click on catalogue entry `index`; true when its flag changed.
  bool ToggleSpecies(int index);
  void ToggleNoDuplicates();
  // "Auto refresh interval": off, or on with the current unit.
  void ToggleAutoRefresh();
  // "Minute" / "Hour": stored at once while the automatic refresh is on.
  void SetUnit(ERefreshUnit unit);
  // The slider: byte 186, kept within 1-60.
  void SetInterval(int interval);

  // "OK": the flags into "RandomFish". False when the file could not be written.
  bool Confirm();
  // Any other close: the flags the dialog was opened with (nothing is written).
  void Discard();

  int RandomCount() const { return CountRandomSlots(m_host.Settings()); }
  int Max() const { return CountFreeOrRandomSlots(m_host.Settings()); }
  int Generable() const;
  bool AllState() const { return m_allState; }
  bool NoDuplicates() const { return m_host.Settings().randomFishNoRepeat != 0; }
  bool AutoRefresh() const { return m_host.Settings().randomFishRefresh != kRefreshOff; }
  ERefreshUnit Unit() const { return m_unit; }
  int Interval() const { return m_host.Settings().randomFishInterval; }
  std::string IntervalTip() const { return IntervalToolTip(Interval(), m_unit); }

 private:
  IRandomFishHost& m_host;
  ERefreshUnit m_unit = kRefreshMinutes;
  bool m_allState = true;
  std::vector<int32_t> m_openedFlags;
};
