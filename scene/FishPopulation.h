#pragma once
// The tank's population: the 15 fish slots of the settings (0 empty, 9999 random, otherwise a fish
// number), the species drawn for random slots, the candidates they are drawn from, and the automatic
// refresh on the minute timer. The fish themselves live in the fish world; this class tells it what to
// add and remove through IFishPopulationPort.
//
// Fish count: the number of occupied slots, random slots included (whether or not a species was drawn
// for them), so that it can never drift from the slots; at most 15. ClearFish(false) sets it to 0 until
// the next PopulateTank.
#include <cstdint>
#include <vector>

#include "settings/RunMode.h"
#include "scene/FishCatalogue.h"
#include "settings/AppSettings.h"

class IFishPopulationPort {
 public:
  // Opens "Fish%04d.vmf" and adds all fish of the species to the world (its "Att.txt" says how many a
  // slot puts in); false when the package does not open.
  virtual bool AddSpecies(int32_t number) = 0;
  // Removes one slot's fish of species "Fish%04d".
  virtual void RemoveSpecies(int32_t number) = 0;
  virtual void RemoveAllFish() = 0;

 protected:
  ~IFishPopulationPort() = default;
};

// DrawRandomFish: k = trunc(Rand() x (1 / 32767) x n) (n - 1 for Rand() = 32767); the result is
// candidate k, removed from the list when `noRepeat`. 0 without candidates.
int32_t DrawRandomFish(std::vector<int32_t>& candidates, bool noRepeat);
// The candidate list: flagged entries with a non-zero number, in catalogue order.
std::vector<int32_t> BuildCandidateList(const std::vector<FishInfo>& catalogue);

class CFishPopulation {
 public:
  CFishPopulation(AppSettings& settings, IFishPopulationPort& port) : m_settings(settings), m_port(port) {}

  // Turns every slot into fish: random slots are drawn (in Config mode only counted); a slot whose
  // package is gone becomes 0.
  void PopulateTank(const std::vector<FishInfo>& catalogue, RunMode mode);
  // 1 when added: fails for 0, with 15 fish, without a free slot, or when the package does not open.
  // A 9999 added this way is drawn at the next refresh.
  int AddFish(int32_t number);
  // 1 when removed: fails for 0, with no fish, or when no slot holds the number. Removing a random slot
  // also takes its drawn species out of the tank.
  int RemoveFish(int32_t number);
  void ClearFish(bool clearSlots);
  // Draws every random slot anew from the catalogue's candidates.
  void RefreshRandomFish(const std::vector<FishInfo>& catalogue);
  // The minute timer: true when it refreshed.
  bool OnMinuteTimer(const std::vector<FishInfo>& catalogue, RunMode mode, bool minimised);
  // After the random-fish dialog: refresh when the number of drawn fish differs from the random slots
  // chosen, or a drawn fish is no longer a candidate.
  bool NeedsRefreshAfterSetup(const std::vector<FishInfo>& catalogue, int randomSlotsChosen) const;

  int CountFish(int32_t number) const;
  int CountDrawn() const;
  int CountFreeOrRandom() const;
  int FishCount() const { return m_fishCount; }
  int32_t Drawn(int slot) const { return m_drawn[slot]; }
  int RefreshCounter() const { return m_refreshCounter; }
  const std::vector<int32_t>& Candidates() const { return m_candidates; }
  void SetRandomSetupOpen(bool open) { m_setupOpen = open; }

 private:
  void DrawForSlot(int slot);

  AppSettings& m_settings;
  IFishPopulationPort& m_port;
  int m_fishCount = 0;
  int32_t m_drawn[FISH_SLOT_COUNT] = {};
  std::vector<int32_t> m_candidates;
  int m_refreshCounter = 0;
  bool m_setupOpen = false;
};
