// The fish catalogue, the "RandomFish" file, random draws and the slot rules of the population.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "platform/Random.h"
#include "scene/FishCatalogue.h"
#include "scene/FishPopulation.h"

namespace {

// The number comes from the digits after the four-letter prefix, with case and extension ignored
// and leading zeros dropped, so "fish0042.VMF" gives 42. Zero means no usable number: no digits, a
// name shorter than the prefix, or digits too large for an int32_t.
TEST(Catalogue, FishNumberFromFileName)
{
  const struct {
    const char* name;
    int32_t number;
  } cases[] = {
      {"Fish1011.vmf", 1011}, {"fish0042.VMF", 42}, {"Fish7001", 7001}, {"Fish.vmf", 0},
      {"Tank0000.vmf", 0},    {"Fis", 0},           {"Fish99999999999.vmf", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FishNumberFromFileName(c.name), c.number) << c.name;
}

// An info text is a group number, a second field and the name, split at the first two spaces. A
// group that is not a number reads as 0, and a missing name as an empty string.
TEST(Catalogue, InfoText)
{
  // Just one space ends the second field, so "12 0  two spaces" keeps its extra space at the front
  // of the name.
  const struct {
    const char* text;
    int32_t group;
    const char* name;
  } cases[] = {
      {"4 0 Zanclus canes", 4, "Zanclus canes"},
      {"1 7 Neon tetra\r\n", 1, "Neon tetra\r\n"},  // the name is kept as it is, line end included
      {"12 0  two spaces", 12, " two spaces"},
      {"3 5", 3, ""},                                // no second space: no name
      {"x y Odd", 0, "Odd"},
      {"", 0, ""},
      {"2 0 A name that is much longer than sixty-three characters, so it is cut off there", 2,
       "A name that is much longer than sixty-three characters, so it i"},
  };
  for (const auto& c : cases) {
    FishInfo f;
    ParseFishInfoText(c.text, std::strlen(c.text), &f);
    EXPECT_EQ(f.group, c.group) << c.text;
    EXPECT_EQ(f.name, c.name) << c.text;
    EXPECT_LE(f.name.size(), FISH_NAME_MAX);
  }
  // Only the first 255 bytes are looked at.
  std::string longText = "5 0 " + std::string(300, 'a');
  // The prefix "5 0 " takes 4 of the 255 bytes, which leaves 251 letters. The name limit then cuts
  // those to 63.
  std::string name = std::string(251, 'a');
  FishInfo f;
  ParseFishInfoText(longText.c_str(), longText.size(), &f);
  EXPECT_EQ(f.name, name.substr(0, 63));
  // Four prefix bytes and 252 spaces put the X at offset 256, beyond the last byte looked at,
  // which is offset 254.
  const std::string shortName = "5 0 " + std::string(252, ' ') + "X";
  ParseFishInfoText(shortName.c_str(), shortName.size(), &f);
  EXPECT_EQ(f.name.find('X'), std::string::npos);
}

// Serves info texts from a map keyed by the exact file name. A file without an entry returns false
// and leaves the output string alone, which is how a test makes a fish without info text.
struct FakeInfo : IFishInfoSource {
  std::map<std::string, std::string> texts;
  bool ReadInfoText(const std::string& file, int32_t, std::string* text) override
  {
    auto it = texts.find(file);
    if (it == texts.end())
      return false;
    *text = it->second;
    return true;
  }
};

TEST(Catalogue, BuiltSortedByGroupThenNumber)
{
  FakeInfo info;
  info.texts = {{"Fish7001.vmf", "7 0 Blacktip reef shark"},
                {"Fish1043.vmf", "4 0 Blue tang"},
                {"Fish1011.vmf", "1 0 Neon tetra"},
                {"Fish1120.vmf", "4 0 Yellow tang"},
                {"Fish1057.vmf", "1 0 Veiltail goldfish"}};
  // The files are passed out of order so that the sort has work to do. Group decides first: 1011
  // and 1057 (group 1), then 1043 and 1120 (group 4), then 7001 (group 7).
  const auto cat = BuildCatalogue({"Fish7001.vmf", "Fish1120.vmf", "Fish0000.vmf", "Fish1043.vmf", "Fish1057.vmf",
                                   "Fish1011.vmf"},
                                  info);
  ASSERT_EQ(cat.size(), 5u);  // Fish0000 has no info text
  const int32_t order[] = {1011, 1057, 1043, 1120, 7001};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(cat[i].number, order[i]);
    EXPECT_EQ(cat[i].candidate, 1);
  }
  EXPECT_EQ(cat[2].name, "Blue tang");
}

// Builds entries with just a number and the candidate flag set, in the order given and without
// sorting. Sharing a name with the test suite does no harm, because TEST joins suite and test name
// into one class name.
std::vector<FishInfo> Catalogue(std::initializer_list<int32_t> numbers)
{
  std::vector<FishInfo> c;
  for (int32_t n : numbers) {
    FishInfo f;
    f.number = n;
    f.candidate = 1;
    c.push_back(f);
  }
  return c;
}

TEST(RandomFishFile, RoundTripAndBadFiles)
{
  // Entries whose flag is off are not written, so 1043 is left out. The file is a 32-bit count
  // followed by 32-bit numbers, low byte first: 4 + 3 * 4 = 16 bytes, and the first byte is the
  // count 3.
  auto cat = Catalogue({1011, 1043, 1052, 7001});
  cat[1].candidate = 0;
  const auto bytes = RandomFishFileBytes(cat);
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 3);
  std::vector<int32_t> numbers;
  EXPECT_EQ(ParseRandomFishFile(bytes.data(), bytes.size(), &numbers), ERandomFishFile::Ok);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1011, 1052, 7001}));

  // The bytes F3 03 00 00 read as 0x03F3 = 1011. Whole numbers found before the data ends are kept
  // although the result is Truncated, and they replace what the vector held from the call before.
  const uint8_t claimsMore[] = {200, 0, 0, 0, 0xF3, 0x03, 0, 0, 1, 2};  // 200 numbers, one and a half present
  EXPECT_EQ(ParseRandomFishFile(claimsMore, sizeof claimsMore, &numbers), ERandomFishFile::Truncated);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1011}));
  // The count alone must not decide how much is read or reserved: here it is the largest 32-bit
  // value with no number behind it. Two bytes cannot hold a count and are Truncated too, while an
  // empty file is Ok.
  const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ParseRandomFishFile(huge, sizeof huge, &numbers), ERandomFishFile::Truncated);
  EXPECT_TRUE(numbers.empty());
  EXPECT_EQ(ParseRandomFishFile(huge, 2, &numbers), ERandomFishFile::Truncated);
  EXPECT_EQ(ParseRandomFishFile(huge, 0, &numbers), ERandomFishFile::Ok);
}

