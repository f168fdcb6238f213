// Settings files: the blocks written, and every rule of reading one back into the record and the two
// list files of the program folder.
#include "settings/SettingsFile.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#else
#include <process.h>
#define getpid _getpid
#endif

namespace {

namespace fs = std::filesystem;

// The length field in front of each block: four bytes, lowest first. 188 becomes BC 00 00 00.
std::string U32(uint32_t n)
{
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i)
    s[i] = char(n >> (8 * i));
  return s;
}

// Length then bytes, built here without the production writer so that the tests pin the layout. A
// six-character list gives 06 00 00 00 and its six bytes.
std::string Block(const std::string& bytes) { return U32(uint32_t(bytes.size())) + bytes; }

std::string RecordBytes(const AppSettings& s)
{
  return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

// A record whose 188 bytes run from 0x21 to 0xDC before the name and the flag are overlaid, so a
// shifted or skipped byte shows up in a comparison. The flag is set last because the fill covers
// it too.
AppSettings Patterned(uint8_t hasRandomFishList)
{
  AppSettings s;
  for (int i = 0; i < APP_SETTINGS_SIZE; ++i)
    reinterpret_cast<uint8_t*>(&s)[i] = uint8_t(0x21 + i);
  // Clearing the whole field first leaves known zeros after the NUL; the tests compare records
  // byte by byte, padding included.
  std::memset(s.tankName, 0, sizeof s.tankName);
  std::memcpy(s.tankName, "Tank0002", 8);
  s.hasRandomFishList = hasRandomFishList;
  return s;
}

}  // namespace

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep tests that run at the same time out of each other's folders.
    m_folder = fs::temp_directory_path() / ("lr-settingsfile-" + std::string(info->name()) + "-" +
                                            std::to_string(getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "program");
    // ProgramFile only joins strings, so the separator has to be part of m_program.
    m_program = (m_folder / "program").string() + char(fs::path::preferred_separator);
    m_file = (m_folder / "saved.lr").string();
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::string ProgramFile(const char* name) const { return m_program + name; }
  static void Put(const std::string& path, const std::string& bytes)
  {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next call reads it. Binary mode keeps a newline at one byte on Windows, which the
    // block lengths depend on.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& path)
  {
    if (!fs::exists(path))
      return "<none>";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void PutLists(const std::string& randomFish, const std::string& music)
  {
    Put(ProgramFile(RANDOM_FISH_FILE), randomFish);
    Put(ProgramFile(MUSIC_LIST_FILE), music);
  }
  int Read(AppSettings& s) { return ReadSettingsFile(m_file, s, m_program); }

  fs::path m_folder;
  std::string m_program;  // the program folder, with its final separator
  std::string m_file;     // the settings file
};

TEST_F(SettingsFile, WritesTheRecordAndBothListsAndReadsThemBack)
{
  PutLists("1043\n1052\n", "C:\\Music\\a.mp3\n");
  AppSettings saved = Patterned(0);
  ASSERT_EQ(WriteSettingsFile(m_file, saved, m_program), 1);
  EXPECT_EQ(saved.hasRandomFishList, 1);  // set from the list that went into the file
  EXPECT_EQ(Get(m_file), Block(RecordBytes(saved)) + Block("1043\n1052\n") + Block("C:\\Music\\a.mp3\n"));
  EXPECT_FALSE(fs::exists(TemporaryNameFor(m_file)));

  // Both lists are changed after saving, so the old text can only come back out of the settings
  // file.
  PutLists("other", "other");
  AppSettings loaded = Patterned(0);
  // Zeroed because Patterned(0) differs from the saved record in the flag alone and would hide a
  // read that copied nothing else.
  std::memset(&loaded, 0, sizeof loaded);
  ASSERT_EQ(Read(loaded), 1);
  EXPECT_EQ(RecordBytes(loaded), RecordBytes(saved));
  EXPECT_EQ(Get(ProgramFile(RANDOM_FISH_FILE)), "1043\n1052\n");
  EXPECT_EQ(Get(ProgramFile(MUSIC_LIST_FILE)), "C:\\Music\\a.mp3\n");
}

TEST_F(SettingsFile, WithoutARandomFishListTheMusicBlockFollowsTheRecord)
{
  struct {
    const char* what;
    const char* randomFish;  // nullptr: no file
    const char* music;
  } const cases[] = {
      {"no list", nullptr, "a.mp3\n"},
      {"empty list", "", "a.mp3\n"},  // an empty block cannot be stored, so byte 187 says none
      {"no lists at all", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ProgramFile(RANDOM_FISH_FILE));
    fs::remove(ProgramFile(MUSIC_LIST_FILE));
    if (c.randomFish)
      Put(ProgramFile(RANDOM_FISH_FILE), c.randomFish);
    if (c.music)
      Put(ProgramFile(MUSIC_LIST_FILE), c.music);
    // Starts with the flag set, the opposite of the expected result, so the writer has to clear
    // it.
    AppSettings saved = Patterned(1);
    ASSERT_EQ(WriteSettingsFile(m_file, saved, m_program), 1);
    EXPECT_EQ(saved.hasRandomFishList, 0);
    std::string expected = Block(RecordBytes(saved)) + (c.music ? Block(c.music) : "");
    EXPECT_EQ(Get(m_file), expected);
  }
  // The last case has no lists, which leaves the 4 length bytes and the 188 of the record.
  EXPECT_EQ(Get(m_file).size(), 192u);
}

TEST_F(SettingsFile, AFileThatCannotBeCreatedChangesNothing)
{
  AppSettings s = Patterned(0);
  std::string path = (m_folder / "missing-folder" / "x.lr").string();
  EXPECT_EQ(WriteSettingsFile(path, s, m_program), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(WriteSettingsFile("", s, m_program), 0);

  // An existing file is replaced whole.
  Put(m_file, std::string(1000, 'x'));
  ASSERT_EQ(WriteSettingsFile(m_file, s, m_program), 1);
  EXPECT_EQ(Get(m_file), Block(RecordBytes(s)));
}

TEST_F(SettingsFile, ReadingFollowsTheRulesOfEachBlock)
{
  const AppSettings flagged = Patterned(1);
  const AppSettings plain = Patterned(0);
  // Makes a first block of 200 bytes; the reader must keep 188 and still step over all 200 to find
  // the music block.
  const std::string extra(12, '\x7E');
  struct {
    const char* what;
    std::string file;
    int result;
    std::string randomFish;  // afterwards; "<none>" deleted; the lists start as "old fish"/"old music"
    std::string music;
  } const cases[] = {
      {"record only, byte 187 clear: both lists deleted", Block(RecordBytes(plain)), 1, "<none>", "<none>"},
      {"record and music", Block(RecordBytes(plain)) + Block("m.mp3\n"), 1, "<none>", "m.mp3\n"},
      {"record, fish and music", Block(RecordBytes(flagged)) + Block("1011\n") + Block("m.mp3\n"), 1,
       "1011\n", "m.mp3\n"},
      {"record and fish", Block(RecordBytes(flagged)) + Block("1011\n"), 1, "1011\n", "<none>"},
      {"byte 187 set without block 2: lists untouched", Block(RecordBytes(flagged)), 1, "old fish",
       "old music"},
      {"byte 187 set, block 2 cut short: lists untouched", Block(RecordBytes(flagged)) + U32(50) + "10",
       1, "old fish", "old music"},
      {"a long first block loads 188 bytes", Block(RecordBytes(plain) + extra) + Block("m.mp3\n"), 1,
       "<none>", "m.mp3\n"},
      {"a trailing fragment is no music block", Block(RecordBytes(plain)) + "\x01\x02", 1, "<none>",
       "old music"},
      {"a music block cut short is ignored", Block(RecordBytes(plain)) + U32(9) + "m.m", 1, "<none>",
       "old music"},
      {"empty file", "", 0, "old fish", "old music"},
      {"three bytes", "\xBC\x00\x00", 0, "old fish", "old music"},
      {"an empty first block", U32(0) + RecordBytes(plain), 0, "old fish", "old music"},
      {"a first block cut short", U32(188) + RecordBytes(plain).substr(0, 187), 0, "old fish",
       "old music"},
      {"a first block of 31 bytes", Block(std::string(31, '\x01')), 0, "old fish", "old music"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutLists("old fish", "old music");
    Put(m_file, c.file);
    AppSettings s;
    ResetSettings(s);
    // A rejected first block must leave the record as it was, compared against this copy.
    const AppSettings before = s;
    EXPECT_EQ(Read(s), c.result);
    if (c.result) {
      // Offset 4 skips the length. The two records differ only in byte 187, so this picks the one
      // the file was built from; in the 200-byte case only the first 188 are compared.
      const AppSettings& expected = c.file.compare(4, 188, RecordBytes(flagged)) == 0 ? flagged : plain;
      EXPECT_EQ(RecordBytes(s), RecordBytes(expected));
    } else {
      EXPECT_EQ(RecordBytes(s), RecordBytes(before));
    }
    EXPECT_EQ(Get(ProgramFile(RANDOM_FISH_FILE)), c.randomFish);
    EXPECT_EQ(Get(ProgramFile(MUSIC_LIST_FILE)), c.music);
  }
}

// A first block of n bytes below 188 replaces n - 32 record bytes: 32 gives none but still
// succeeds, 33 gives one, 100 gives 68 and 187 gives 155. The rest keeps what the record held
// before the call.
TEST_F(SettingsFile, AShortFirstBlockReplacesAllButItsLast32Bytes)
{
  for (size_t n : {32u, 33u, 100u, 187u}) {
    SCOPED_TRACE(n);
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
      bytes[i] = char(0x40 + i % 50);
    Put(m_file, Block(bytes));
    AppSettings s;
    ResetSettings(s);
    const AppSettings before = s;
    ASSERT_EQ(Read(s), 1);
    std::string after = RecordBytes(s);
    EXPECT_EQ(after.substr(0, n - 32), bytes.substr(0, n - 32));
    EXPECT_EQ(after.substr(n - 32), RecordBytes(before).substr(n - 32));
  }
}

TEST_F(SettingsFile, AShortFirstBlockDoesNotHideTheMusicBlock)
{
  PutLists("old fish", "old music");
  // Only 68 of these 100 zeros reach the record, so byte 187 keeps its default 0 and the next
  // block counts as music. The reader has to find it by the stored length of 100, not by the
  // record size.
  Put(m_file, Block(std::string(100, '\0')) + Block("m.mp3\n"));
  AppSettings s;
  ResetSettings(s);
  ASSERT_EQ(Read(s), 1);
  EXPECT_EQ(Get(ProgramFile(MUSIC_LIST_FILE)), "m.mp3\n");
}

TEST_F(SettingsFile, TheTankNameAlwaysEndsWithANul)
{
  AppSettings s = Patterned(0);
  // Twelve letters fill the field with no room for a NUL; reading gives up the last one, L, for
  // the terminator.
  std::memcpy(s.tankName, "ABCDEFGHIJKL", 12);
  Put(m_file, Block(RecordBytes(s)));
  AppSettings loaded;
  ResetSettings(loaded);
  ASSERT_EQ(Read(loaded), 1);
  EXPECT_STREQ(loaded.tankName, "ABCDEFGHIJK");
}

TEST_F(SettingsFile, NoPathOrNoFileReadsNothing)
{
  PutLists("old fish", "old music");
  AppSettings s;
  ResetSettings(s);
  EXPECT_EQ(ReadSettingsFile("", s, m_program), 0);
  EXPECT_EQ(ReadSettingsFile((m_folder / "absent.lr").string(), s, m_program), 0);
  EXPECT_EQ(Get(ProgramFile(RANDOM_FISH_FILE)), "old fish");
}
