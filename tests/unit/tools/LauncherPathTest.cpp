/*
 * Checks how the screen saver's path is built from the Windows folder, up to the longest path that
 * fits.
 */
#include "tools/LauncherPath.h"

#include <gtest/gtest.h>

namespace {

TEST(LauncherPath, ScreenSaverInTheWindowsFolderWithEachAppendSkippedWhenItWouldNotFit)
{
  const std::string fits(246, 'w');      // + "\" + "Lumareef.scr" = 259 characters
  // 247 + 1 + 12 makes 260, one over the limit, so only the backslash is added and 248 characters
  // remain.
  const std::string oneTooLong(247, 'w');
  const std::string full(259, 'w');
  struct Case {
    std::string windowsFolder;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\windows", "C:\\windows\\Lumareef.scr"},
      {"", "\\Lumareef.scr"},
      {fits, fits + "\\Lumareef.scr"},
      {oneTooLong, oneTooLong + "\\"},  // the file name is skipped, the backslash still fits
      {full, full},                     // nothing fits
  };
  for (const Case& c : cases)
    EXPECT_EQ(LauncherProgramPath(c.windowsFolder), c.expected) << c.windowsFolder.size();
}

} // namespace