TEST(RandomFishFile, CandidateFlags)
{
  auto cat = Catalogue({1011, 1043, 1052});
  // When a list is given it decides alone, even with the last argument true. 4444 is not in the
  // catalogue and has no effect.
  const std::vector<int32_t> listed = {1052, 4444};
  ApplyRandomCandidates(cat, &listed, true);
  EXPECT_EQ(cat[0].candidate, 0);
  EXPECT_EQ(cat[2].candidate, 1);
  ApplyRandomCandidates(cat, nullptr, true);  // no file, a random slot: everything
  for (const auto& f : cat)
    EXPECT_EQ(f.candidate, 1);
  // All flags are 1 from the call before, so this call has to clear them actively rather than
  // leave them as they are.
  ApplyRandomCandidates(cat, nullptr, false);
  for (const auto& f : cat)
    EXPECT_EQ(f.candidate, 0);
}

// With false the draw leaves the list as it is; with true it takes the drawn number out, so three
// draws from three candidates empty it. An empty list gives 0, the value for no fish.
TEST(RandomDraw, UniformOverTheCandidatesAndWithoutRepeats)
{
  SeedRand(5);
  std::vector<int32_t> none;
  EXPECT_EQ(DrawRandomFish(none, false), 0);
  std::vector<int32_t> c = {1011, 1043, 1052};
  std::map<int32_t, int> seen;
  // 30000 draws over 3 candidates give 10000 each on average with a standard deviation of about
  // 82, so 400 is a wide margin. The fixed seed makes each run draw the same numbers.
  for (int i = 0; i < 30000; ++i)
    ++seen[DrawRandomFish(c, false)];
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [number, count] : seen)
    EXPECT_NEAR(count, 10000, 400) << number;
  EXPECT_EQ(c.size(), 3u);
  std::set<int32_t> drawn;
  for (int i = 0; i < 3; ++i)
    drawn.insert(DrawRandomFish(c, true));
  EXPECT_EQ(drawn.size(), 3u);
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(DrawRandomFish(c, true), 0);
}

