// The settings record in the registry: value names, types and packing, defaults, and the window state.
#include "RegistryTestSupport.h"

#include "settings/Settings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The expected positions below follow from this size: (1024 - 320) / 2 = 352 and (768 - 240) / 2 =
// 264 for the window, (1024 - 300) / 2 = 362 and (768 - 344) / 2 = 212 for the dialog.
const ScreenSize kScreen{1024, 768};

struct ExpectedValue {
  std::string name;
  uint32_t type;
  int offset;  // the four record bytes the value holds
};

// Every packed value as the stored format lists them, written out independently of the code.
std::vector<ExpectedValue> PackedValues()
{
  // Ten single values, 18 colours and 15 fish slots make 43 values of four bytes, 172 in all. With
  // the 12 bytes of the tank name at 156 and the unstored four at 180 they cover the 188-byte
  // record.
  std::vector<ExpectedValue> values = {
      {"Display", REGISTRY_WORD, 0},        {"Resolution", REGISTRY_WORD, 4},
      {"Resolution mode", REGISTRY_WORD, 8}, {"Bubbles", REGISTRY_WORD, 16},
      {"Lights", REGISTRY_WORD, 12},        {"LightLock", REGISTRY_BINARY, 176},
      {"Tanks", REGISTRY_WORD, 20},         {"Tanks2", REGISTRY_WORD, 168},
      {"Music", REGISTRY_WORD, 172},        {"Random Fish", REGISTRY_WORD, 184},
  };
  // A foreground colour takes 4 bytes and a background pair 8: index 5 gives offsets 44, 88 and
  // 92.
  for (int i = 0; i < 6; ++i) {
    std::string n = std::to_string(i);
    values.push_back({"Light foreground color" + n, REGISTRY_WORD, 24 + 4 * i});
    values.push_back({"Light background color" + n + "0", REGISTRY_WORD, 48 + 8 * i});
    values.push_back({"Light background color" + n + "1", REGISTRY_WORD, 52 + 8 * i});
  }
  for (int i = 0; i < 15; ++i)
    values.push_back({std::string("Fish") + (i < 10 ? "0" : "") + std::to_string(i), REGISTRY_WORD, 96 + 4 * i});
  return values;
}

const uint8_t* Bytes(const AppSettings& s) { return reinterpret_cast<const uint8_t*>(&s); }
uint8_t* Bytes(AppSettings& s) { return reinterpret_cast<uint8_t*>(&s); }

// A record whose every byte differs from its neighbours and from the defaults.
AppSettings Patterned()
{
  AppSettings s;
  // Steps of 7 modulo 256 do not repeat within 188 bytes, so a value stored under the wrong name
  // cannot match by chance. Byte 0 is 0x80 and byte 19 wraps to 0x05.
  for (int i = 0; i < APP_SETTINGS_SIZE; ++i)
    Bytes(s)[i] = uint8_t(0x80 + i * 7);
  std::memset(s.tankName, 0, sizeof s.tankName);
  std::memcpy(s.tankName, "Tank0042", 9);
  return s;
}

// Only the text of the tank field is stored; the bytes after its NUL are not.
bool IsTankPadding(const AppSettings& s, int offset)
{
  // The field starts at byte 156. For "Tank0042" the NUL is at 164, so 165 to 167 count as
  // padding.
  int nul = 156 + int(std::strlen(s.tankName));
  return offset > nul && offset < 168;
}

// Returns the stored bytes as they are, so a string value comes back with its terminating NUL.
// That is why the expected strings are built with a length one above the text.
std::string RawValue(CRegistryKey& key, const char* name, uint32_t* type)
{
  uint8_t data[256];
  uint32_t size = sizeof data;
  if (!key.ReadValue(name, type, data, &size))
    return "<missing>";
  return std::string(reinterpret_cast<char*>(data), size);
}

}  // namespace

