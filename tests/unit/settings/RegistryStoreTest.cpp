// The file-backed registry store: its text format, and (native build) the key wrapper over a store file.
#include "RegistryTestSupport.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <fstream>
#include <sstream>
#include <string>

namespace {


// Passes the length explicitly so that a NUL inside the text reaches the parser instead of ending
// the input. The malformed cases below depend on this.
bool ParseText(CRegistryStore& store, const std::string& text)
{
  return store.Parse(text.data(), text.size());
}

}  // namespace

// Writes a store as text, parses that into a second store and writes it again; the two texts must
// be identical. Since equal text alone could hide a mistake made the same way twice, one value is
// also checked byte by byte.
TEST(RegistryStore, SerialisesAwkwardNamesAndBytesLosslessly)
{
  CRegistryStore store;
  RegistryStoreKey* key = store.CreateKey(RegistryRoot::LocalMachine,
                                          "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr");
  ASSERT_NE(key, nullptr);
  CRegistryStore::SetValue(*key, "", REGISTRY_STRING, "C:\\Lumareef\\Lumareef.scr", 25);
  CRegistryStore::SetValue(*key, "Path", REGISTRY_STRING, "C:\\Lumareef\\", 13);
  RegistryStoreKey* other = store.CreateKey(RegistryRoot::ClassesRoot, ".lr");
  ASSERT_NE(other, nullptr);
  // Gathers what a name cannot hold raw in the file: a leading @, spaces, a percent sign, bytes
  // above ASCII and a control character. Each needs an escape to survive the round trip.
  const char odd[] = "@ 100% \xE9t\xE9\t";
  // The length is given because the data begins with a NUL byte.
  CRegistryStore::SetValue(*other, odd, REGISTRY_BINARY, "\x00\xFF\x10", 3);
  // Null data is allowed together with size 0, and the empty value must still be written and read
  // back.
  CRegistryStore::SetValue(*other, "Empty", REGISTRY_BINARY, nullptr, 0);
  CRegistryStore::SetValue(*other, "Word", REGISTRY_WORD, "\x01\x02\x03\x04", 4);

  std::string text = store.Serialize();
  CRegistryStore again;
  ASSERT_TRUE(ParseText(again, text)) << text;
  EXPECT_EQ(again.Serialize(), text);

  RegistryStoreKey* read = again.FindKey(RegistryRoot::ClassesRoot, ".lr");
  ASSERT_NE(read, nullptr);
  const RegistryStoreValue* value = CRegistryStore::FindValue(*read, odd);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->type, REGISTRY_BINARY);
  EXPECT_EQ(std::string(value->data.begin(), value->data.end()), std::string("\x00\xFF\x10", 3));
  // Parents were created along the way and are listed too.
  EXPECT_NE(again.FindKey(RegistryRoot::LocalMachine, "software\\microsoft"), nullptr);
  EXPECT_EQ(again.FindKey(RegistryRoot::CurrentUser, "Software"), nullptr);
}

// Shows what the parser tolerates in a file edited by hand: comments and blank lines, even before
// the header, CRLF and LF endings mixed, and a last line without a newline. %20 in a name becomes
// a space, a lone @ stands for the unnamed value and a lone - for no data.
TEST(RegistryStore, ReadsTheDocumentedForm)
{
  const std::string text =
      "# written by hand\r\n"
      "LumareefRegistry 1\r\n"
      "\r\n"
      "key HKCU Software\\Tidewick\\Lumareef\r\n"
      "value Tank sz 54616E6B3030303000\r\n"
      "value Window%20pos sz 313020323020363430203100\r\n"
      "value @ sz -\n"
      "value LightLock binary 00002040";  // no final newline
  CRegistryStore store;
  ASSERT_TRUE(ParseText(store, text));
  RegistryStoreKey* key = store.FindKey(RegistryRoot::CurrentUser, "Software\\Tidewick\\Lumareef");
  ASSERT_NE(key, nullptr);
  // Must hold before the indexing below, which also relies on values keeping the order of their
  // lines.
  ASSERT_EQ(key->values.size(), 4u);
  EXPECT_EQ(key->values[1].name, "Window pos");
  EXPECT_EQ(std::string(key->values[1].data.begin(), key->values[1].data.end()),
            std::string("10 20 640 1", 12));
  EXPECT_EQ(key->values[2].name, "");
  EXPECT_TRUE(key->values[2].data.empty());
  EXPECT_EQ(key->values[3].data, (std::vector<uint8_t>{0x00, 0x00, 0x20, 0x40}));
}

// The header is required once there is a record to read, as the "no header" case below shows; a
// text without records is a valid empty store.
TEST(RegistryStore, AcceptsEmptyAndCommentOnlyText)
{
  CRegistryStore store;
  EXPECT_TRUE(ParseText(store, ""));
  EXPECT_TRUE(ParseText(store, "\n\n# nothing yet\n"));
  EXPECT_TRUE(store.Keys().empty());
}