TEST(RandomDraw, TheLastRandValuePicksTheLastCandidate)
{
  // Find a seed whose first value is 32767, the one value that would index past the list.
  uint32_t seed = 0;
  for (;; ++seed) {
    SeedRand(seed);
    if (Rand() == RAND_LIMIT)
      break;
  }
  // The search has already used up the first value, so the same seed is set again to make the draw
  // receive it. The valid indexes are 0 to 3, and the draw has to end on 3.
  SeedRand(seed);
  std::vector<int32_t> c = {1, 2, 3, 4};
  EXPECT_EQ(DrawRandomFish(c, false), 4);
}

// Stands in for the tank. The fish are a multiset because the same species can sit in several
// slots, and a number in the missing set is refused without being added.
struct FakeWorld : IFishPopulationPort {
  std::set<int32_t> missing;  // packages that do not open
  std::multiset<int32_t> fish;
  bool AddSpecies(int32_t number) override
  {
    if (missing.count(number))
      return false;
    fish.insert(number);
    return true;
  }
  void RemoveSpecies(int32_t number) override
  {
    // Erasing through the iterator removes one fish; erasing by number would remove every fish of
    // that species. A number that is not in the tank is ignored.
    auto it = fish.find(number);
    if (it != fish.end())
      fish.erase(it);
  }
  void RemoveAllFish() override { fish.clear(); }
};

// The population works directly on these settings and this world, so tests read its effects from
// both. Each test gets a fresh fixture, and the fixed seed makes its draws repeatable.
class PopulationTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    SeedRand(11);
    ResetSettings(settings);
  }
  // Fills the slots from the front and empties the rest. 0 is an empty slot, 9999 a random slot
  // and other values are fish numbers. The list must not be longer than fishSlots.
  void Slots(std::initializer_list<int32_t> values)
  {
    int i = 0;
    for (int32_t& s : settings.fishSlots)
      s = 0;
    for (int32_t v : values)
      settings.fishSlots[i++] = v;
  }
  AppSettings settings;
  FakeWorld world;
};

TEST_F(PopulationTest, PopulateClearsMissingPackagesAndDrawsRandomSlots)
{
  // Of five slots, 5555 does not open and its slot is cleared. That leaves two fixed fish and two
  // random slots, which makes 4. The catalogue lacks 1043, so no draw can add a second one.
  Slots({1043, 9999, 5555, 9999, 1052});
  world.missing = {5555};
  CFishPopulation pop(settings, world);
  const auto cat = Catalogue({1011, 1120});
  pop.PopulateTank(cat, Windowed);
  EXPECT_EQ(settings.fishSlots[2], 0);  // its package is gone
  EXPECT_EQ(pop.FishCount(), 4);
  EXPECT_EQ(pop.CountDrawn(), 2);
  EXPECT_NE(pop.Drawn(1), 0);
  EXPECT_NE(pop.Drawn(3), 0);
  EXPECT_EQ(pop.Drawn(0), 0);
  EXPECT_EQ(world.fish.size(), 4u);
  EXPECT_EQ(world.fish.count(1043), 1u);

  // The settings now hold the cleared slot from the first run. Two fixed fish enter the tank,
  // while the count of 4 still includes the two random slots.
  CFishPopulation config(settings, world);
  world.fish.clear();
  config.PopulateTank(cat, Config);  // the dialog's preview counts random slots without drawing
  EXPECT_EQ(config.CountDrawn(), 0);
  EXPECT_EQ(config.FishCount(), 4);
  EXPECT_EQ(world.fish.size(), 2u);
}

