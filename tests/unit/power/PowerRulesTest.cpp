/*
 * Checks the rules that decide, from the state of the window, display, lock and battery, whether a
 * frame is drawn and stepped, how long it lasts and how soon to look again, and the battery frame
 * rate they work with. The decision and the number handling are tested with tables of cases that
 * need no registry. The registry tests carry a rate through saving and loading, in a key under the
 * current user whose name the fixture supplies. A stored rate outside 5 to 60 falls back to the
 * default on reading, while saving clamps it to the nearer limit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <string>

#include "app/framework/PowerRules.h"
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"
#include "tests/unit/settings/RegistryTestSupport.h"

namespace {

// On battery the expected interval is the longer of the caller's pace and 1000 ms divided by the
// rate, rounded up: 30 fps gives 34, and 60 fps gives 17, so a window's 30 stays. When a window is
// both covered and minimised, the idle recheck wins over the covered one.
TEST(PowerRules, DecisionTable)
{
  struct Case {
    const char* name;
    SPowerInputs in;
    uint32_t normalMs;
    bool draw;
    uint32_t intervalMs, recheckMs;
  } cases[] = {
      //                                        min    cover  dispOff locked battery rate
      {"mains, window: the timer's pace", {false, false, false, false, false, 20}, 30, true, 30, 0},
      {"mains, full screen: the loop's pace", {false, false, false, false, false, 20}, 0, true, 0, 0},
      {"battery, window: 20 fps", {false, false, false, false, true, 20}, 30, true, 50, 0},
      {"battery, full screen: 20 fps", {false, false, false, false, true, 20}, 0, true, 50, 0},
      {"battery, 30 fps chosen", {false, false, false, false, true, 30}, 0, true, 34, 0},
      {"battery, a rate above the window's keeps the window's", {false, false, false, false, true, 60}, 30, true, 30, 0},
      {"battery, rate 0 is the default", {false, false, false, false, true, 0}, 0, true, 50, 0},
      {"battery, rate out of range is the default", {false, false, false, false, true, 1000}, 0, true, 50, 0},
      {"minimised", {true, false, false, false, false, 20}, 30, false, 0, POWER_IDLE_RECHECK_MS},
      {"minimised full screen on battery", {true, false, false, false, true, 20}, 0, false, 0, POWER_IDLE_RECHECK_MS},
      {"covered: looked at again soon", {false, true, false, false, false, 20}, 30, false, 0, POWER_COVERED_RECHECK_MS},
      {"covered and minimised", {true, true, false, false, false, 20}, 30, false, 0, POWER_IDLE_RECHECK_MS},
      {"display off", {false, false, true, false, false, 20}, 0, false, 0, POWER_IDLE_RECHECK_MS},
      {"locked", {false, false, false, true, true, 20}, 30, false, 0, POWER_IDLE_RECHECK_MS},
  };
  for (const Case& c : cases) {
    const SPowerDecision d = DecidePower(c.in, c.normalMs);
    EXPECT_EQ(d.draw, c.draw) << c.name;
    EXPECT_EQ(d.step, c.draw) << c.name;  // never a step without a frame, nor a frame without a step
    EXPECT_EQ(d.frameIntervalMs, c.intervalMs) << c.name;
    EXPECT_EQ(d.recheckMs, c.recheckMs) << c.name;
  }
}

TEST(PowerRules, BatteryRateValue)
{
  // The lowest byte comes first, so these four bytes are the word 12.
  const uint8_t twelve[4] = {12, 0, 0, 0};
  const uint8_t big[4] = {12, 0, 0, 1};  // 16777228: the high byte counts
  // Both limits and the first value outside each: 5 and 60 are accepted, 4 and 61 are not.
  const uint8_t edges[][4] = {{5, 0, 0, 0}, {60, 0, 0, 0}, {4, 0, 0, 0}, {61, 0, 0, 0}};
  // The short word points at the same four bytes as the good one, so only the size passed with it
  // can make it fail.
  struct Case {
    const char* name;
    uint32_t type;
    const void* data;
    uint32_t size;
    uint32_t rate;
  } cases[] = {
      {"a word in range", REGISTRY_WORD, twelve, 4, 12},
      {"lowest", REGISTRY_WORD, edges[0], 4, 5},
      {"highest", REGISTRY_WORD, edges[1], 4, 60},
      {"below the range", REGISTRY_WORD, edges[2], 4, POWER_BATTERY_RATE_DEFAULT},
      {"above the range", REGISTRY_WORD, edges[3], 4, POWER_BATTERY_RATE_DEFAULT},
      {"all four bytes read", REGISTRY_WORD, big, 4, POWER_BATTERY_RATE_DEFAULT},
      {"binary of four bytes is the wrong type", REGISTRY_BINARY, twelve, 4, POWER_BATTERY_RATE_DEFAULT},
      {"text is the wrong type", REGISTRY_STRING, "12", 3, POWER_BATTERY_RATE_DEFAULT},
      {"short word", REGISTRY_WORD, twelve, 2, POWER_BATTERY_RATE_DEFAULT},
      {"missing", REGISTRY_WORD, nullptr, 0, POWER_BATTERY_RATE_DEFAULT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BatteryRateFromValue(c.type, c.data, c.size), c.rate) << c.name;
}

using BatteryRateRegistry = RegistryFixture;  // a registry key of its own for each test

// The steps build on each other: each load sees the key as the write before it left it, so their
// order matters.
TEST_F(BatteryRateRegistry, ReadFromTheSettingsKeyWithDefaults)
{
  EXPECT_EQ(LoadBatteryRate(m_key.c_str()), POWER_BATTERY_RATE_DEFAULT);  // no key at all
  CRegistryKey key;
  ASSERT_TRUE(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()));
  EXPECT_EQ(LoadBatteryRate(m_key.c_str()), POWER_BATTERY_RATE_DEFAULT);  // key without the value
  ASSERT_TRUE(key.WriteWord(POWER_BATTERY_RATE_VALUE, 15));
  EXPECT_EQ(LoadBatteryRate(m_key.c_str()), 15u);
  // 15 is within the range, so the default can come back only because of the type.
  ASSERT_TRUE(key.WriteBinaryWord(POWER_BATTERY_RATE_VALUE, 15));
  EXPECT_EQ(LoadBatteryRate(m_key.c_str()), POWER_BATTERY_RATE_DEFAULT);
  ASSERT_TRUE(key.WriteString(POWER_BATTERY_RATE_VALUE, "a much longer text than eight bytes"));
  EXPECT_EQ(LoadBatteryRate(m_key.c_str()), POWER_BATTERY_RATE_DEFAULT);
}

// What the Control page's slider writes: a REG_DWORD within the range, in a key made when missing,
// that the aquarium reads back as it is.
TEST_F(BatteryRateRegistry, WrittenClampedAsAWordAndReadBack)
{
  // 0xFFFFFFFF would be -1 as a signed number and end up as 5; storing 60 shows that it is taken
  // as unsigned.
  const struct {
    uint32_t written, stored;
  } cases[] = {{20, 20}, {5, 5}, {60, 60}, {4, 5}, {0, 5}, {61, 60}, {0xFFFFFFFFu, 60}, {33, 33}};
  for (const auto& c : cases) {
    // Without this, a case could pass on the key and value left by the one before it.
    CRegistryKey::DeleteKey(RegistryRoot::CurrentUser, m_key.c_str());
    ASSERT_TRUE(SaveBatteryRate(c.written, m_key.c_str())) << c.written;  // the key is made
    CRegistryKey key;
    ASSERT_TRUE(key.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()));
    // The buffer has room for more than a word, so a size of 4 comes from the stored value and not
    // from the room given.
    uint8_t data[8] = {};
    uint32_t type = 0, size = sizeof data;
    ASSERT_TRUE(key.ReadValue(POWER_BATTERY_RATE_VALUE, &type, data, &size));
    EXPECT_EQ(type, uint32_t(REGISTRY_WORD)) << c.written;
    EXPECT_EQ(size, 4u) << c.written;
    EXPECT_EQ(LoadBatteryRate(m_key.c_str()), c.stored) << c.written;
  }
  // Written over a value of another type.
  CRegistryKey key;
  ASSERT_TRUE(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()));
  // This text alone would load as the default, so the 12 read back must be the word saved over it.
  ASSERT_TRUE(key.WriteString(POWER_BATTERY_RATE_VALUE, "12"));
  ASSERT_TRUE(SaveBatteryRate(12, m_key.c_str()));
  EXPECT_EQ(LoadBatteryRate(m_key.c_str()), 12u);
}

TEST(PowerRules, ClampBatteryRate)
{
  // The low 32 bits of 2 to the 40th are all zero, so narrowing before the clamp would give 5
  // instead of 60.
  const struct {
    int64_t rate;
    uint32_t clamped;
  } cases[] = {{-1, 5}, {0, 5}, {4, 5}, {5, 5}, {6, 6}, {59, 59}, {60, 60}, {61, 60}, {int64_t(1) << 40, 60}};
  for (const auto& c : cases)
    EXPECT_EQ(ClampBatteryRate(c.rate), c.clamped) << c.rate;
}

}  // namespace