// Each case breaks one rule in otherwise valid text. Many of them fail after a good header and key
// line, so the parser must not leave the records it has already read in the store.
TEST(RegistryStore, RefusesMalformedText)
{
  const std::string header = "LumareefRegistry 1\n";
  const std::string key = "key HKCU Software\n";
  // The text is a std::string because one case holds a NUL in the middle of a line. A dword needs
  // exactly 8 hex digits, hence the cases with 6 and 10, and TANK counts as a duplicate of Tank
  // because names ignore case.
  struct {
    const char* what;
    std::string text;
  } const cases[] = {
      {"no header", key},
      {"other version", "LumareefRegistry 2\n"},
      {"value before any key", header + "value Tank sz 00\n"},
      {"unknown root", header + "key HKEY Software\n"},
      {"unknown record", header + key + "val Tank sz 00\n"},
      {"unknown type", header + key + "value Tank expand_sz 00\n"},
      {"odd hex", header + key + "value Tank sz 001\n"},
      {"not hex", header + key + "value Tank sz 0G\n"},
      {"short word", header + key + "value Display dword 010203\n"},
      {"long word", header + key + "value Display dword 0102030405\n"},
      {"two spaces", header + key + "value  Tank sz 00\n"},
      {"trailing space", header + key + "value Tank sz 00 \n"},
      {"missing field", header + key + "value Tank sz\n"},
      {"extra field", header + key + "value Tank sz 00 00\n"},
      {"cut escape", header + key + "value Tank% sz 00\n"},
      {"bad escape", header + key + "value Tank%4G sz 00\n"},
      {"escaped NUL", header + key + "value Ta%00nk sz 00\n"},
      {"raw leading @", header + key + "value @Tank sz 00\n"},
      {"raw control byte", header + key + "value Ta\x01nk sz 00\n"},
      {"raw high byte", header + key + "value Ta\xE9nk sz 00\n"},
      {"NUL in a line", header + key + std::string("value Tank sz 00\0\n", 18)},
      {"duplicate value", header + key + "value Tank sz 00\nvalue TANK sz 00\n"},
      {"empty path component", header + "key HKCU Software\\\\Tidewick\n"},
      {"trailing separator", header + "key HKCU Software\\\n"},
      {"overlong path", header + "key HKCU " + std::string(REGISTRY_PATH_MAX + 1, 'a') + "\n"},
      {"overlong key name", header + "key HKCU " + std::string(REGISTRY_KEY_NAME_MAX + 1, 'a') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case, so that an empty one afterwards is due to this parse alone.
    CRegistryStore store;
    EXPECT_FALSE(ParseText(store, c.text));
    EXPECT_TRUE(store.Keys().empty());  // refused as a whole
  }
}

TEST(RegistryStore, DeletingAKeyTakesItsSubkeysOnly)
{
  CRegistryStore store;
  ASSERT_NE(store.CreateKey(RegistryRoot::CurrentUser, "A\\B\\C"), nullptr);
  ASSERT_NE(store.CreateKey(RegistryRoot::CurrentUser, "A\\BC"), nullptr);  // a sibling, not below A\B
  ASSERT_NE(store.CreateKey(RegistryRoot::LocalMachine, "A\\B"), nullptr);
  // The lower-case path must match A\B and take A\B\C with it. A\BC begins with the same
  // characters, so the match has to end at a separator, and the A\B under the other root has to
  // stay.
  EXPECT_TRUE(store.DeleteKey(RegistryRoot::CurrentUser, "a\\b"));
  EXPECT_EQ(store.FindKey(RegistryRoot::CurrentUser, "A\\B\\C"), nullptr);
  EXPECT_NE(store.FindKey(RegistryRoot::CurrentUser, "A\\BC"), nullptr);
  EXPECT_NE(store.FindKey(RegistryRoot::LocalMachine, "A\\B"), nullptr);
  EXPECT_FALSE(store.DeleteKey(RegistryRoot::CurrentUser, "A\\B"));
  EXPECT_FALSE(store.DeleteKey(RegistryRoot::CurrentUser, ""));
}

// Surplus separators at the start, middle or end are dropped for paths passed in by code, whereas
// the file parser refuses them. An empty path is valid and stays empty.
TEST(RegistryStore, NormalisesPaths)
{
  struct {
    const char* in;
    bool ok;
    const char* out;
  } const cases[] = {
      {"Software\\Tidewick", true, "Software\\Tidewick"},
      {"\\Software\\\\Tidewick\\", true, "Software\\Tidewick"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(NormaliseRegistryPath(c.in, &out), c.ok) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::string out;
  EXPECT_FALSE(NormaliseRegistryPath(std::string(REGISTRY_PATH_MAX + 1, 'a').c_str(), &out));
}

#ifndef _WIN32
// The key wrapper over a store file: only the native build has one.
using RegistryStoreFileTest = RegistryFixture;

namespace {
// Reads in binary mode so comparisons see the exact bytes; a file that cannot be opened gives an
// empty string.
std::string ReadWholeFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
}  // namespace

TEST_F(RegistryStoreFileTest, WritesLandInTheStoreFileAndSurviveReopening)
{
  {
    CRegistryKey key;
    ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
    // The word's bytes from lowest to highest are 00 00 00 01, so the file must say 00000001, not
    // the number's usual notation.
    ASSERT_EQ(key.WriteWord("Display", 0x01000000u), 1);
  }
  std::string text = ReadWholeFile(m_store);
  EXPECT_NE(text.find("value Display dword 00000001\n"), std::string::npos) << text;
  // No temporary file named after this process may remain beside the store once the write is done.
  EXPECT_FALSE(std::filesystem::exists(m_store + ".tmp" + std::to_string(::getpid())));
  CRegistryKey key;
  ASSERT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  uint32_t value = 0;
  key.ReadWord("Display", &value, 0);
  EXPECT_EQ(value, 0x01000000u);
}

// Two processes add 40 values each to the same key at the same time, and all 80 must be there
// afterwards. A process that wrote back its own older view of the store would wipe out values the
// other had just added.
TEST_F(RegistryStoreFileTest, ProcessesChangingTheStoreAtOnceLoseNothing)
{
  {
    // The block closes this key before the fork, so each child opens its own and inherits none.
    CRegistryKey key;
    ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  }
  constexpr int kWrites = 40;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      CRegistryKey key;
      // The loop below stops at the first failed write, and the child's exit code carries that to
      // the parent.
      int ok = key.OpenForFullAccess(RegistryRoot::CurrentUser, m_key.c_str());
      for (int i = 0; i < kWrites && ok; ++i)
        ok = key.WriteWord(("P" + std::to_string(child) + "-" + std::to_string(i)).c_str(), uint32_t(i));
      // Leaves without running exit handlers or returning into the test runner, which would
      // otherwise go on with the remaining tests in the child as well.
      _exit(ok ? 0 : 1);
    }
  }
  // Both children must have finished before the values are read, or a late write would look like a
  // lost one.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  CRegistryKey key;
  ASSERT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kWrites; ++i) {
      // 999 lies outside the written range of 0 to 39, so a lost value cannot be mistaken for a
      // stored one.
      uint32_t value = 999;
      key.ReadWord(("P" + std::to_string(child) + "-" + std::to_string(i)).c_str(), &value, 999);
      EXPECT_EQ(value, uint32_t(i)) << child << "-" << i;
    }
  }
}

