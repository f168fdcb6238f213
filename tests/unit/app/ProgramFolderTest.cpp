/*
 * Checks the pure string side of installing and relaunching: paths built within a fixed length,
 * the registry keys and values of the settings file type, and the relaunch arguments.
 */
#include "app/ProgramFolder.h"
#include "app/Relaunch.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, AppendsAreSkippedWhenThePathBufferWouldOverflow)
{
  // "Lumareef.scr" has 12 characters: 247 + 12 = 259 still leaves room for the terminator in 260,
  // while 248 + 12 = 260 does not, so the folder comes back unchanged.
  const std::string fits(259 - 12, 'a');
  EXPECT_EQ(ProgramFileIn(fits), fits + "Lumareef.scr");
  const std::string tooLong(260 - 12, 'a');
  EXPECT_EQ(ProgramFileIn(tooLong), tooLong);

  EXPECT_EQ(WithTrailingBackslash("C:\\Lumareef"), "C:\\Lumareef\\");
  EXPECT_EQ(WithTrailingBackslash("C:\\Lumareef\\"), "C:\\Lumareef\\");
  EXPECT_EQ(WithTrailingBackslash(std::string(259, 'a')), std::string(259, 'a'));
}

TEST(ProgramFolder, AppPathsKeyAndFileTypeValues)
{
  EXPECT_EQ(AppPathsProgramKey(),
            "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr");
  const std::vector<FileTypeValue> values = SettingsFileTypeValues("C:\\Lumareef\\Lumareef.scr");
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].key, ".lr");
  EXPECT_EQ(values[0].value, "LumareefFile");
  EXPECT_EQ(values[1].key, "LumareefFile");
  EXPECT_EQ(values[1].value, "Lumareef File");
  EXPECT_EQ(values[2].key, "LumareefFile\\DefaultIcon");
  EXPECT_EQ(values[2].value, "C:\\Lumareef\\Lumareef.scr,-101");
  EXPECT_EQ(values[3].key, "LumareefFile\\shell\\open\\command");
  // The quotes around %L keep a path with spaces together as one argument.
  EXPECT_EQ(values[3].value, "\"C:\\Lumareef\\Lumareef.scr\" \"%L\"");
}

TEST(Relaunch, CommandLines)
{
  // The leading space stands where the program name would end; SkipProgramName steps over it and
  // leaves the switch.
  EXPECT_EQ(RelaunchCommandLine(kRelaunchSettings), " -c Launch");
  EXPECT_EQ(RelaunchCommandLine(kRelaunchAquarium), " -r Launch");
}

} // namespace