class Settings : public RegistryFixture {
 protected:
  // Opens the key again on every call and hands out the same member, so a reference from an
  // earlier call follows the newest open.
  CRegistryKey& Key()
  {
    m_open.OpenForFullAccess(RegistryRoot::CurrentUser, m_key.c_str());
    return m_open;
  }
  void ExpectStored(const AppSettings& s)
  {
    CRegistryKey& key = Key();
    ASSERT_TRUE(key.IsOpen());
    uint32_t type = 0;
    std::string tank = RawValue(key, "Tank", &type);
    EXPECT_EQ(type, REGISTRY_STRING);
    EXPECT_EQ(tank, std::string(s.tankName, std::strlen(s.tankName) + 1));
    for (const ExpectedValue& v : PackedValues()) {
      SCOPED_TRACE(v.name);
      std::string raw = RawValue(key, v.name.c_str(), &type);
      EXPECT_EQ(type, v.type);
      EXPECT_EQ(raw, std::string(reinterpret_cast<const char*>(Bytes(s)) + v.offset, 4));
    }
  }
  CRegistryKey m_open;
};

TEST_F(Settings, DefaultsMatchTheStoredFormat)
{
  AppSettings s;
  // A fill that is not a default value, so a field ResetSettings skips would still read 0xEE.
  std::memset(&s, 0xEE, sizeof s);
  ResetSettings(s);
  // Default record, byte by byte where a mistake would hide (colours as 0x00BBGGRR little-endian).
  const uint8_t head[24] = {0, 0, 0, 0, 0x00, 0x04, 0x00, 0x03, 16, 0, 1, 0,
                            20, 0, 0, 0, 50, 1, 100, 0, 100, 0, 0, 1};
  // Bytes 4 to 7 are 1024 and 768 as 16-bit numbers, lowest byte first; 16 to 19 are the four
  // bubble settings 50, 1, 100, 0.
  EXPECT_EQ(std::memcmp(Bytes(s), head, sizeof head), 0);
  EXPECT_EQ(s.foregroundColors[0], 0xBEBEBEu);
  EXPECT_EQ(s.foregroundColors[5], 0xFF8000u);
  EXPECT_EQ(s.backgroundColors[0][0], 0xFFFF80u);
  EXPECT_EQ(s.backgroundColors[2][1], 0x004080u);
  EXPECT_EQ(s.backgroundColors[5][1], 0xFF8000u);
  const int32_t fish[15] = {1043, 1043, 1052, 1052, 1151, 1151, 7001};
  EXPECT_EQ(std::memcmp(s.fishSlots, fish, sizeof fish), 0);
  EXPECT_EQ(std::memcmp(s.tankName, "Tank0000\0\0\0\0", 12), 0);
  const uint8_t tail[20] = {0, 0, 25, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  // The tail starts at 168: the volume 100 is byte 174, and the last four bytes are the Random
  // Fish word.
  EXPECT_EQ(std::memcmp(Bytes(s) + 168, tail, sizeof tail), 0);
}

TEST_F(Settings, FirstLoadWithoutAKeyWritesTheDefaultsButNoWindowPos)
{
  AppSettings s = Patterned();
  WindowState window;
  EXPECT_EQ(LoadSettings(s, window, kScreen, m_key.c_str()), 0);
  AppSettings defaults;
  ResetSettings(defaults);
  // The whole record is compared, so without a key even the unstored bytes 180 to 183 take their
  // defaults.
  EXPECT_EQ(std::memcmp(&s, &defaults, sizeof s), 0);
  EXPECT_EQ(window.windowed, 0);  // Windowed mode starts full screen

  ExpectStored(defaults);
  uint32_t type = 0;
  EXPECT_EQ(RawValue(Key(), "Window pos", &type), "<missing>");
#ifndef _WIN32
  // Nothing else was written: the tank, the packed words, no more.
  CRegistryStore store;
  std::FILE* file = std::fopen(m_store.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string text(1 << 16, '\0');
  // fread may return fewer bytes than the 64 KiB buffer holds; the parser must see just those
  // read.
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  ASSERT_TRUE(store.Parse(text.data(), text.size()));
  RegistryStoreKey* key = store.FindKey(RegistryRoot::CurrentUser, m_key);
  ASSERT_NE(key, nullptr);
  // Tank plus 43 packed values: 44. Any further value, such as a stray "Window pos", would raise
  // the count.
  EXPECT_EQ(key->values.size(), 1 + PackedValues().size());
#endif
  // The next load finds the key.
  EXPECT_EQ(LoadSettings(s, window, kScreen, m_key.c_str()), 1);
}

TEST_F(Settings, EveryValuePacksItsFourRecordBytes)
{
  AppSettings saved = Patterned();
  WindowState window;
  ASSERT_EQ(SaveSettings(saved, window, m_key.c_str()), 1);
  ExpectStored(saved);

  // Loading gives back every stored byte; 180-183 are not stored and keep the live record's values.
  AppSettings loaded;
  std::memset(&loaded, 0x11, sizeof loaded);
  ASSERT_EQ(LoadSettings(loaded, window, kScreen, m_key.c_str()), 1);
  AppSettings expected = saved;
  std::memset(expected.unused, 0x11, sizeof expected.unused);
  EXPECT_STREQ(loaded.tankName, "Tank0042");
  for (int i = 0; i < APP_SETTINGS_SIZE; ++i) {
    if (!IsTankPadding(saved, i)) {
      EXPECT_EQ(Bytes(loaded)[i], Bytes(expected)[i]) << "byte " << i;
    }
  }
}

TEST_F(Settings, AMissingWordRestoresAllFourOfItsSettings)
{
  AppSettings saved = Patterned();
  WindowState window;
  ASSERT_EQ(SaveSettings(saved, window, m_key.c_str()), 1);
  ASSERT_EQ(Key().DeleteValue("Bubbles"), 1);

  // Starts equal to the saved record, so the results below can only come from the defaults; a
  // missing word does not keep the live value.
  AppSettings loaded = saved;
  ASSERT_EQ(LoadSettings(loaded, window, kScreen, m_key.c_str()), 1);
  EXPECT_EQ(loaded.bubbleLocation, 50);
  EXPECT_EQ(loaded.bubblesRise, 1);
  EXPECT_EQ(loaded.bubbleAmount, 100);
  EXPECT_EQ(loaded.bubbleCurtain, 0);
  // Bytes 16 to 19 are the deleted word; the gap in one word must not disturb its neighbours.
  for (int i = 0; i < APP_SETTINGS_SIZE; ++i)
    if ((i < 16 || i > 19) && !IsTankPadding(saved, i)) {
      EXPECT_EQ(Bytes(loaded)[i], Bytes(saved)[i]) << "byte " << i;
    }
}

TEST_F(Settings, AWordOfTheWrongTypeCountsAsMissing)
{
  AppSettings saved = Patterned();
  WindowState window;
  ASSERT_EQ(SaveSettings(saved, window, m_key.c_str()), 1);
  // The text names 1043 while the default of slot 3 is 1052, so a loader that converted the string
  // would be noticed.
  ASSERT_EQ(Key().WriteString("Fish03", "1043"), 1);
  AppSettings loaded = saved;
  ASSERT_EQ(LoadSettings(loaded, window, kScreen, m_key.c_str()), 1);
  EXPECT_EQ(loaded.fishSlots[3], 1052);  // the default of slot 3
  EXPECT_EQ(loaded.fishSlots[4], saved.fishSlots[4]);
}

TEST_F(Settings, LightLockHoldsTheFloatBits)
{
  AppSettings saved;
  ResetSettings(saved);
  saved.lightMorphProgress = 2.5f;
  WindowState window;
  ASSERT_EQ(SaveSettings(saved, window, m_key.c_str()), 1);
  uint32_t type = 0;
  // 2.5 is 1.25 times 2, which as a float is 0x40200000 and lowest byte first 00 00 20 40. The
  // length is given because the text holds NULs.
  EXPECT_EQ(RawValue(Key(), "LightLock", &type), std::string("\x00\x00\x20\x40", 4));
  EXPECT_EQ(type, REGISTRY_BINARY);
  AppSettings loaded;
  ResetSettings(loaded);
  ASSERT_EQ(LoadSettings(loaded, window, kScreen, m_key.c_str()), 1);
  EXPECT_EQ(loaded.lightMorphProgress, 2.5f);
}

TEST_F(Settings, ATankNameMustFitItsField)
{
  struct {
    const char* stored;  // nullptr: no "Tank" value
    const char* loaded;
  } const cases[] = {
      {"Tank0001", "Tank0001"},
      {"ABCDEFGHIJK", "ABCDEFGHIJK"},  // 11 characters fit
      {"ABCDEFGHIJKL", ""},            // 12 do not: missing
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    AppSettings s;
    ResetSettings(s);
    WindowState window;
    // Creates the key with Tank0000, which each case then replaces or deletes. The record in
    // memory still holds Tank0000, so an empty result shows that loading cleared the name.
    ASSERT_EQ(SaveSettings(s, window, m_key.c_str()), 1);
    if (c.stored)
      ASSERT_EQ(Key().WriteString("Tank", c.stored), 1);
    else
      ASSERT_EQ(Key().DeleteValue("Tank"), 1);
    ASSERT_EQ(LoadSettings(s, window, kScreen, m_key.c_str()), 1);
    EXPECT_STREQ(s.tankName, c.loaded);
  }
}

TEST_F(Settings, ATankFieldWithoutNulIsStoredTerminated)
{
  AppSettings s;
  ResetSettings(s);
  std::memcpy(s.tankName, "ABCDEFGHIJKL", 12);  // as a settings file may bring it
  WindowState window;
  ASSERT_EQ(SaveSettings(s, window, m_key.c_str()), 1);
  uint32_t type = 0;
  // Twelve letters plus the NUL the writer adds make 13 bytes. Copying up to a NUL instead would
  // run on into the field at 168.
  EXPECT_EQ(RawValue(Key(), "Tank", &type), std::string("ABCDEFGHIJKL", 13));
}

// Numbers are read in the order left, top, width, windowed; those not reached keep their start
// values. A left or top outside the screen becomes 0 and a width outside 128 to 1024 becomes 320,
// so "-5 20 64 1" gives 0, 20, 320, 1.
TEST(WindowPos, ParsesAndClamps)
{
  struct {
    const char* text;
    int left, top, width, windowed;
  } const cases[] = {
      {"", 352, 264, 128, 0},  // centred start values, kept by the clamps
      {"10 20 640 1", 10, 20, 640, 1},
      {"-5 20 64 1", 0, 20, 320, 1},
      {"10 20 640 1 5", 10, 20, 640, 1},  // the fifth number is read and ignored
      {"10 20 640 0", 10, 20, 640, 0},
      {"10 20 640 -3", 10, 20, 640, 1},   // any non-zero number means windowed
      {"1023 767 1024 1", 1023, 767, 1024, 1},
      {"1024 768 1025 1", 0, 0, 320, 1},  // on the far edge is outside
      {"10 20 127 1", 10, 20, 320, 1},
      {"10 20 128 1", 10, 20, 128, 1},
      {"10 20", 10, 20, 128, 0},
      {"10 20 x 1", 10, 20, 128, 0},      // the scan stops at the first non-number
      {"abc", 352, 264, 128, 0},
      {"  10\t20   640 1", 10, 20, 640, 1},
      {"10-20 640", 10, 0, 640, 0},       // "-20" is the second number, then clamped
      {"99999999999 20 640 1", 0, 20, 640, 1},  // saturates instead of overflowing
      {"-99999999999 -1 +640 1", 0, 0, 640, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WindowState window;
    // Set beforehand to show that parsing leaves this flag alone, whatever the text.
    window.saveWindowPosition = 1;
    ParseWindowPos(c.text, kScreen, window);
    EXPECT_EQ(window.left, c.left);
    EXPECT_EQ(window.top, c.top);
    EXPECT_EQ(window.width, c.width);
    EXPECT_EQ(window.windowed, c.windowed);
    EXPECT_EQ(window.saveWindowPosition, 1);
  }
  WindowState window;
  ParseWindowPos("10 20 640 1", kScreen, window);
  // The height is not part of the text; it follows from the width at 4 to 3, 640 * 3 / 4 = 480.
  EXPECT_EQ(window.ClientHeight(), 480);
}

TEST_F(Settings, WindowPosIsWrittenOnlyWhenAskedFor)
{
  AppSettings s;
  ResetSettings(s);
  WindowState window;
  window.left = 10;
  window.top = 20;
  window.width = 640;
  window.windowed = 1;
  ASSERT_EQ(SaveSettings(s, window, m_key.c_str()), 1);
  uint32_t type = 0;
  EXPECT_EQ(RawValue(Key(), "Window pos", &type), "<missing>");

  window.saveWindowPosition = 1;
  ASSERT_EQ(SaveSettings(s, window, m_key.c_str()), 1);
  EXPECT_EQ(RawValue(Key(), "Window pos", &type), std::string("10 20 640 1", 12));
  EXPECT_EQ(type, REGISTRY_STRING);

  WindowState loaded;
  ASSERT_EQ(LoadSettings(s, loaded, kScreen, m_key.c_str()), 1);
  EXPECT_EQ(loaded.left, 10);
  EXPECT_EQ(loaded.top, 20);
  EXPECT_EQ(loaded.width, 640);
  EXPECT_EQ(loaded.windowed, 1);
  EXPECT_EQ(loaded.saveWindowPosition, 0);  // the flag is the program's, not stored
}

TEST_F(Settings, AKeyOnlyUnderTheMachineIsReadFromThere)
{
  {
    CRegistryKey machine;
    ASSERT_EQ(machine.CreateOrOpen(RegistryRoot::LocalMachine, m_key.c_str()), 1);
    ASSERT_EQ(machine.WriteString("Tank", "Tank0003"), 1);
    // The lowest byte goes to the lowest record byte: 4 to 172, 3 to 173, 2 to 174 and 1 to 175.
    ASSERT_EQ(machine.WriteWord("Music", 0x01020304u), 1);
  }
  AppSettings s;
  ResetSettings(s);
  WindowState window;
  ASSERT_EQ(LoadSettings(s, window, kScreen, m_key.c_str()), 1);
  EXPECT_STREQ(s.tankName, "Tank0003");
  EXPECT_EQ(s.musicPaused, 4);
  EXPECT_EQ(s.repeatSelected, 3);
  EXPECT_EQ(s.musicVolume, 2);
  EXPECT_EQ(s.randomMusicOrder, 1);
  // Saving prefers the current user and creates the key there.
  ASSERT_EQ(SaveSettings(s, window, m_key.c_str()), 1);
  CRegistryKey user;
  // The load found only the machine key, so this key can exist only because saving made it.
  EXPECT_EQ(user.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()), 1);
}

TEST(RandomFishDialogPos, ParsesAndClamps)
{
  struct {
    const char* text;
    int left, top;
  } const cases[] = {
      {"", 362, 212},  // centred for 300 x 344
      {"5 6", 5, 6},
      {"-1 6", 0, 6},
      {"1024 767", 0, 767},
      {"7", 7, 212},
      {"x 6", 362, 212},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DialogPosition position;
    ParseRandomFishDialogPos(c.text, kScreen, position);
    EXPECT_EQ(position.left, c.left);
    EXPECT_EQ(position.top, c.top);
  }
  DialogPosition small;
  // (200 - 300) / 2 is -50 and (300 - 344) / 2 is -22; both are clamped to 0.
  ParseRandomFishDialogPos("", ScreenSize{200, 300}, small);  // centring would be off screen
  EXPECT_EQ(small.left, 0);
  EXPECT_EQ(small.top, 0);
}

TEST_F(Settings, RandomFishDialogPosNeedsAnExistingKey)
{
  // Unlike SaveSettings, this save does not create the key; it reports 0 and leaves the registry
  // as it was.
  EXPECT_EQ(SaveRandomFishDialogPos(DialogPosition{5, 6}, m_key.c_str()), 0);
  CRegistryKey probe;
  EXPECT_EQ(probe.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()), 0);  // not created
  DialogPosition position = LoadRandomFishDialogPos(kScreen, m_key.c_str());
  EXPECT_EQ(position.left, 362);
  EXPECT_EQ(position.top, 212);

  ASSERT_EQ(probe.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  EXPECT_EQ(SaveRandomFishDialogPos(DialogPosition{5, 6}, m_key.c_str()), 1);
  uint32_t type = 0;
  EXPECT_EQ(RawValue(probe, "Random Fish Dialog pos", &type), std::string("5 6", 4));
  position = LoadRandomFishDialogPos(kScreen, m_key.c_str());
  EXPECT_EQ(position.left, 5);
  EXPECT_EQ(position.top, 6);
}
