// The real start-up steps over the file-backed registry store: the whole sequence from a command line
// to the registry, as far as it runs without a window.
#include "app/AppStartupSteps.h"
#include "content/vmf/VmfWriter.h"
#include "platform/FileSystem.h"
#include "platform/WindowQuery.h"
#include "settings/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Stubs out the window, the message loop and the dialogs, so that RunStartup and RunModeStep can
// run in a process without a display. Every other step is inherited from CAppStartupSteps and does
// its real work.
class CHostSteps final : public CAppStartupSteps {
public:
  // Gets one entry per CreateModeWindow call, so a test can check both how many windows were asked
  // for and the parsed mode of each.
  std::vector<ParsedCommandLine> windows;
  bool CreateModeWindow(const ParsedCommandLine& run) override
  {
    windows.push_back(run);
    return true;
  }
  // Returns at once, so a run that reaches the loop ends immediately instead of blocking the test.
  void RunMessageLoop() override {}
  void RunSettingsDialog() override {}
  void RunPasswordChange(uint64_t) override {}

protected:
  ::ScreenSize ScreenSize() override { return {1024, 768}; }
};

class AppStartupSteps : public ::testing::Test {
protected:
  void SetUp() override
  {
    // mkdtemp overwrites the X characters in place, so this must be a writable array; afterwards
    // it holds the name of the folder it made.
    char pattern[] = "/tmp/lr-app-steps-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = std::string(pattern) + "/";
    // The store is redirected before a step can open a key, which keeps the tests' reads and
    // writes inside the temporary folder.
    SetRegistryStoreFile((m_folder + "registry").c_str());
    m_savedCurrent = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(m_folder));
  }
  void TearDown() override
  {
    SetCurrentFolder(m_savedCurrent);
    SetRegistryStoreFile(nullptr);
    // rmdir removes only an empty folder, so a file that a new test leaves here has to be added to
    // this list.
    for (const char* name : {"registry", "settings.lr", "RandomFish", "Musics.txt", "Fish1043.vmf",
                             "Fish1011.vmf", "Fish2000.vmf"})
      std::remove((m_folder + name).c_str());
    rmdir(m_folder.c_str());
  }
  // Succeeds only for a REGISTRY_WORD value of exactly four bytes. The size goes in as the room in
  // the buffer and comes back as the stored length.
  bool ReadWord(const char* name, uint32_t* value)
  {
    CRegistryKey key;
    if (!key.OpenForReading(RegistryRoot::CurrentUser, "Software\\Tidewick\\Lumareef"))
      return false;
    uint32_t type = 0;
    uint32_t size = 4;
    return key.ReadValue(name, &type, value, &size) && type == REGISTRY_WORD && size == 4;
  }
  bool Run(const std::string& line, CHostSteps& steps, StartupState& state)
  {
    return RunStartup(steps, SystemWindowQuery(), line.c_str(), state);
  }

  std::string m_folder;
  std::string m_savedCurrent;
};

TEST_F(AppStartupSteps, FirstStartWritesTheDefaults)
{
  CHostSteps steps;
  StartupState state;
  ASSERT_TRUE(Run("Lumareef.scr -c Launch", steps, state));
  EXPECT_TRUE(steps.windows.empty()) << "the settings mode has no window";
  uint32_t bubbles = 0;
  ASSERT_TRUE(ReadWord("Bubbles", &bubbles));
  // The upper 16 bits are 0x64, which is 100; the settings file test below shows bubbleAmount
  // arriving in that half.
  EXPECT_EQ(bubbles, 0x00640132u);
  CRegistryKey key;
  ASSERT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, "Software\\Tidewick\\Lumareef"), 1);
  char text[64];
  key.ReadString("Window pos", text, sizeof(text), "<none>");
  // The first start stores no window position, so ReadString hands back the fallback text it was
  // given.
  EXPECT_STREQ(text, "<none>");
  EXPECT_EQ(steps.Settings().fishSlots[6], 7001);
  // The program folder may be spelled with backslashes, so it goes through HostPath before it is
  // compared with the native path.
  EXPECT_EQ(HostPath(state.programFolder), m_folder);
  EXPECT_EQ(state.musicListFile, state.programFolder + "Musics.txt");
  EXPECT_EQ(state.randomFishFile, state.programFolder + "RandomFish");
}

