// Starting a detached process: the exact command line reaches the program, and a missing program is
// reported.
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "tests/unit/UniqueTempName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool WaitForFile(const std::string& path)
{
  for (int i = 0; i < 1000; ++i) {
    if (FileExists(path))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(System, StartsADetachedProcessWithItsCommandLine)
{
  const std::string marker = UniqueTempName("lr-detached-process-marker-");
  std::remove(marker.c_str());
#ifdef _WIN32
  const char* shell = std::getenv("COMSPEC");
  ASSERT_NE(shell, nullptr);
  // The leading blank stands for the program name, as in the relaunch line " -c Launch".
  ASSERT_TRUE(StartDetachedProcess(shell, " /c echo started>" + marker));
#else
  ASSERT_TRUE(StartDetachedProcess("/usr/bin/touch", " " + marker));
#endif
  EXPECT_TRUE(WaitForFile(marker));
  std::remove(marker.c_str());
}

TEST(System, ReportsAProgramThatCannotStart)
{
  const std::string missing = UniqueTempName("lr-no-such-program-") + ".exe";
  EXPECT_FALSE(StartDetachedProcess(missing, " -c Launch"));
}

} // namespace