TEST_F(PopulationTest, NoRepeatLeavesExtraRandomSlotsEmpty)
{
  // Two candidates for three random slots: each draw takes its fish off the candidate list, so the
  // third slot finds it empty and gets 0.
  Slots({9999, 9999, 9999});
  settings.randomFishNoRepeat = 1;
  CFishPopulation pop(settings, world);
  const auto cat = Catalogue({1011, 1120});
  pop.PopulateTank(cat, Windowed);
  EXPECT_EQ(pop.CountDrawn(), 2);
  EXPECT_EQ(pop.Drawn(2), 0);
  EXPECT_NE(pop.Drawn(0), pop.Drawn(1));
  EXPECT_TRUE(pop.Candidates().empty());
  // The refresh has to refill the used-up candidates from the catalogue and take the old drawn
  // fish out first, or the tank would hold four.
  pop.RefreshRandomFish(cat);  // the next refresh draws the same way again
  EXPECT_EQ(pop.CountDrawn(), 2);
  EXPECT_EQ(world.fish.size(), 2u);
}

TEST_F(PopulationTest, AddAndRemove)
{
  Slots({1043, 1043, 1052});
  CFishPopulation pop(settings, world);
  const auto cat = Catalogue({1011});
  pop.PopulateTank(cat, Windowed);
  EXPECT_EQ(pop.AddFish(0), 0);
  world.missing = {3333};
  EXPECT_EQ(pop.AddFish(3333), 0);
  EXPECT_EQ(pop.AddFish(7001), 1);
  EXPECT_EQ(settings.fishSlots[3], 7001);
  EXPECT_EQ(pop.AddFish(9999), 1);  // not drawn until the next refresh
  EXPECT_EQ(pop.Drawn(4), 0);
  EXPECT_EQ(pop.FishCount(), 5);
  EXPECT_EQ(pop.CountFish(1043), 2);
  EXPECT_EQ(pop.CountFish(0), 0);
  // Of 15 slots, four hold fixed fish. The other 11 are ten free ones and the random one.
  EXPECT_EQ(pop.CountFreeOrRandom(), 11);

  EXPECT_EQ(pop.RemoveFish(1011), 0);  // in no slot: the tank is left alone
  EXPECT_EQ(world.fish.size(), 4u);
  // One call removes one fish from the first slot that matches, so the 1043 in slot 1 stays.
  EXPECT_EQ(pop.RemoveFish(1043), 1);
  EXPECT_EQ(settings.fishSlots[0], 0);
  EXPECT_EQ(world.fish.count(1043), 1u);
  EXPECT_EQ(pop.AddFish(1120), 1);
  EXPECT_EQ(settings.fishSlots[0], 1120);  // the first free slot

  pop.RefreshRandomFish(cat);
  EXPECT_EQ(pop.Drawn(4), 1011);
  EXPECT_EQ(pop.RemoveFish(9999), 1);  // its drawn fish leaves with it
  EXPECT_EQ(world.fish.count(1011), 0u);
  EXPECT_EQ(pop.Drawn(4), 0);
  EXPECT_EQ(pop.FishCount(), 4);
}

TEST_F(PopulationTest, FifteenFishIsTheLimitEvenForRandomSlots)
{
  Slots({});
  CFishPopulation pop(settings, world);
  pop.PopulateTank({}, Windowed);
  for (int i = 0; i < 15; ++i)
    ASSERT_EQ(pop.AddFish(1000 + i), 1);
  EXPECT_EQ(pop.FishCount(), 15);
  // The tank is full by slots, so a random slot is refused as well, although adding one would not
  // put a fish in the tank at once.
  EXPECT_EQ(pop.AddFish(9999), 0);
  EXPECT_EQ(pop.AddFish(2000), 0);
  EXPECT_EQ(world.fish.size(), 15u);
}

