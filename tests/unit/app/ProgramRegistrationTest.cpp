/*
 * Follows the program's folder from the registry to the places that depend on it. The App Paths
 * value, or else the current folder, gives the location; from that come the new current folder and
 * the open command registered for settings files. These calls change the registry store and the
 * process's current directory, so the fixture redirects the first and restores the second around
 * every test.
 */
#include "app/ProgramRegistration.h"
#include "app/Relaunch.h"
#include "platform/FileSystem.h"
#include "settings/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Each test gets its own registry file and folder, and puts the current directory back afterwards.
class ProgramRegistration : public ::testing::Test {
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/lr-app-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    m_store = m_folder + "/registry";
    SetRegistryStoreFile(m_store.c_str());
    m_savedCurrent = CurrentFolder();
  }
  void TearDown() override
  {
    // The process leaves the test folder before it is removed, and the files go before rmdir,
    // which needs an empty folder.
    SetCurrentFolder(m_savedCurrent);
    SetRegistryStoreFile(nullptr);
    std::remove(m_store.c_str());
    std::remove((m_folder + "/Lumareef.scr").c_str());
    rmdir(m_folder.c_str());
  }
  // Reads a key's default value, which has a null name. The two marker texts let a failed
  // comparison show whether the key or just its value was absent.
  std::string ReadDefault(RegistryRoot root, const char* key)
  {
    CRegistryKey k;
    if (!k.OpenForReading(root, key))
      return "<missing key>";
    char text[600];
    k.ReadString(nullptr, text, sizeof(text), "<missing value>");
    return text;
  }
  // A failed ASSERT returns from this helper only, not from the test that called it.
  void WriteAppPath(const char* path)
  {
    CRegistryKey key;
    ASSERT_EQ(key.CreateOrOpen(RegistryRoot::LocalMachine,
                               "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr"),
              1);
    ASSERT_EQ(key.WriteString(nullptr, path), 1);
  }

  std::string m_folder;
  std::string m_store;
  std::string m_savedCurrent;
};

TEST_F(ProgramRegistration, FolderComesFromAppPathsElseTheCurrentFolder)
{
  // This check must stay first, because WriteAppPath creates the key and it then exists for the
  // rest of the test.
  EXPECT_EQ(ProgramFolderFromRegistry("D:\\Current\\"), "D:\\Current\\") << "no App Paths key";
  WriteAppPath("");
  EXPECT_EQ(ProgramFolderFromRegistry("D:\\Current\\"), "D:\\Current\\") << "empty value";
  WriteAppPath("C:\\Program Files\\Lumareef\\Lumareef.scr");
  EXPECT_EQ(ProgramFolderFromRegistry("D:\\Current\\"), "C:\\Program Files\\Lumareef\\");
  WriteAppPath("Lumareef.scr");
  // A bare file name has no folder part, so the result is the relative ".\" and not the current
  // folder passed in.
  EXPECT_EQ(ProgramFolderFromRegistry("D:\\Current\\"), ".\\");
}

TEST_F(ProgramRegistration, RegistersTheSettingsFileType)
{
  ASSERT_TRUE(RegisterSettingsFileType("C:\\Lumareef\\Lumareef.scr"));
  EXPECT_EQ(ReadDefault(RegistryRoot::ClassesRoot, ".lr"), "LumareefFile");
  EXPECT_EQ(ReadDefault(RegistryRoot::ClassesRoot, "LumareefFile"), "Lumareef File");
  EXPECT_EQ(ReadDefault(RegistryRoot::ClassesRoot, "LumareefFile\\DefaultIcon"),
            "C:\\Lumareef\\Lumareef.scr,-101");
  EXPECT_EQ(ReadDefault(RegistryRoot::ClassesRoot, "LumareefFile\\shell\\open\\command"),
            "\"C:\\Lumareef\\Lumareef.scr\" \"%L\"");
  uint32_t type = 0;
  char data[64];
  uint32_t size = sizeof(data);
  CRegistryKey key;
  ASSERT_EQ(key.OpenForReading(RegistryRoot::ClassesRoot, ".lr"), 1);
  ASSERT_EQ(key.ReadValue(nullptr, &type, data, &size), 1);
  EXPECT_EQ(type, REGISTRY_STRING);
  // The stored size counts the terminating null: 12 characters and one more make 13.
  EXPECT_EQ(size, sizeof("LumareefFile"));
}

TEST_F(ProgramRegistration, LocatesTheInstalledFolderAndMakesItCurrent)
{
  // The installed path names the test folder (native paths use "/", which the path helpers accept).
  WriteAppPath((m_folder + "/Lumareef.scr").c_str());
  // One call does three things that are checked below: it finds the folder, makes it current and
  // registers the file type with the full program path.
  ProgramLocation location = LocateAndRegisterProgram();
  EXPECT_EQ(location.folder, m_folder + "/");
  EXPECT_EQ(location.file, m_folder + "/Lumareef.scr");
  EXPECT_EQ(HostPath(CurrentFolder()), m_folder + "/");
  EXPECT_EQ(ReadDefault(RegistryRoot::ClassesRoot, "LumareefFile\\shell\\open\\command"),
            "\"" + m_folder + "/Lumareef.scr\" \"%L\"");
}

TEST_F(ProgramRegistration, WithoutAppPathsTheCurrentFolderIsTheProgramFolder)
{
  // No App Paths key is written here, so the location has to come from the current folder.
  ASSERT_TRUE(SetCurrentFolder(m_folder));
  ProgramLocation location = LocateAndRegisterProgram();
  EXPECT_EQ(HostPath(location.folder), m_folder + "/");
  // Cutting off the folder leaves the bare program name, which shows that the file is the folder
  // with the name appended.
  EXPECT_EQ(location.file.substr(location.folder.size()), "Lumareef.scr");
  // A folder taken from the current directory ends in a backslash, whereas the installed path
  // above kept its "/".
  EXPECT_EQ(location.folder.back(), '\\');
}

TEST_F(ProgramRegistration, RelaunchPrefersTheCopyInTheCurrentFolder)
{
  const std::string current = m_folder + "/";
  EXPECT_EQ(RelaunchProgramPath(current, "C:\\Windows\\"), "C:\\Windows\\Lumareef.scr");
  // Two bytes are enough: the file's presence is what turns the choice from the Windows folder to
  // the current one.
  ASSERT_TRUE(WriteFileAtomically(current + "Lumareef.scr", "MZ", 2));
  EXPECT_EQ(RelaunchProgramPath(current, "C:\\Windows\\"), current + "Lumareef.scr");
}

} // namespace
