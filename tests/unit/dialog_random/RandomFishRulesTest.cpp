// The random fish dialog's rules over a real population: slot steps, counts, selection, the refresh
// settings, and what "OK" and the other closes leave behind.
#include "dialog/RandomFishRules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scene/FishPopulation.h"

namespace {

class CNoWorld final : public IFishPopulationPort {
 public:
  bool AddSpecies(int32_t) override { return true; }
  void RemoveSpecies(int32_t) override {}
  void RemoveAllFish() override {}
};

// The program's side: the population's own slot rules, and "RandomFish" as bytes.
class CFakeHost final : public IRandomFishHost {
 public:
  CFakeHost() {
    std::memset(&settings, 0, sizeof settings);
    for (int32_t number : {1001, 1002, 1003, 1004, 1005}) catalogue.push_back({0, number, 0, 0, "Fish"});
  }
  AppSettings& Settings() override { return settings; }
  std::vector<FishInfo>& Catalogue() override { return catalogue; }
  void LoadFishIcons() override {}
  int AddFish(int32_t number) override { return population.AddFish(number); }
  int RemoveFish(int32_t number) override { return population.RemoveFish(number); }
  int CountFish(int32_t number) const override { return population.CountFish(number); }
  void RefreshRandomFish() override { population.RefreshRandomFish(catalogue); }
  bool SaveRandomCandidates() override {
    ++saves;
    file = RandomFishFileBytes(catalogue);
    return true;
  }

  void FillSlots(std::initializer_list<int32_t> slots) {
    int i = 0;
    for (int32_t s : slots) settings.fishSlots[i++] = s;
    population.PopulateTank(catalogue, Windowed);
  }

  AppSettings settings;
  std::vector<FishInfo> catalogue;
  CNoWorld world;
  CFishPopulation population{settings, world};
  std::vector<uint8_t> file;
  int saves = 0;
};

TEST(RandomFishRules, GridRowsAndCellsCoverTheCatalogueFourAtATime) {
  const struct {
    size_t species;
    int rows;
  } kRows[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}};
  for (const auto& c : kRows) EXPECT_EQ(RandomGridRows(c.species), c.rows) << c.species;

  const struct {
    int row, column;
    size_t species;
    int index;
  } kCells[] = {{0, 0, 5, 0}, {0, 3, 5, 3}, {1, 0, 5, 4}, {1, 1, 5, -1}, {0, 4, 9, -1}, {-1, 0, 9, -1}, {2, 0, 9, 8}};
  for (const auto& c : kCells)
    EXPECT_EQ(RandomGridSpecies(c.row, c.column, c.species), c.index) << c.row << "," << c.column;

  const struct {
    int row, x, column;
  } kHits[] = {{0, 0, 0}, {0, 63, 0}, {0, 64, 1}, {0, 255, 3}, {0, 256, -1}, {0, -1, -1}, {1, 10, 0}, {1, 70, -1}};
  for (const auto& c : kHits) EXPECT_EQ(RandomGridColumnAt(c.row, c.x, 5), c.column) << c.row << "," << c.x;
}

TEST(RandomFishRules, TextsAndToolTips) {
  EXPECT_EQ(RandomMaxText(3, 5), "Random/Max: 3/ 5");
  EXPECT_EQ(RandomMaxText(12, 15), "Random/Max:12/15");
  EXPECT_EQ(GenerableText(2), "Generable: 2");
  EXPECT_STREQ(AllButtonText(true), "All");
  EXPECT_STREQ(AllButtonToolTip(false), "No one selected");
  const struct {
    int interval;
    ERefreshUnit unit;
    const char* text;
  } kTips[] = {{1, kRefreshMinutes, " 1 minute"}, {2, kRefreshMinutes, " 2 minutes"},
               {1, kRefreshHours, " 1 hour"},     {5, kRefreshHours, " 5 hours"}};
  for (const auto& c : kTips) EXPECT_EQ(IntervalToolTip(c.interval, c.unit), c.text);
  EXPECT_EQ(SpeciesToolTip(2, "Zanclus canes"), " 2 Zanclus canes ");
}

