/*
 * Writes through CSystemRegistryEntries and reads back through CRegistryKey, to show that both
 * work on the same store. The fixture points that store at a temporary file for the length of each
 * test.
 */
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"
#include "tools/RegistryEntries.h"

#include "../UniqueTempName.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class RegistryEntries : public ::testing::Test {
protected:
  void SetUp() override { SetRegistryStoreFile(m_store.c_str()); }
  void TearDown() override
  {
    // The store lets go of the file name before the file is deleted.
    SetRegistryStoreFile(nullptr);
    std::remove(m_store.c_str());
  }
  std::string m_store = UniqueTempName("registry");
};

TEST_F(RegistryEntries, WritingCreatesTheKeyWithItsParentsAndTheValueReadsBack)
{
  CSystemRegistryEntries registry;
  const std::string key = "LumareefOcxCtrl.1\\CLSID";
  EXPECT_FALSE(registry.KeyExists(RegistryRoot::ClassesRoot, key));
  ASSERT_TRUE(registry.WriteString(RegistryRoot::ClassesRoot, key, "", "{X}"));
  ASSERT_TRUE(registry.WriteString(RegistryRoot::ClassesRoot, key, "Version", "1.0"));
  EXPECT_TRUE(registry.KeyExists(RegistryRoot::ClassesRoot, "LumareefOcxCtrl.1"));
  EXPECT_TRUE(registry.KeyExists(RegistryRoot::ClassesRoot, key));
  EXPECT_FALSE(registry.KeyExists(RegistryRoot::CurrentUser, key)) << "roots are kept apart";

  CRegistryKey opened;
  ASSERT_TRUE(opened.OpenForReading(RegistryRoot::ClassesRoot, key.c_str()));
  char text[16];
  // A null name reads the default value, the one written above under the name "". The text
  // "missing" would come back if it were not found.
  opened.ReadString(nullptr, text, sizeof(text), "missing");
  EXPECT_STREQ(text, "{X}");
  opened.ReadString("Version", text, sizeof(text), "missing");
  EXPECT_STREQ(text, "1.0");
}

} // namespace
