// An installation end to end over the file-backed registry store and registered resources: where the
// package goes, when nothing is written, and that a failed write never costs the installed package.
#include "pack_setup/PackInstall.h"

#include "../UniqueTempName.h"
#include "app/ProgramFolder.h"
#include "content/vmf/VmfWriter.h"
#include "platform/FileSystem.h"
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A missing file gives an empty vector, which cannot pass for the package because SetUp makes sure
// that m_package is not empty.
std::vector<uint8_t> ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the stream for output empties an existing file, so nothing of the old content stays
// behind.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives each test a temporary folder that holds both the registry store and the install target,
// and a small valid package to install. Tests set up the registry values and the resource, call
// Install and then look at the result, the file and the number of close requests.
class PackInstall : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_folder = UniqueTempName("lr-pack-");
    ASSERT_TRUE(std::filesystem::create_directories(m_folder));
    SetRegistryStoreFile((m_folder + "/registry").c_str());
    CVmfWriter writer;
    ASSERT_TRUE(writer.Add("Info.txt", {'1', ' ', 'N', 'e', 'o', 'n'}, false, kContentFileTime));
    ASSERT_TRUE(writer.Add("Fish.x", std::vector<uint8_t>(500, 'x'), true, kContentFileTime));
    m_package = writer.Build("Fish1011");
    ASSERT_FALSE(m_package.empty());
  }
  void TearDown() override
  {
    // Registered names outlast a test, so both are withdrawn before m_resource, whose bytes were
    // registered, is destroyed.
    for (const char* name : {"FISH1011.VMF", "DATA.VMF"})
      UnregisterModuleResource(name);
    SetRegistryStoreFile(nullptr);
    // With an error code the removal does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }

  // A null name writes the key's default value, which holds the program's path, while "Path" holds
  // the folder. A failed ASSERT here leaves only this helper, not the test that called it.
  void WriteAppPaths(const char* name, const std::string& value)
  {
    CRegistryKey key;
    ASSERT_EQ(key.CreateOrOpen(RegistryRoot::LocalMachine, AppPathsProgramKey().c_str()), 1);
    ASSERT_EQ(key.WriteString(name, value.c_str()), 1);
  }
  void Provide(const char* resourceName, const std::vector<uint8_t>& bytes)
  {
    // The copy lives in a member because the resource is registered by pointer and has to outlast
    // this call.
    m_resource = bytes;
    RegisterModuleResource(resourceName, m_resource.data(), m_resource.size());
  }
  EPackInstallResult Install(EPackVariant variant)
  {
    // Clearing both keeps results of an earlier call from showing through when this one stops
    // early. The close requests are not reset and add up over the test.
    m_folderSeen.clear();
    m_target.clear();
    return InstallPackage(variant, "Fish1011", [this] { ++m_closeRequests; }, &m_folderSeen, &m_target);
  }
  std::string Target() const { return m_folder + "/Fish1011.vmf"; }

  std::string m_folder;
  std::vector<uint8_t> m_package, m_resource;
  std::string m_folderSeen, m_target;
  int m_closeRequests = 0;
};

TEST_F(PackInstall, WritesThePackageIntoThePathFolderWithOrWithoutBackslash)
{
  Provide("FISH1011.VMF", m_package);
  for (const std::string& path : {m_folder, m_folder + "\\"}) {
    WriteAppPaths("Path", path);
    // With the file gone, variant A has to create it and variant C then replaces it.
    std::filesystem::remove(Target());
    for (EPackVariant variant : {EPackVariant::A, EPackVariant::C}) {
      EXPECT_EQ(Install(variant), EPackInstallResult::Installed) << path;
      // Both spellings of the path must give the same target, with exactly one backslash before
      // the name.
      EXPECT_EQ(m_target, m_folder + "\\Fish1011.vmf");
      EXPECT_EQ(ReadAll(Target()), m_package);
    }
  }
  EXPECT_EQ(m_closeRequests, 0);
  EXPECT_FALSE(std::filesystem::exists(TemporaryNameFor(Target())));
}

TEST_F(PackInstall, VariantBFindsDataVmfBesideTheProgramPath)
{
  Provide("data.vmf", m_package);  // looked up as "DATA.VMF"
  // Variant B must not use this value; it takes the folder from the program's path, cut after the
  // last backslash.
  WriteAppPaths("Path", "/nowhere");
  WriteAppPaths(nullptr, m_folder + "\\Lumareef.scr");
  EXPECT_EQ(Install(EPackVariant::B), EPackInstallResult::Installed);
  EXPECT_EQ(m_folderSeen, m_folder + "\\");
  EXPECT_EQ(ReadAll(Target()), m_package);
  EXPECT_EQ(Install(EPackVariant::A), EPackInstallResult::NoResource) << "A looks for FISH1011.VMF";
}

