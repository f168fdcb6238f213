// Keys whose effect the registry holds after the window closed (a table of key sequences and the
// record bytes they change), the bubble column they move on screen, and T on the window style.
#include "RunningAquarium.h"

#include <ostream>

namespace {

using namespace interaction;

// Where the bubbles are: between two pictures of a scene without fish and with the lights locked,
// only the bubbles change the pixels below the water surfaces. The centre of those changes across the
// width, and the share of the width they cover.
struct SBubbleSpread {
  double centre = -1;
  double coverage = 0;
};
SBubbleSpread BubbleSpread(const e2e::CImage& a, const e2e::CImage& b) {
  SBubbleSpread spread;
  double sum = 0, weight = 0;
  int covered = 0;
  for (int x = 0; x < a.width; ++x) {
    int changed = 0;
    for (int y = a.height / 4; y < a.height * 7 / 8; ++y)
      for (int shift : {0, 8, 16})
        if (std::abs(Channel(a.At(x, y), shift) - Channel(b.At(x, y), shift)) > 40) {
          ++changed;
          break;
        }
    sum += double(x) * changed;
    weight += changed;
    if (changed > 0) ++covered;
  }
  if (weight > 0) spread.centre = sum / weight;
  spread.coverage = double(covered) / double(a.width);
  return spread;
}

// The arrow keys move the column of bubbles on screen and C spreads it into a curtain.
TEST_F(InteractionE2e, BubbleKeysMoveTheColumnOnScreen) {
  SValues values = StillScene();
  for (auto& [name, value] : values)
    if (name == "Bubbles") value = Pack(50, 1, 100, 0);
  ASSERT_TRUE(m_app.Start(values));
  auto spread = [&](const char* name) {
    e2e::CImage a, b;
    SBubbleSpread result;
    const LRESULT frames = m_app.Frames();
    if (!m_app.Capture(&a, std::string("bubbles-") + name + "-1") ||
        !WaitUntil([&] { return m_app.Frames() >= frames + 2; }, kReactTimeout) ||
        !m_app.Capture(&b, std::string("bubbles-") + name + "-2"))
      return result;
    return BubbleSpread(a, b);
  };
  // Let the stream build up and the old bubbles leave after each change.
  auto settle = [&] {
    const LRESULT frames = m_app.Frames();
    WaitUntil([&] { return m_app.Frames() >= frames + 20; }, 20000);
    Sleep(2000);
  };
  settle();
  const SBubbleSpread middle = spread("middle");
  EXPECT_NEAR(middle.centre, kWidth / 2, kWidth / 8) << "the stream stands in the middle at location 50";
  EXPECT_LT(middle.coverage, 0.5) << "a column, not a curtain";

  for (int i = 0; i < 40; ++i) ASSERT_TRUE(m_app.Key(VK_LEFT));
  settle();
  const SBubbleSpread left = spread("left");
  EXPECT_LT(left.centre, middle.centre - kWidth / 8) << "Left x 40 moves the stream left: " << middle.centre
                                                     << " then " << left.centre;

  ASSERT_TRUE(m_app.Key('C'));
  settle();
  const SBubbleSpread curtain = spread("curtain");
  // Twenty frames after C the new bubbles are still few, but spread over most of the width.
  EXPECT_GT(curtain.coverage, 0.4) << "the curtain spans the width: " << left.coverage << " then " << curtain.coverage;
  EXPECT_GT(curtain.coverage, 2 * left.coverage) << left.coverage << " then " << curtain.coverage;
  EXPECT_TRUE(m_app.Close());
}

// T makes the window topmost and T again takes that back.
TEST_F(InteractionE2e, TSwitchesTheWindowTopmost) {
  ASSERT_TRUE(m_app.Start({}));
  auto topmost = [&] { return (GetWindowLongA(m_app.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost());
  ASSERT_TRUE(m_app.Key('T'));
  EXPECT_TRUE(WaitUntil(topmost, kReactTimeout));
  ASSERT_TRUE(m_app.Key('T'));
  EXPECT_TRUE(WaitUntil([&] { return !topmost(); }, kReactTimeout));
  EXPECT_TRUE(m_app.Close());
}

// A key of a case: a plain key goes through the window's queue; Ctrl keys show a value message,
// which the test waits for so that the keys after it come after it. kMessageGone waits until the value
// message has run out.
struct SKey {
  UINT key;
  bool ctrl = false;
};
constexpr SKey Ctrl(UINT key) { return {key, true}; }
constexpr SKey kMessageGone = {0, false};

struct SStoredByte {
  const char* value;
  int byte;
  unsigned expected;
};

struct SStoredCase {
  const char* name;
  SValues start;                  // over the common start below
  std::vector<SKey> keys;
  std::vector<SStoredByte> changed;  // every other watched byte keeps its start value
  bool keysClose = false;            // the last key ends the program
};

// Start values, chosen so that every value can move both ways: location 50, rising, amount 50, no
// curtain; bubble volume 80, cursor shown, human hand, normals on; not muted, power 25; music playing
// at volume 90; lights not locked; not topmost.
const SValues kCommonStart = {
    {"Bubbles", Pack(50, 1, 50, 0)}, {"Tanks", Pack(80, 0, 0, 1)},   {"Tanks2", Pack(0, 0, 25, 0)},
    {"Music", Pack(0, 0, 90, 0)},    {"Lights", Pack(20, 0, 0, 0)}, {"Resolution mode", Pack(16, 0, 1, 0)},
};

// The bytes compared after the close: all of the words the keys touch, except those the program
// rewrites by itself (the light hold time and index, the display mode).
const SStoredByte kWatched[] = {
    {"Bubbles", 0, 0}, {"Bubbles", 1, 0}, {"Bubbles", 2, 0}, {"Bubbles", 3, 0}, {"Tanks", 0, 0},
    {"Tanks", 1, 0},   {"Tanks", 2, 0},   {"Tanks", 3, 0},   {"Tanks2", 0, 0},  {"Tanks2", 2, 0},
    {"Music", 0, 0},   {"Music", 2, 0},   {"Lights", 2, 0},  {"Resolution mode", 3, 0},
};

const SStoredCase kStoredCases[] = {
    {"RightMovesTheBubblesRight", {}, {{VK_RIGHT}, {VK_RIGHT}}, {{"Bubbles", 0, 52}}},
    {"LeftMovesTheBubblesLeft", {}, {{VK_LEFT}, {VK_LEFT}, {VK_LEFT}}, {{"Bubbles", 0, 47}}},
    {"NumericPadMovesTheBubbles", {}, {{VK_NUMPAD6}, {VK_NUMPAD4}, {VK_NUMPAD4}}, {{"Bubbles", 0, 49}}},
    {"LocationStopsAtTheRightSide", {{"Bubbles", Pack(99, 1, 50, 0)}}, {{VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}},
     {{"Bubbles", 0, 100}}},
    {"LocationStopsAtTheLeftSide", {{"Bubbles", Pack(1, 1, 50, 0)}}, {{VK_LEFT}, {VK_LEFT}, {VK_LEFT}},
     {{"Bubbles", 0, 0}}},
    {"CSwitchesTheCurtainOn", {}, {{'C'}}, {{"Bubbles", 3, 1}}},
    {"NumericFiveSwitchesTheCurtainOffAgain", {}, {{'C'}, {VK_NUMPAD5}}, {}},
    {"LeftAndRightDoNothingWithTheCurtain", {}, {{'C'}, {VK_LEFT}, {VK_LEFT}, {VK_RIGHT}, {VK_NUMPAD4}},
     {{"Bubbles", 3, 1}}},
    {"DownMakesTheBubblesFall", {}, {{VK_DOWN}}, {{"Bubbles", 1, 0}}},
    {"UpMakesThemRiseAgain", {}, {{VK_DOWN}, {VK_UP}}, {}},
    {"NumericPadSwitchesFallingAndRising", {{"Bubbles", Pack(50, 0, 50, 0)}}, {{VK_NUMPAD8}, {VK_NUMPAD2}, {VK_NUMPAD8}},
     {{"Bubbles", 1, 1}}},
    {"DownStillWorksWithTheCurtain", {}, {{'C'}, {VK_DOWN}}, {{"Bubbles", 1, 0}, {"Bubbles", 3, 1}}},
    {"CtrlAThenPlusThreeTimesAndMinusOnceRaisesTheAmountByTwo", {},
     {Ctrl('A'), {VK_OEM_PLUS}, {VK_OEM_PLUS}, {VK_OEM_PLUS}, {VK_OEM_MINUS}}, {{"Bubbles", 2, 52}}},
    {"CtrlMThenPlusRaisesTheMusicVolumeAndEndsThePause", {{"Music", Pack(1, 0, 90, 0)}}, {Ctrl('M'), {VK_OEM_PLUS}},
     {{"Music", 0, 0}, {"Music", 2, 91}}},
    {"CtrlPThenNumericPlusRaisesThePower", {}, {Ctrl('P'), {VK_ADD}, {VK_ADD}}, {{"Tanks2", 2, 27}}},
    {"CtrlBThenNumericMinusLowersTheBubbleVolumeAndUnmutes", {{"Tanks2", Pack(1, 0, 25, 0)}},
     {Ctrl('B'), {VK_SUBTRACT}}, {{"Tanks", 0, 79}, {"Tanks2", 0, 0}}},
    {"AmountStopsAtOneHundred", {{"Bubbles", Pack(50, 1, 100, 0)}}, {Ctrl('A'), {VK_OEM_PLUS}, {VK_OEM_PLUS}},
     {{"Bubbles", 2, 100}}},
    {"MusicVolumeStopsAtZero", {{"Music", Pack(0, 0, 0, 0)}}, {Ctrl('M'), {VK_OEM_MINUS}}, {{"Music", 2, 0}}},
    {"AfterTheMessageRanOutThePlusFirstShowsTheValue", {}, {Ctrl('A'), kMessageGone, {VK_OEM_PLUS}, {VK_OEM_PLUS}},
     {{"Bubbles", 2, 51}}},
    {"TwoPicksTheCatPawAndShowsTheCursor", {{"Tanks", Pack(80, 1, 0, 1)}}, {{'2'}},
     {{"Tanks", 1, 0}, {"Tanks", 2, 1}}},
    {"ThreeThenOnePicksTheHumanHandAgain", {}, {{'3'}, {'1'}}, {}},
    {"ThreePicksTheDogPaw", {}, {{'3'}}, {{"Tanks", 2, 2}}},
    {"HHidesTheCursor", {}, {{'H'}}, {{"Tanks", 1, 1}}},
    {"FourShowsTheHiddenCursor", {{"Tanks", Pack(80, 1, 0, 1)}}, {{'4'}}, {{"Tanks", 1, 0}}},
    {"NSwitchesTheNormalsOff", {}, {{'N'}}, {{"Tanks", 3, 0}}},
    {"BMutesTheBubbleSound", {}, {{'B'}}, {{"Tanks2", 0, 1}}},
    {"MPausesTheMusic", {}, {{'M'}}, {{"Music", 0, 1}}},
    {"LLocksTheLights", {}, {{'L'}}, {{"Lights", 2, 1}}},
    {"TMakesTheWindowTopmost", {}, {{'T'}}, {{"Resolution mode", 3, 1}}},
    {"TDoesNothingInFullScreen", {}, {{'F'}, {'T'}, {'F'}}, {}},
    {"EscClosesTheWindowAndStores", {}, {{VK_RIGHT}, {VK_ESCAPE}}, {{"Bubbles", 0, 51}}, true},
    {"SpaceClosesTheWindowForTheSettingsAndStores", {}, {{VK_RIGHT}, {VK_SPACE}}, {{"Bubbles", 0, 51}}, true},
    {"OverlayKeysStoreNothing", {}, {{'W'}, {'S'}, {VK_F1}, {VK_RETURN}, {VK_RETURN}, {'W'}}, {}},
};

void PrintTo(const SStoredCase& c, std::ostream* out) { *out << c.name; }

class StoredKeysE2e : public InteractionE2e, public ::testing::WithParamInterface<SStoredCase> {};

DWORD ValueOf(const SValues& values, const std::string& name) {
  for (const auto& [n, v] : values)
    if (n == name) return v;
  return 0;
}

TEST_P(StoredKeysE2e, KeyEffectIsStoredAtClose) {
  const SStoredCase& c = GetParam();
  SValues start = kCommonStart;
  for (const auto& [name, value] : c.start)
    for (auto& [n, v] : start)
      if (n == name) v = value;
  ASSERT_TRUE(m_app.Start(start));

  for (const SKey& k : c.keys) {
    if (k.key == 0) {
      ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 0, 20000)) << "the value message runs out";
      Sleep(300);  // and its timer goes below zero
    } else if (k.ctrl) {
      ASSERT_TRUE(m_app.CtrlKey(k.key));
      ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1)) << "Ctrl key shows its value";
    } else {
      ASSERT_TRUE(m_app.Key(k.key));
    }
  }
  if (c.keysClose)
    ASSERT_TRUE(m_app.WaitForExit());
  else
    ASSERT_TRUE(m_app.Close());

  SValues expected = start;
  for (const SStoredByte& s : c.changed)
    for (auto& [n, v] : expected)
      if (n == s.value) v = WithByte(v, s.byte, s.expected);
  for (const SStoredByte& w : kWatched) {
    DWORD stored = 0;
    ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, w.value, &stored)) << w.value;
    EXPECT_EQ(ByteOf(stored, w.byte), ByteOf(ValueOf(expected, w.value), w.byte))
        << "\"" << w.value << "\" byte " << w.byte;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredKeysE2e, ::testing::ValuesIn(kStoredCases),
                         [](const ::testing::TestParamInfo<SStoredCase>& info) { return std::string(info.param.name); });

}  // namespace
