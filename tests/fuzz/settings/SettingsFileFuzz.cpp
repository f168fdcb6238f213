// ReadSettingsFile on arbitrary bytes, read once from memory and once from a file: both sources must
// give the same record and the same list files, the tank name must end with a NUL, and a refused file
// must change nothing.
#include "settings/SettingsFile.h"

#include "package/DataStream.h"
#include "platform/FileSystem.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_program;  // a private program folder
std::string g_file;     // the settings file of the file run

std::string Slurp(const std::string& path)
{
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return "<none>";
  std::string text;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    text.append(chunk, got);
  std::fclose(file);
  return text;
}

void ResetLists()
{
  WriteFileAtomically(g_program + RANDOM_FISH_FILE, "old fish", 8);
  WriteFileAtomically(g_program + MUSIC_LIST_FILE, "old music", 9);
}

struct Outcome {
  int result;
  AppSettings settings;
  std::string randomFish, music;
};

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

}  // namespace

static void RemoveFolder()
{
  for (const char* name : {RANDOM_FISH_FILE, MUSIC_LIST_FILE, "input.lr"}) {
    std::string path = g_program + name;
    std::remove(path.c_str());
    std::remove(TemporaryNameFor(path).c_str());
  }
  ::rmdir(g_program.c_str());
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  char folder[] = "/tmp/lr-settings-fuzz-XXXXXX";
  if (!mkdtemp(folder))
    std::abort();
  g_program = std::string(folder) + "/";
  g_file = g_program + "input.lr";
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Outcome runs[2];
  for (int run = 0; run < 2; ++run) {
    ResetLists();
    AppSettings& s = runs[run].settings;
    ResetSettings(s);
    AppSettings before = s;
    if (run == 0) {
      CDataStream source;
      Check(source.Open("", kSourceMemory, data, size));
      runs[run].result = ReadSettingsFrom(source, s, g_program);
    } else {
      Check(WriteFileAtomically(g_file, data, size));
      runs[run].result = ReadSettingsFile(g_file, s, g_program);
    }
    runs[run].randomFish = Slurp(g_program + RANDOM_FISH_FILE);
    runs[run].music = Slurp(g_program + MUSIC_LIST_FILE);
    if (runs[run].result == 0) {
      Check(std::memcmp(&s, &before, sizeof s) == 0);
      Check(runs[run].randomFish == "old fish" && runs[run].music == "old music");
    } else {
      Check(s.tankName[TANK_NAME_SIZE - 1] == '\0');
    }
  }
  Check(runs[0].result == runs[1].result);
  Check(std::memcmp(&runs[0].settings, &runs[1].settings, sizeof(AppSettings)) == 0);
  Check(runs[0].randomFish == runs[1].randomFish && runs[0].music == runs[1].music);
  return 0;
}
