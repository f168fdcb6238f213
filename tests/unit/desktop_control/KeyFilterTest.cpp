#include "desktop_control/KeyFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kF1 = 0x70, kLeft = 0x25, kRight = 0x27, kW = 'W', kSpace = 0x20;
// Key data as the keyboard hook gets it: repeat count in bits 0-15, scan code in 16-23, previous
// state in 30, transition in 31. Bits 8-15 are set apart from the count so that the test sees the
// filter keep exactly them.
constexpr uint32_t kPress = 0x00112301u;      // repeat 1, bits 8-15 = 0x23, bits 16-23 = 0x11
constexpr uint32_t kRepeat = 0x40112305u;     // previous state down, repeat count 5
constexpr uint32_t kRelease = 0xC0112301u;    // transition bit set
constexpr uint32_t kForwardedData = 0x00002301u;  // repeat 1, bits 8-15 kept, all else cleared

const char* const kListView = "SysListView32";

struct SEvent {
  uint32_t key;
  uint32_t keyData;
  uint32_t ms;
  const char* focus;
  bool forwarded;
  uint32_t forwardedKey;
};

void RunEvents(const char* name, const std::vector<SEvent>& events) {
  CKeyFilter filter;
  for (size_t i = 0; i < events.size(); ++i) {
    const SEvent& e = events[i];
    const SKeyDecision d = filter.OnKeyEvent(e.key, e.keyData, e.ms, e.focus);
    EXPECT_EQ(d.forward, e.forwarded) << name << ", event " << i;
    if (d.forward && e.forwarded) {
      EXPECT_EQ(d.virtualKey, e.forwardedKey) << name << ", event " << i;
      EXPECT_EQ(d.keyData, kForwardedData) << name << ", event " << i;
    }
  }
}

TEST(KeyFilter, SequencesOfKeyEvents) {
  struct SCase {
    const char* name;
    std::vector<SEvent> events;
  };
  const SCase cases[] = {
      {"a new key goes through, its repeats within 200 ms do not",
       {{kW, kPress, 1000, kListView, true, kW},
        {kW, kRepeat, 1100, kListView, false, 0},
        {kW, kRepeat, 1200, kListView, false, 0},   // exactly 200 ms: still a repeat
        {kW, kRepeat, 1201, kListView, true, kW},   // the time is measured from the last accepted one
        {kW, kRepeat, 1300, kListView, false, 0}}},
      {"another key is not held back by the first",
       {{kW, kPress, 1000, kListView, true, kW}, {kSpace, kPress, 1010, kListView, true, kSpace},
        {kW, kPress, 1020, kListView, true, kW}}},
      {"Left and Right at the full repeat rate",
       {{kLeft, kPress, 1000, kListView, true, kLeft},
        {kLeft, kRepeat, 1033, kListView, true, kLeft},
        {kLeft, kRepeat, 1066, kListView, true, kLeft},
        {kRight, kPress, 1100, kListView, true, kRight},
        {kRight, kRepeat, 1133, kListView, true, kRight}}},
      {"a held F1 alternates with key code 0",
       {{kF1, kPress, 1000, kListView, true, kF1},
        {kF1, kRepeat, 1033, kListView, true, 0},
        {kF1, kRepeat, 1066, kListView, true, kF1},
        {kF1, kRepeat, 1100, kListView, true, 0}}},
      {"releases are ignored and leave the memory alone",
       {{kW, kPress, 1000, kListView, true, kW},
        {kW, kRelease, 1050, kListView, false, 0},
        {kW, kPress, 1100, kListView, false, 0},  // still within 200 ms of the accepted press
        {kSpace, kRelease, 1150, kListView, false, 0},
        {kW, kPress, 1300, kListView, true, kW}}},
      {"only the desktop's own windows, in any case, or no focus at all",
       {{kW, kPress, 1000, "Edit", false, 0},
        {kSpace, kPress, 1010, "syslistview32", true, kSpace},
        {kW, kPress, 1020, "INTERNET EXPLORER_SERVER", true, kW},
        {kSpace, kPress, 1030, nullptr, true, kSpace},
        {kW, kPress, 1040, "SysListView321", false, 0}}},
      {"a key typed elsewhere is still remembered for the repeat rule",
       {{kW, kPress, 1000, "Edit", false, 0}, {kW, kRepeat, 1100, kListView, false, 0},
        {kW, kRepeat, 1300, kListView, true, kW}}},
      {"the millisecond counter wrapping around",
       {{kW, kPress, 0xFFFFFFF0u, kListView, true, kW}, {kW, kRepeat, 0x00000050u, kListView, false, 0},
        {kW, kRepeat, 0x00000100u, kListView, true, kW}}},
  };
  for (const SCase& c : cases) RunEvents(c.name, c.events);
}

// A key held for two seconds at the usual 30 repeats a second reaches the aquarium about five times
// a second; Left at every repeat; nothing for the releases.
TEST(KeyFilter, HeldKeyRates) {
  struct SCase {
    uint32_t key;
    int expected;
  };
  for (const SCase& c : {SCase{kW, 9}, SCase{kLeft, 60}, SCase{kF1, 60}}) {
    CKeyFilter filter;
    int forwarded = 0;
    for (int i = 0; i < 60; ++i) {
      const uint32_t ms = 5000 + uint32_t(i) * 100 / 3;
      if (filter.OnKeyEvent(c.key, i == 0 ? kPress : kRepeat, ms, kListView).forward) ++forwarded;
    }
    EXPECT_FALSE(filter.OnKeyEvent(c.key, kRelease, 7000, kListView).forward);
    EXPECT_EQ(forwarded, c.expected) << "key " << c.key;
  }
}

TEST(KeyFilter, DesktopFocusClasses) {
  struct SCase {
    const char* name;
    bool desktop;
  };
  for (const SCase& c : {SCase{"SysListView32", true}, SCase{"SYSLISTVIEW32", true},
                         SCase{"Internet Explorer_Server", true}, SCase{"internet explorer_server", true},
                         SCase{"Edit", false}, SCase{"", false}, SCase{"SysListView", false},
                         SCase{"Internet Explorer_Server2", false}})
    EXPECT_EQ(IsDesktopFocusClass(c.name), c.desktop) << c.name;
}

}  // namespace
