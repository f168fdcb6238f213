#include "settings/Settings.h"

#include "settings/RegistryKey.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr char TANK_VALUE[] = "Tank";
constexpr char WINDOW_POS_VALUE[] = "Window pos";
constexpr char DIALOG_POS_VALUE[] = "Random Fish Dialog pos";

// One packed registry value: four record bytes from `offset` on.
struct PackedValue {
  char name[40];
  int offset;
  bool binary;  // REG_BINARY instead of REG_DWORD
};

constexpr int PACKED_VALUE_COUNT = 10 + 3 * LIGHT_COLOR_COUNT + FISH_SLOT_COUNT;

// The packed values in their order of reading and writing.
int ListPackedValues(PackedValue values[PACKED_VALUE_COUNT])
{
  static const PackedValue fixed[] = {
      {"Display", 0, false},          {"Resolution", 4, false}, {"Resolution mode", 8, false},
      {"Bubbles", 16, false},         {"Lights", 12, false},    {"LightLock", 176, true},
      {"Tanks", 20, false},           {"Tanks2", 168, false},   {"Music", 172, false},
      {"Random Fish", 184, false},
  };
  int count = 0;
  for (const PackedValue& value : fixed)
    values[count++] = value;
  for (int i = 0; i < LIGHT_COLOR_COUNT; ++i) {
    PackedValue& foreground = values[count++];
    std::snprintf(foreground.name, sizeof foreground.name, "%s%d", "Light foreground color", i);
    foreground.offset = 24 + 4 * i;
    foreground.binary = false;
    for (int k = 0; k < 2; ++k) {
      PackedValue& background = values[count++];
      std::snprintf(background.name, sizeof background.name, k ? "%s%d1" : "%s%d0",
                    "Light background color", i);
      background.offset = 48 + 8 * i + 4 * k;
      background.binary = false;
    }
  }
  for (int i = 0; i < FISH_SLOT_COUNT; ++i) {
    PackedValue& fish = values[count++];
    std::snprintf(fish.name, sizeof fish.name, "%s%02d", "Fish", i);
    fish.offset = 96 + 4 * i;
    fish.binary = false;
  }
  return count;
}

// The record's bytes from `offset` as a word, lowest offset in the lowest byte (whatever the host).
uint32_t PackWord(const AppSettings& settings, int offset)
{
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&settings) + offset;
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

void UnpackWord(AppSettings& settings, int offset, uint32_t word)
{
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&settings) + offset;
  for (int i = 0; i < 4; ++i)
    bytes[i] = uint8_t(word >> (8 * i));
}

// Reads up to `count` integers as sscanf("%d %d ...") would: each may follow white space, carries an
// optional sign, and the scan stops at the first text that is not a number. Out-of-range numbers
// saturate instead of overflowing. Returns how many were read.
int ScanIntegers(const char* text, int* values, int count)
{
  int read = 0;
  const char* p = text;
  while (read < count) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
      ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
      ++p;
    if (*p < '0' || *p > '9')
      break;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
      if (value <= INT_MAX + 1LL)
        value = value * 10 + (*p - '0');
    value = negative ? -value : value;
    values[read++] = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
  }
  return read;
}

// The settings key for reading: full access under the current user, else the machine.
bool OpenExisting(CRegistryKey& key, const char* keyPath)
{
  return key.OpenForFullAccess(RegistryRoot::CurrentUser, keyPath) ||
         key.OpenForFullAccess(RegistryRoot::LocalMachine, keyPath);
}

}  // namespace

void ParseWindowPos(const char* text, ScreenSize screen, WindowState& window)
{
  int values[5] = {(screen.width - 320) / 2, (screen.height - 240) / 2, 128, 0, 96};
  if (text && *text)
    ScanIntegers(text, values, 5);  // the fifth number is read and not used
  int left = values[0], top = values[1], width = values[2];
  if (left < 0 || left >= screen.width)
    left = 0;
  if (top < 0 || top >= screen.height)
    top = 0;
  if (width < 128 || width > screen.width)
    width = 320;
  window.left = left;
  window.top = top;
  window.width = width;
  window.windowed = values[3] != 0 ? 1 : 0;
}