TEST_F(AppStartupSteps, SettingsFileIsStoredAndTheRecordFollowsIt)
{
  AppSettings record;
  ResetSettings(record);
  record.adapter = 1;
  record.bubbleAmount = 77;
  record.fishSlots[3] = 1234;
  const std::string file = m_folder + "settings.lr";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  // A settings file is a four-byte length followed by the raw bytes of the record.
  const uint32_t length = sizeof(record);
  ASSERT_EQ(std::fwrite(&length, 4, 1, out), 1u);
  ASSERT_EQ(std::fwrite(&record, sizeof(record), 1, out), 1u);
  ASSERT_EQ(std::fclose(out), 0);

  CHostSteps steps;
  StartupState state;
  ASSERT_TRUE(Run("Lumareef.scr " + file, steps, state));
  ASSERT_EQ(steps.windows.size(), 1u);
  // The temporary path begins with "/t", which is no known switch and so already means an ordinary
  // window; a settings file argument forces the same mode.
  EXPECT_EQ(steps.windows[0].mode, Windowed);
  uint32_t word = 0;
  ASSERT_TRUE(ReadWord("Bubbles", &word));
  // 77 is 0x4D and sits in the upper 16 bits; the lower half, 0x0132, is the same as in the
  // defaults.
  EXPECT_EQ(word, 0x004D0132u);
  ASSERT_TRUE(ReadWord("Fish03", &word));
  EXPECT_EQ(word, 1234u);
  EXPECT_EQ(steps.Settings().bubbleAmount, 77);
  EXPECT_EQ(steps.Adapter(), 1) << "the adapter comes from the loaded settings";
}

// The catalogue is built once, at start-up (the packages before the settings, the random candidates
// after them), kept through the run for every device the window creates, and freed at the end.
TEST_F(AppStartupSteps, FishCatalogueIsBuiltAtStartUpAndFreedAfterTheRun)
{
  const struct {
    const char* file;
    const char* info; // nullptr: no info member, so not listed
  } packages[] = {
      {"Fish1043.vmf", "2 0 Zanclus canes"},
      {"Fish1011.vmf", "1 0 Amphiprion"},
      {"Fish2000.vmf", nullptr},
  };
  for (const auto& p : packages) {
    CVmfWriter writer;
    if (p.info) {
      // Skips the four letters of "Fish" and takes the four digits, so "Fish1043.vmf" gives
      // "Info1043.txt". The file names in the table must keep that shape.
      const std::string member = std::string("Info") + std::string(p.file + 4, 4) + ".txt";
      writer.Add(member, std::vector<uint8_t>(p.info, p.info + std::strlen(p.info)), false, 0);
    }
    // Gives each package a member, so Fish2000.vmf is a package with content that merely lacks its
    // info text.
    writer.Add("Att.txt", {'1'}, false, 0);
    ASSERT_TRUE(writer.Write(m_folder + p.file)) << writer.LastError();
  }
  // Both numbers are little-endian: 0x13, 0x04 reads as 0x0413, which is 1043.
  const uint8_t randomFish[] = {1, 0, 0, 0, 0x13, 0x04, 0, 0}; // n = 1: fish 1043
  ASSERT_TRUE(WriteFileAtomically(m_folder + "RandomFish", randomFish, sizeof randomFish));

  CHostSteps steps;
  StartupState state;
  ASSERT_TRUE(Run("Lumareef.scr -r Launch", steps, state));
  ASSERT_EQ(steps.windows.size(), 1u);
  const std::vector<FishInfo>& catalogue = steps.Catalogue();
  ASSERT_EQ(catalogue.size(), 2u);
  // 1043 was written first, yet 1011 is expected in front: the catalogue's order does not follow
  // the order of creation.
  EXPECT_EQ(catalogue[0].number, 1011);
  EXPECT_EQ(catalogue[0].candidate, 0);
  EXPECT_EQ(catalogue[1].number, 1043);
  EXPECT_EQ(catalogue[1].name, "Zanclus canes");
  EXPECT_EQ(catalogue[1].candidate, 1);

  // The run empties the catalogue, so the entries reached through the reference above must not be
  // used after this call.
  EXPECT_EQ(RunModeStep(steps, state), 0);
  EXPECT_TRUE(steps.Catalogue().empty());
}

} // namespace

