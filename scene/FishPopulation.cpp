/*
 * Keeps the slots in the settings, the species drawn for random slots and the fish behind the port
 * in step. PopulateTank goes through the slots and only adds fish, while AddFish and RemoveFish
 * change one slot at a time. OnMinuteTimer counts ticks and ends in RefreshRandomFish. Draws share
 * m_candidates, which is rebuilt before each round, so a number used up by no-repeat is available
 * again in the next one.
 */
#include "scene/FishPopulation.h"

#include "platform/Random.h"

int32_t DrawRandomFish(std::vector<int32_t>& candidates, bool noRepeat)
{
  const size_t n = candidates.size();
  if (n == 0)
    return 0;
  // With 4 candidates, Rand() = 20000 gives about 0.61 x 4 = 2.44, so k = 2.
  size_t k = size_t(double(Rand()) * (1.0 / RAND_LIMIT) * double(n));
  if (k >= n)
    k = n - 1;
  const int32_t number = candidates[k];
  if (noRepeat)
    candidates.erase(candidates.begin() + ptrdiff_t(k));
  return number;
}

std::vector<int32_t> BuildCandidateList(const std::vector<FishInfo>& catalogue)
{
  std::vector<int32_t> list;
  for (const FishInfo& f : catalogue)
    if (f.candidate && f.number != 0)
      list.push_back(f.number);
  return list;
}

// Expects m_drawn[slot] to be 0 already: it stays so when no candidate is left or the package does
// not open. With no-repeat, a number whose package fails is used up all the same.
void CFishPopulation::DrawForSlot(int slot)
{
  if (m_settings.fishSlots[slot] != FISH_SLOT_RANDOM)
    return;
  const int32_t number = DrawRandomFish(m_candidates, m_settings.randomFishNoRepeat != 0);
  if (number != 0 && m_port.AddSpecies(number))
    m_drawn[slot] = number;
}

void CFishPopulation::PopulateTank(const std::vector<FishInfo>& catalogue, RunMode mode)
{
  m_candidates = BuildCandidateList(catalogue);
  m_fishCount = 0;
  for (int i = 0; i < FISH_SLOT_COUNT; ++i) {
    // A reference, so emptying a slot whose package does not open changes the settings themselves.
    int32_t& slot = m_settings.fishSlots[i];
    m_drawn[i] = 0;
    if (slot == FISH_SLOT_EMPTY)
      continue;
    if (slot == FISH_SLOT_RANDOM) {
      ++m_fishCount;
      if (mode != Config)
        DrawForSlot(i);
      continue;
    }
    if (m_port.AddSpecies(slot))
      ++m_fishCount;
    else
      slot = FISH_SLOT_EMPTY;
  }
}

int CFishPopulation::AddFish(int32_t number)
{
  if (number == 0 || m_fishCount >= FISH_SLOT_COUNT)
    return 0;
  // The slots are searched as well as the count, because after ClearFish(false) the count is 0
  // while slots may still be occupied.
  int free = -1;
  for (int i = 0; i < FISH_SLOT_COUNT && free < 0; ++i)
    if (m_settings.fishSlots[i] == FISH_SLOT_EMPTY)
      free = i;
  // Checked before the world changes, so a species is never added without a slot to hold it.
  if (free < 0)
    return 0;
  if (number != FISH_SLOT_RANDOM && !m_port.AddSpecies(number))
    return 0;
  m_settings.fishSlots[free] = number;
  m_drawn[free] = 0;
  ++m_fishCount;
  return 1;
}

int CFishPopulation::RemoveFish(int32_t number)
{
  if (number == 0 || m_fishCount == 0)
    return 0;
  // The first match wins: with 9999 in slots 2 and 5, slot 2 is freed, whatever it had drawn.
  int slot = -1;
  for (int i = 0; i < FISH_SLOT_COUNT && slot < 0; ++i)
    if (m_settings.fishSlots[i] == number)
      slot = i;
  // Checked first: a number without a slot must not take another slot's fish out of the tank.
  if (slot < 0)
    return 0;
  if (number != FISH_SLOT_RANDOM) {
    m_port.RemoveSpecies(number);
  } else if (m_drawn[slot] != 0) {
    m_port.RemoveSpecies(m_drawn[slot]);
    m_drawn[slot] = 0;
  }
  m_settings.fishSlots[slot] = FISH_SLOT_EMPTY;
  --m_fishCount;
  return 1;
}

void CFishPopulation::ClearFish(bool clearSlots)
{
  // When the slots are kept, the zero count makes RemoveFish and CountFish return 0 until
  // something is counted again.
  m_fishCount = 0;
  m_port.RemoveAllFish();
  for (int i = 0; i < FISH_SLOT_COUNT; ++i) {
    m_drawn[i] = 0;
    if (clearSlots)
      m_settings.fishSlots[i] = FISH_SLOT_EMPTY;
  }
}

void CFishPopulation::RefreshRandomFish(const std::vector<FishInfo>& catalogue)
{
  // Any refresh restarts the count, so one asked for by hand also puts off the next automatic one
  // by a full interval.
  m_refreshCounter = 0;
  for (int i = 0; i < FISH_SLOT_COUNT; ++i)
    if (m_drawn[i] != 0) {
      // Old draws leave the tank before new ones are made, and the 0 stays if the new draw fails.
      m_port.RemoveSpecies(m_drawn[i]);
      m_drawn[i] = 0;
    }
  m_candidates = BuildCandidateList(catalogue);
  for (int i = 0; i < FISH_SLOT_COUNT; ++i)
    DrawForSlot(i);
}

bool CFishPopulation::OnMinuteTimer(const std::vector<FishInfo>& catalogue, RunMode mode, bool minimised)
{
  const uint8_t kind = m_settings.randomFishRefresh;
  if (mode == Preview || kind == 0 || m_setupOpen)
    return false;
  ++m_refreshCounter;
  const int interval = m_settings.randomFishInterval ? m_settings.randomFishInterval : 1;
  // Kind 2 counts in units of 60 ticks: an interval of 3 gives a limit of 180, other non-zero
  // kinds give 3.
  const int limit = kind == 2 ? interval * 60 : interval;
  // The counter keeps running while minimised, so an overdue refresh comes with the first tick
  // after the window is back.
  if (m_refreshCounter < limit || minimised)
    return false;
  RefreshRandomFish(catalogue);
  return true;
}

bool CFishPopulation::NeedsRefreshAfterSetup(const std::vector<FishInfo>& catalogue, int randomSlotsChosen) const
{
  // Slots whose draw failed are not counted: 3 chosen with 2 drawn returns true.
  if (CountDrawn() != randomSlotsChosen)
    return true;
  for (int32_t drawn : m_drawn) {
    if (drawn == 0)
      continue;
    bool candidate = false;
    for (const FishInfo& f : catalogue)
      if (f.number == drawn && f.candidate)
        candidate = true;
    if (!candidate)
      return true;
  }
  return false;
}

int CFishPopulation::CountFish(int32_t number) const
{
  if (number == 0 || m_fishCount == 0)
    return 0;
  int n = 0;
  for (int32_t slot : m_settings.fishSlots)
    n += slot == number;
  return n;
}

int CFishPopulation::CountDrawn() const
{
  int n = 0;
  for (int32_t d : m_drawn)
    n += d != 0;
  return n;
}

int CFishPopulation::CountFreeOrRandom() const
{
  int n = 0;
  for (int32_t slot : m_settings.fishSlots)
    n += slot == FISH_SLOT_EMPTY || slot == FISH_SLOT_RANDOM;
  return n;
}