TEST_F(RegistryStoreFileTest, ADamagedStoreFailsEveryOperationAndIsKept)
{
  // A single hex digit makes the last line invalid. The key line before it is fine, but opening
  // that key must fail too.
  const std::string damaged = "LumareefRegistry 1\nkey HKCU Software\nvalue Tank sz 0\n";
  std::ofstream(m_store, std::ios::binary) << damaged;
  CRegistryKey key;
  EXPECT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, "Software"), 0);
  EXPECT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 0);
  EXPECT_EQ(CRegistryKey::DeleteKey(RegistryRoot::CurrentUser, "Software"), 0);
  // Creating and deleting would both rewrite the file, so an unchanged copy shows that they gave
  // up before writing.
  EXPECT_EQ(ReadWholeFile(m_store), damaged);
}

TEST_F(RegistryStoreFileTest, CreatesTheStoreFolderAndDefaultsUnderHome)
{
  std::filesystem::path folder = std::filesystem::path(m_store + ".d") / "a" / "b";
  // Clears what an earlier run may have left, so that the folders really have to be created.
  std::filesystem::remove_all(m_store + ".d");
  std::string file = (folder / "registry").string();
  SetRegistryStoreFile(file.c_str());
  CRegistryKey key;
  EXPECT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove_all(m_store + ".d");

  // Null drops the explicit file and brings back the default location.
  SetRegistryStoreFile(nullptr);
  std::string fallback = RegistryStoreFile();
  const std::string tail = "/.config/lumareef/registry";
  // Guards the subtraction below, which would wrap round if the path were shorter than the tail.
  ASSERT_GT(fallback.size(), tail.size());
  EXPECT_EQ(fallback.substr(fallback.size() - tail.size()), tail);
  // The chosen file outlives any one key object, so it is set back to this test's own store.
  SetRegistryStoreFile(m_store.c_str());
}
#endif