TEST_F(PopulationTest, ClearFish)
{
  Slots({1043, 9999});
  CFishPopulation pop(settings, world);
  pop.PopulateTank(Catalogue({1011}), Windowed);
  // With false the tank is emptied but the slots keep their numbers, so the choice survives.
  // RemoveFish then returns 0 although 1043 is still in its slot. With true the slots are emptied
  // too.
  pop.ClearFish(false);
  EXPECT_EQ(pop.FishCount(), 0);
  EXPECT_TRUE(world.fish.empty());
  EXPECT_EQ(settings.fishSlots[0], 1043);
  EXPECT_EQ(pop.RemoveFish(1043), 0);  // no fish in the tank
  pop.ClearFish(true);
  EXPECT_EQ(settings.fishSlots[0], 0);
  EXPECT_EQ(settings.fishSlots[1], 0);
}

TEST_F(PopulationTest, MinuteTimer)
{
  Slots({9999});
  const auto cat = Catalogue({1011});
  // Kind 1 counts the interval in minutes and kind 2 in hours, so {2, 2} takes 2 * 60 = 120 ticks.
  // An interval of 0 acts like 1.
  const struct {
    uint8_t kind, interval;
    int ticks;  // minute ticks until the first refresh
  } cases[] = {{1, 1, 1}, {1, 5, 5}, {2, 2, 120}, {1, 0, 1}};
  for (const auto& c : cases) {
    settings.randomFishRefresh = c.kind;
    settings.randomFishInterval = c.interval;
    CFishPopulation pop(settings, world);
    pop.PopulateTank(cat, Windowed);
    int ticks = 0;
    // The loop counts the calls that returned false; the call that refreshed is the one added
    // below. The bound of 1000 ends the loop if no refresh comes.
    while (!pop.OnMinuteTimer(cat, Windowed, false) && ticks < 1000)
      ++ticks;
    EXPECT_EQ(ticks + 1, c.ticks) << int(c.kind) << "/" << int(c.interval);
    EXPECT_EQ(pop.RefreshCounter(), 0);
  }
  settings.randomFishRefresh = 1;
  settings.randomFishInterval = 2;
  CFishPopulation pop(settings, world);
  pop.PopulateTank(cat, Windowed);
  // Neither the preview nor an open setup dialog advances the counter. With an interval of 2 the
  // false result alone would not show that, so the counter is checked as well.
  EXPECT_FALSE(pop.OnMinuteTimer(cat, Preview, false));
  pop.SetRandomSetupOpen(true);
  EXPECT_FALSE(pop.OnMinuteTimer(cat, Windowed, false));
  EXPECT_EQ(pop.RefreshCounter(), 0);
  pop.SetRandomSetupOpen(false);
  // Minimised: the counter keeps growing, the refresh comes at the first minute after restoring.
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(pop.OnMinuteTimer(cat, Windowed, true));
  EXPECT_EQ(pop.RefreshCounter(), 5);
  EXPECT_TRUE(pop.OnMinuteTimer(cat, Windowed, false));
  settings.randomFishRefresh = 0;
  EXPECT_FALSE(pop.OnMinuteTimer(cat, Windowed, false));
}

TEST_F(PopulationTest, RefreshAfterTheSetupDialog)
{
  Slots({9999, 9999});
  auto cat = Catalogue({1011, 1120});
  CFishPopulation pop(settings, world);
  pop.PopulateTank(cat, Windowed);
  // The catalogue still has both candidates here, so 2 asks for no refresh and 3 does. Later the
  // number is 2 again, but the fish in slot 0 has lost its candidate flag, and that alone is
  // enough.
  EXPECT_FALSE(pop.NeedsRefreshAfterSetup(cat, 2));
  EXPECT_TRUE(pop.NeedsRefreshAfterSetup(cat, 3));
  for (auto& f : cat)
    if (f.number == pop.Drawn(0))
      f.candidate = 0;
  EXPECT_TRUE(pop.NeedsRefreshAfterSetup(cat, 2));
}

}  // namespace
