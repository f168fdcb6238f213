// A name under the test temporary folder that no other run, and no other test of this run, uses:
// the same test binary may run several times at once (parallel ctest, native and Wine builds side by
// side), so a name made from the test's name alone would let one run delete another's files.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#ifdef _WIN32
#include <process.h>
#define LR_TEST_PROCESS_ID _getpid
#else
#include <unistd.h>
#define LR_TEST_PROCESS_ID getpid
#endif

inline std::string UniqueTempName(const std::string& tag)
{
  static std::atomic<unsigned> counter{0};
  std::string base = ::testing::TempDir();
  if (!base.empty() && base.back() != '/' && base.back() != '\\')
    base += '/';
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id separates concurrent runs, the random part a recycled id, the counter the
  // names taken within one test.
  return base + tag + (info ? info->name() : "x") + "_" + std::to_string(LR_TEST_PROCESS_ID()) + "_" +
         std::to_string(std::random_device{}() % 100000) + "_" + std::to_string(++counter);
}