void FormatWindowPos(const WindowState& window, char* buffer, size_t bufferSize)
{
  std::snprintf(buffer, bufferSize, "%d %d %d %d", window.left, window.top, window.width, window.windowed);
}

int LoadSettings(AppSettings& settings, WindowState& window, ScreenSize screen, const char* keyPath)
{
  AppSettings defaults;
  ResetSettings(defaults);

  CRegistryKey key;
  if (!OpenExisting(key, keyPath)) {
    ResetSettings(settings);
    SaveSettings(settings, window, keyPath);
    return 0;
  }

  // A missing or overlong name leaves the field empty; the tank loader then takes the default tank.
  key.ReadString(TANK_VALUE, settings.tankName, sizeof settings.tankName, "");

  PackedValue values[PACKED_VALUE_COUNT];
  int count = ListPackedValues(values);
  for (int i = 0; i < count; ++i) {
    uint32_t word = 0;
    key.ReadWord(values[i].name, &word, PackWord(defaults, values[i].offset));
    UnpackWord(settings, values[i].offset, word);
  }

  char text[WINDOW_POS_TEXT_SIZE];
  key.ReadString(WINDOW_POS_VALUE, text, sizeof text, "");
  ParseWindowPos(text, screen, window);
  return 1;
}

int SaveSettings(const AppSettings& settings, const WindowState& window, const char* keyPath)
{
  CRegistryKey key;
  if (!key.CreateOrOpen(RegistryRoot::CurrentUser, keyPath) &&
      !key.CreateOrOpen(RegistryRoot::LocalMachine, keyPath))
    return 0;

  // The field need not end in a NUL when the record came from a settings file.
  char tank[TANK_NAME_SIZE + 1] = {};
  std::memcpy(tank, settings.tankName, TANK_NAME_SIZE);
  int ok = key.WriteString(TANK_VALUE, tank);

  PackedValue values[PACKED_VALUE_COUNT];
  int count = ListPackedValues(values);
  for (int i = 0; i < count; ++i) {
    uint32_t word = PackWord(settings, values[i].offset);
    ok &= values[i].binary ? key.WriteBinaryWord(values[i].name, word)
                           : key.WriteWord(values[i].name, word);
  }

  if (window.saveWindowPosition) {
    char text[WINDOW_POS_TEXT_SIZE];
    FormatWindowPos(window, text, sizeof text);
    ok &= key.WriteString(WINDOW_POS_VALUE, text);
  }
  return ok;
}

void ParseRandomFishDialogPos(const char* text, ScreenSize screen, DialogPosition& position)
{
  int values[2] = {(screen.width - 300) / 2, (screen.height - 344) / 2};
  if (text && *text)
    ScanIntegers(text, values, 2);
  position.left = (values[0] < 0 || values[0] >= screen.width) ? 0 : values[0];
  position.top = (values[1] < 0 || values[1] >= screen.height) ? 0 : values[1];
}

DialogPosition LoadRandomFishDialogPos(ScreenSize screen, const char* keyPath)
{
  char text[WINDOW_POS_TEXT_SIZE] = "";
  CRegistryKey key;
  if (OpenExisting(key, keyPath))
    key.ReadString(DIALOG_POS_VALUE, text, sizeof text, "");
  DialogPosition position;
  ParseRandomFishDialogPos(text, screen, position);
  return position;
}

int SaveRandomFishDialogPos(DialogPosition position, const char* keyPath)
{
  CRegistryKey key;
  if (!OpenExisting(key, keyPath))
    return 0;
  char text[WINDOW_POS_TEXT_SIZE];
  std::snprintf(text, sizeof text, "%d %d", position.left, position.top);
  return key.WriteString(DIALOG_POS_VALUE, text);
}