TEST(RandomFishRules, GenerableFollowsSelectionDuplicatesAndSlots) {
  const struct {
    int selected;
    bool noDuplicates;
    int randomCount, max, generable;
  } kCases[] = {
      {0, false, 3, 5, 0}, {1, false, 3, 5, 3}, {2, true, 3, 5, 2}, {4, true, 3, 5, 3},
      {0, true, 3, 5, 0},  {5, false, 0, 5, 0},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(GenerableCount(c.selected, c.noDuplicates, c.randomCount, c.max), c.generable)
        << c.selected << " " << c.noDuplicates << " " << c.randomCount;
}

TEST(RandomFishSetup, StepsFillAndEmptyTheFirstSlotsAndKeepTheFishCount) {
  CFakeHost host;
  host.FillSlots({1001, 1001, 1002, 1002, 1003, 1003, 1004, 1004, 1005, 1005});
  CRandomFishSetup setup(host);
  setup.Open();
  EXPECT_EQ(setup.RandomCount(), 0);
  EXPECT_EQ(setup.Max(), 5);
  EXPECT_EQ(setup.Generable(), 0);

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(setup.StepRandomSlots(+1));
  EXPECT_EQ(setup.RandomCount(), 3);
  EXPECT_EQ(host.settings.fishSlots[10], FISH_SLOT_RANDOM);
  EXPECT_EQ(host.settings.fishSlots[12], FISH_SLOT_RANDOM);
  EXPECT_EQ(host.population.FishCount(), 13);

  EXPECT_TRUE(setup.ToggleSpecies(0));
  EXPECT_TRUE(setup.ToggleSpecies(3));
  EXPECT_EQ(setup.Generable(), 3) << "with duplicates every random slot draws";
  setup.ToggleNoDuplicates();
  EXPECT_EQ(host.settings.randomFishNoRepeat, 1);
  EXPECT_EQ(setup.Generable(), 2);

  EXPECT_TRUE(setup.StepRandomSlots(-1));
  EXPECT_EQ(host.settings.fishSlots[10], FISH_SLOT_EMPTY) << "the first random slot goes";
  EXPECT_EQ(host.population.FishCount(), 12);
  EXPECT_TRUE(setup.StepRandomSlots(+1));
  EXPECT_EQ(host.settings.fishSlots[10], FISH_SLOT_RANDOM) << "the first empty slot is filled";
}

TEST(RandomFishSetup, StepsBeyondTheLimitsChangeNothing) {
  CFakeHost host;
  host.FillSlots({1001});
  CRandomFishSetup setup(host);
  setup.Open();
  EXPECT_FALSE(setup.StepRandomSlots(-1)) << "no random slot";
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(setup.StepRandomSlots(+1));
  EXPECT_FALSE(setup.StepRandomSlots(+1)) << "no empty slot";
  EXPECT_EQ(setup.RandomCount(), 14);
  EXPECT_EQ(host.population.FishCount(), 15);
}

TEST(RandomFishSetup, AllSelectsThenClearsButNeverASpeciesNumberedZero) {
  CFakeHost host;
  host.catalogue.push_back({0, 0, 0, 0, "broken"});
  host.catalogue[1].candidate = 1;
  CRandomFishSetup setup(host);
  setup.Open();
  EXPECT_TRUE(setup.AllState());
  setup.PressAll();
  EXPECT_EQ(CountSelected(host.catalogue), 5);
  EXPECT_EQ(host.catalogue.back().candidate, 0);
  EXPECT_FALSE(setup.AllState()) << "the number-0 entry does not keep \"All\" showing";
  EXPECT_FALSE(setup.ToggleSpecies(5));
  EXPECT_FALSE(setup.ToggleSpecies(99));
  setup.PressAll();
  EXPECT_EQ(CountSelected(host.catalogue), 0);
  EXPECT_TRUE(setup.AllState());
}

TEST(RandomFishSetup, RefreshUnitAndIntervalLandInTheirBytes) {
  CFakeHost host;
  CRandomFishSetup setup(host);
  setup.Open();
  EXPECT_EQ(host.settings.randomFishInterval, 1) << "an interval of 0 becomes 1";
  EXPECT_EQ(setup.Unit(), kRefreshMinutes);

  setup.ToggleAutoRefresh();
  EXPECT_EQ(host.settings.randomFishRefresh, kRefreshMinutes);
  setup.SetUnit(kRefreshHours);
  EXPECT_EQ(host.settings.randomFishRefresh, kRefreshHours) << "stored at once while on";
  setup.ToggleAutoRefresh();
  EXPECT_EQ(host.settings.randomFishRefresh, kRefreshOff);
  EXPECT_EQ(setup.Unit(), kRefreshHours) << "the choice stays for the next time";
  setup.SetUnit(kRefreshMinutes);
  EXPECT_EQ(host.settings.randomFishRefresh, kRefreshOff) << "not stored while off";
  setup.ToggleAutoRefresh();
  EXPECT_EQ(host.settings.randomFishRefresh, kRefreshMinutes);

  const struct {
    int given, stored;
  } kIntervals[] = {{5, 5}, {0, 1}, {60, 60}, {61, 60}};
  for (const auto& c : kIntervals) {
    setup.SetInterval(c.given);
    EXPECT_EQ(setup.Interval(), c.stored) << c.given;
  }
  setup.SetInterval(5);
  EXPECT_EQ(setup.IntervalTip(), " 5 minutes");

  host.settings.randomFishRefresh = kRefreshHours;
  setup.Open();
  EXPECT_EQ(setup.Unit(), kRefreshHours);
}

TEST(RandomFishSetup, OkWritesTheSelectionAndOtherClosesPutTheFlagsBack) {
  CFakeHost host;
  host.catalogue[0].candidate = 1;
  CRandomFishSetup setup(host);
  setup.Open();
  setup.ToggleSpecies(0);
  setup.ToggleSpecies(2);
  setup.Discard();
  EXPECT_EQ(host.saves, 0);
  EXPECT_EQ(host.catalogue[0].candidate, 1);
  EXPECT_EQ(host.catalogue[2].candidate, 0);

  setup.Open();
  setup.ToggleSpecies(2);
  ASSERT_TRUE(setup.Confirm());
  const std::vector<uint8_t> expected = {2, 0, 0, 0, 0xE9, 0x03, 0, 0, 0xEB, 0x03, 0, 0};  // n, 1001, 1003
  EXPECT_EQ(host.file, expected);
}

// Damaged or stale "RandomFish" files: read without harm, and the next OK keeps only installed species.
TEST(RandomFishSetup, DamagedOrStaleFilesAreReadAndUnknownSpeciesDroppedOnOk) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int selected;  // flags set from the file
  } kFiles[] = {
      {"empty", {}, 0},
      {"count cut short", {2, 0}, 0},
      {"shorter than its count", {3, 0, 0, 0, 0xE9, 0x03, 0, 0, 0xEA, 0x03}, 1},
      {"a huge count", {0xFF, 0xFF, 0xFF, 0xFF, 0xEC, 0x03, 0, 0}, 1},
      {"longer than its count", {1, 0, 0, 0, 0xE9, 0x03, 0, 0, 0xEA, 0x03, 0, 0, 7}, 1},
      {"species no longer installed", {3, 0, 0, 0, 0x0F, 0x27, 0, 0, 0xEA, 0x03, 0, 0, 0x39, 0x05, 0, 0}, 1},
  };
  for (const auto& c : kFiles) {
    CFakeHost host;
    std::vector<int32_t> numbers;
    ParseRandomFishFile(c.bytes.data(), c.bytes.size(), &numbers);
    ApplyRandomCandidates(host.catalogue, &numbers, false);
    EXPECT_EQ(CountSelected(host.catalogue), c.selected) << c.what;

    CRandomFishSetup setup(host);
    setup.Open();
    ASSERT_TRUE(setup.Confirm()) << c.what;
    std::vector<int32_t> written;
    EXPECT_EQ(ParseRandomFishFile(host.file.data(), host.file.size(), &written), ERandomFishFile::Ok) << c.what;
    EXPECT_EQ(int(written.size()), c.selected) << c.what;
    for (int32_t number : written) EXPECT_TRUE(number >= 1001 && number <= 1005) << c.what << ": " << number;
  }
}

}  // namespace