TEST_F(PackInstall, RunningTwiceReplacesThePackage)
{
  Provide("Fish1011.VMF", m_package);
  WriteAppPaths("Path", m_folder);
  // The old file is much longer than the new package, so a write that did not cut it off would
  // leave a tail and fail the comparison.
  WriteAll(Target(), std::vector<uint8_t>(10000, 'o'));
  EXPECT_EQ(Install(EPackVariant::A), EPackInstallResult::Installed);
  EXPECT_EQ(Install(EPackVariant::A), EPackInstallResult::Installed);
  EXPECT_EQ(ReadAll(Target()), m_package);
}

TEST_F(PackInstall, NothingIsWrittenWithoutFolderOrPackage)
{
  const std::vector<uint8_t> old(100, 'o');
  // An older package is in place beforehand, so the cases can show that it survives as well as
  // that nothing new appears.
  WriteAll(Target(), old);
  std::vector<uint8_t> corrupt = m_package;
  corrupt.resize(corrupt.size() - 10);
  const struct {
    const char* what;
    bool key, pathValue, programValue;
    std::vector<uint8_t> resource;
    EPackVariant variant;
    EPackInstallResult result;
  } cases[] = {
      {"no App Paths key", false, false, false, m_package, EPackVariant::A, EPackInstallResult::NoInstallFolder},
      {"no Path value", true, false, true, m_package, EPackVariant::C, EPackInstallResult::NoInstallFolder},
      {"no program path", true, true, false, m_package, EPackVariant::B, EPackInstallResult::NoInstallFolder},
      {"empty resource", true, true, true, {}, EPackVariant::A, EPackInstallResult::NoResource},
      {"cut package", true, true, true, corrupt, EPackVariant::A, EPackInstallResult::InvalidPackage},
      {"no package at all", true, true, true, std::vector<uint8_t>(400, 'z'), EPackVariant::B,
       EPackInstallResult::InvalidPackage},
  };
  for (const auto& c : cases) {
    // Values written for the case before would otherwise still be there and supply the folder that
    // this case leaves out.
    CRegistryKey::DeleteKey(RegistryRoot::LocalMachine, AppPathsProgramKey().c_str());
    if (c.key) {
      CRegistryKey key;
      ASSERT_EQ(key.CreateOrOpen(RegistryRoot::LocalMachine, AppPathsProgramKey().c_str()), 1);
    }
    if (c.pathValue)
      WriteAppPaths("Path", m_folder);
    if (c.programValue)
      WriteAppPaths(nullptr, m_folder + "\\Lumareef.scr");
    Provide(c.variant == EPackVariant::B ? "DATA.VMF" : "FISH1011.VMF", c.resource);
    EXPECT_EQ(Install(c.variant), c.result) << c.what;
    EXPECT_EQ(ReadAll(Target()), old) << c.what;
  }
  // A close request belongs to a failed write, and none of these cases gets as far as writing.
  EXPECT_EQ(m_closeRequests, 0);
}

TEST_F(PackInstall, AFailedWriteAsksTheRunningCopyToEndOnceAndKeepsNothingHalfWritten)
{
  Provide("FISH1011.VMF", m_package);
  // A folder in the target's place: the replacement fails however often it is tried.
  ASSERT_TRUE(std::filesystem::create_directory(Target()));
  WriteAppPaths("Path", m_folder);
  EXPECT_EQ(Install(EPackVariant::A), EPackInstallResult::WriteFailed);
  // The write is tried more than once, but the running copy is asked to end only once for each
  // installation.
  EXPECT_EQ(m_closeRequests, 1);
  EXPECT_TRUE(std::filesystem::is_directory(Target()));
  EXPECT_FALSE(std::filesystem::exists(TemporaryNameFor(Target())));

  // The folder is not created by the installer, so a path that does not exist ends as a failed
  // write, with one more request.
  WriteAppPaths("Path", m_folder + "/missing-folder");
  EXPECT_EQ(Install(EPackVariant::A), EPackInstallResult::WriteFailed);
  EXPECT_EQ(m_closeRequests, 2);
}

}  // namespace
