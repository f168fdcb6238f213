#pragma once
// A fixture that gives each test its own registry key. Native build: a private store file, so tests never
// see each other or the user's store. Windows build: the real registry under
// HKCU\Software\Tidewick\LumareefTest\<Suite>.<Test> (ctest runs tests as parallel processes, so each
// test needs a key of its own); the key is deleted before and after the test.
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

constexpr char kTestKeyParent[] = "Software\\Tidewick\\LumareefTest";

class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/' || c == '\\')
        c = '_';
    m_key = std::string(kTestKeyParent) + "\\" + name;
#ifndef _WIN32
    m_store = (std::filesystem::temp_directory_path() /
               ("lr-registry-" + name + "-" + std::to_string(::getpid())))
                  .string();
    std::remove(m_store.c_str());
    SetRegistryStoreFile(m_store.c_str());
#endif
    DeleteTestKeys();
  }

  void TearDown() override
  {
    DeleteTestKeys();
#ifdef _WIN32
    // The shared parents go once no other key is below them (RegDeleteKey refuses a key with
    // subkeys), so the prefix is left as the tests found it.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      RegDeleteKeyA(root, kTestKeyParent);
      RegDeleteKeyA(root, "Software\\Tidewick");
    }
#else
    std::remove(m_store.c_str());
    std::remove((m_store + ".lock").c_str());
    SetRegistryStoreFile(nullptr);
#endif
  }

  void DeleteTestKeys()
  {
    CRegistryKey::DeleteKey(RegistryRoot::CurrentUser, m_key.c_str());
    CRegistryKey::DeleteKey(RegistryRoot::LocalMachine, m_key.c_str());
  }

  std::string m_key;    // this test's key path
  std::string m_store;  // native: this test's store file
};
