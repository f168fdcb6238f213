#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Every form the system and the other programs use, and the corners of the rules: the program name
// (quoted or not) is skipped before looking for a switch, only lower-case "s" is the screen saver,
// "-d 0" is an ordinary window, and the number is read from the first digit on.
struct ParseCase {
  const char* line;
  RunMode mode;
  uint64_t number;
};

const ParseCase kParseCases[] = {
    // No switch at all.
    {"", Config, 0},
    {"Lumareef.scr", Config, 0},
    {"Lumareef.scr ", Config, 0},
    {"\"C:\\Program Files\\Lumareef\\Lumareef.scr\"", Config, 0},
    {"Lumareef.scr Launch", Config, 0},
    // The program name is skipped even when it holds a switch character.
    {"C:\\my-apps\\Lumareef.scr", Config, 0},
    {"\"C:\\my-apps\\Lumareef.scr\" /s", ScreenSaver, 0},
    {"\"C:\\my /apps\\Lumareef.scr\"", Config, 0},
    {"\"C:\\unterminated -s", Config, 0},
    // The system's screen-saver switches.
    {"Lumareef.scr /s", ScreenSaver, 0},
    {"Lumareef.scr /S", Windowed, 0},
    {"Lumareef.scr -s 123", ScreenSaver, 0},
    {"Lumareef.scr /p 1234", Preview, 1234},
    {"Lumareef.scr /P 1234", Preview, 1234},
    {"Lumareef.scr /p", Preview, 0},
    {"Lumareef.scr /c:1234", Config, 1234},
    {"Lumareef.scr /c:5", Config, 5},
    {"Lumareef.scr /c 5", Config, 5},
    {"Lumareef.scr /C", Config, 0},
    {"Lumareef.scr /a 77", ChangePassword, 77},
    {"Lumareef.scr /A:77", ChangePassword, 77},
    // The desktop control and the relaunch lines.
    {"Lumareef.scr -d 1234", Desktop, 1234},
    {"Lumareef.scr -D1234", Desktop, 1234},
    {"Lumareef.scr -d 0", Windowed, 0},
    {"Lumareef.scr -d", Windowed, 0},
    {"Lumareef.scr -d 00", Windowed, 0},
    {" -c Launch", Config, 0},
    {" -r Launch", Windowed, 0},
    {"Lumareef.scr -R Launch", Windowed, 0},
    {"Lumareef.scr -c Launch", Config, 0},
    // Anything else after the switch character stays an ordinary window.
    {"Lumareef.scr /x 12", Windowed, 0},
    {"Lumareef.scr /", Windowed, 0},
    {"Lumareef.scr -", Windowed, 0},
    // Only the first switch counts, and the number starts at the first digit after it.
    {"Lumareef.scr /s /c 5", ScreenSaver, 0},
    {"Lumareef.scr /p abc 12x34", Preview, 12},
    {"Lumareef.scr /p -5", Preview, 5},
    {"Lumareef.scr junk /p 9", Preview, 9},
    {"Lumareef.scr /p 18446744073709551615", Preview, UINT64_MAX},
    {"Lumareef.scr /p 99999999999999999999999", Preview, UINT64_MAX},
    // A settings file path without a switch: Config until the window override applies.
    {"C:\\Lumareef\\Lumareef.scr C:\\Tanks\\reef.lr", Config, 0},
    // A '-' inside the settings file path is taken as a switch, as the system always has.
    {"Lumareef.scr C:\\my-tanks\\reef.lr", Windowed, 0},
};

TEST(CommandLine, ParsesEveryForm)
{
  for (const ParseCase& c : kParseCases) {
    ParsedCommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.mode, c.mode) << "line: " << c.line;
    EXPECT_EQ(parsed.switchNumber, c.number) << "line: " << c.line;
  }
}

TEST(CommandLine, NullLineIsConfig)
{
  EXPECT_EQ(ParseCommandLine(nullptr).mode, Config);
}

TEST(CommandLine, SkipsProgramName)
{
  EXPECT_STREQ(SkipProgramName("Lumareef.scr /s"), "/s");
  EXPECT_STREQ(SkipProgramName("\"C:\\A B\\Lumareef.scr\" /s"), " /s");
  EXPECT_STREQ(SkipProgramName("\"C:\\A B\\Lumareef.scr"), "");
  EXPECT_STREQ(SkipProgramName(" -c Launch"), "-c Launch");
  EXPECT_STREQ(SkipProgramName(""), "");
}

TEST(CommandLine, SettingsFileForcesWindowAtWindowCreation)
{
  const char* line = "C:\\Lumareef\\Lumareef.scr C:\\Tanks\\reef.lr";
  EXPECT_EQ(ParseCommandLineForWindow(line, false).mode, Config);
  EXPECT_EQ(ParseCommandLineForWindow(line, true).mode, Windowed);
  // The override replaces every mode, the screen saver too.
  EXPECT_EQ(ParseCommandLineForWindow("Lumareef.scr /s", true).mode, Windowed);
  EXPECT_EQ(ParseCommandLineForWindow("Lumareef.scr /s", false).mode, ScreenSaver);
}

struct SettingsFileCase {
  const char* line;
  const char* path;
};

const SettingsFileCase kSettingsFileCases[] = {
    {"C:\\Lumareef\\Lumareef.scr C:\\Tanks\\reef.lr", "C:\\Tanks\\reef.lr"},
    {"Lumareef.scr C:\\My Tanks\\reef.lr", "C:\\My Tanks\\reef.lr"},
    {"Lumareef.scr \"C:\\My Tanks\\reef.lr\"", "C:\\My Tanks\\reef.lr"},
    {"\"C:\\Program Files\\Lumareef\\Lumareef.scr\" C:\\reef.lr", "C:\\reef.lr"},
    // As the shell runs the registered open command.
    {"\"C:\\Program Files\\Lumareef\\Lumareef.scr\" \"C:\\My Tanks\\reef.lr\"", "C:\\My Tanks\\reef.lr"},
    {"Lumareef.scr C:\\reef.lr  ", "C:\\reef.lr"},
    // Without ".lr" (case-sensitive) nothing is a settings file.
    {"Lumareef.scr C:\\reef.LR", ""},
    {"Lumareef.scr -c Launch", ""},
    {"Lumareef.scr", ""},
    {"", ""},
    // ".lr" in the program name alone gives no path.
    {"C:\\x.lr\\Lumareef.scr", ""},
    {"C:\\x.lr\\Lumareef.scr   ", ""},
};

TEST(CommandLine, FindsSettingsFileArgument)
{
  for (const SettingsFileCase& c : kSettingsFileCases)
    EXPECT_EQ(SettingsFileArgument(c.line), c.path) << "line: " << c.line;
  EXPECT_EQ(SettingsFileArgument(nullptr), "");
}

} // namespace
