// CRegistryKey against the registry of the build: the file store natively, the Windows registry under
// Wine. The same expectations hold for both.
#include "RegistryTestSupport.h"

#include <cstring>
#include <string>

using RegistryKey = RegistryFixture;

// A key object that was never opened returns 0 from every operation tried here, yet the two reads
// with a default still fill the caller's output. Callers that ignore the result therefore end up
// with the default and not with stale data.
TEST_F(RegistryKey, ValueOperationsFailWithoutAnOpenKey)
{
  CRegistryKey key;
  char text[8] = "xxxxxxx";
  EXPECT_EQ(key.ReadString("Tank", text, sizeof text, "dflt"), 0);
  EXPECT_STREQ(text, "dflt");  // the default is still there for the caller
  uint32_t word = 7;
  EXPECT_EQ(key.ReadWord("Display", &word, 42), 0);
  EXPECT_EQ(word, 42u);
  // The size goes in as the buffer's capacity; ReadValue takes no default, so its result is the
  // sole thing checked.
  uint32_t type = 0, size = sizeof text;
  EXPECT_EQ(key.ReadValue("Tank", &type, text, &size), 0);
  EXPECT_EQ(key.WriteString("Tank", "x"), 0);
  EXPECT_EQ(key.WriteWord("Display", 1), 0);
  EXPECT_EQ(key.WriteBinaryWord("LightLock", 1), 0);
  EXPECT_EQ(key.DeleteValue("Tank"), 0);
}

// Both plain opens fail on a missing path and leave the object closed. CreateOrOpen then builds A
// and B in one call, which the later open of A on its own confirms.
TEST_F(RegistryKey, OpeningNeedsAnExistingKeyAndCreateMakesParents)
{
  CRegistryKey key;
  std::string child = m_key + "\\A\\B";
  EXPECT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, child.c_str()), 0);
  EXPECT_EQ(key.OpenForFullAccess(RegistryRoot::CurrentUser, child.c_str()), 0);
  EXPECT_FALSE(key.IsOpen());

  ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, child.c_str()), 1);
  EXPECT_TRUE(key.IsOpen());
  key.Close();
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, (m_key + "\\A").c_str()), 1);
  // The object still holds A open for reading here, so opening over an open key has to work
  // without a Close first.
  EXPECT_EQ(key.OpenForFullAccess(RegistryRoot::CurrentUser, child.c_str()), 1);
  // Roots are separate trees.
  EXPECT_EQ(key.OpenForReading(RegistryRoot::LocalMachine, child.c_str()), 0);
}

TEST_F(RegistryKey, ValuesKeepTheirTypesAndBytes)
{
  CRegistryKey key;
  ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(key.WriteString("Tank", "Tank0001"), 1);
  // Four different byte values, so that a swapped byte order would show in the raw read below.
  ASSERT_EQ(key.WriteWord("Display", 0x04030201u), 1);
  ASSERT_EQ(key.WriteBinaryWord("LightLock", 0x40200000u), 1);

  struct {
    const char* name;
    uint32_t type;
    std::string bytes;
  } const cases[] = {
      {"Tank", REGISTRY_STRING, std::string("Tank0001", 9)},  // with its NUL
      {"Display", REGISTRY_WORD, std::string("\x01\x02\x03\x04", 4)},  // little-endian
      {"LightLock", REGISTRY_BINARY, std::string("\x00\x00\x20\x40", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t data[32];
    // The size is capacity on the way in and byte count on the way out, so it has to be set again
    // for each value.
    uint32_t type = 0, size = sizeof data;
    ASSERT_EQ(key.ReadValue(c.name, &type, data, &size), 1);
    EXPECT_EQ(type, c.type);
    // Built with an explicit length, because two of the three values contain NUL bytes that would
    // end a plain C string comparison early.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), c.bytes);
  }

  uint32_t word = 0;
  EXPECT_EQ(key.ReadWord("Display", &word, 0), 1);
  EXPECT_EQ(word, 0x04030201u);
  EXPECT_EQ(key.ReadWord("LightLock", &word, 0), 1);  // a 4-byte binary value reads as a word
  EXPECT_EQ(word, 0x40200000u);

  // A buffer too small for the raw value fails and tells the size needed.
  uint8_t small[4];
  // "Tank0001" takes 8 characters and a NUL, so 4 bytes offered must come back as failure with the
  // size set to 9.
  uint32_t type = 0, size = sizeof small;
  EXPECT_EQ(key.ReadValue("Tank", &type, small, &size), 0);
  EXPECT_EQ(size, 9u);
}

// With a key open, ReadString returns 1 even when it had to use the default. The result tells
// whether a key was open, not whether the value was found, so a caller cannot detect a missing
// value from it.
TEST_F(RegistryKey, ReadStringFallsBackToTheDefault)
{
  CRegistryKey key;
  ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(key.WriteString("Eleven", "ABCDEFGHIJK"), 1);
  ASSERT_EQ(key.WriteString("Twelve", "ABCDEFGHIJKL"), 1);
  ASSERT_EQ(key.WriteString("Empty", ""), 1);
  ASSERT_EQ(key.WriteWord("Word", 5), 1);

  struct {
    const char* name;
    const char* defaultText;
    const char* expected;
  } const cases[] = {
      {"Eleven", "d", "ABCDEFGHIJK"},  // 11 characters and the NUL fill the 12 bytes exactly
      {"Twelve", "d", "d"},            // one more does not fit: the default instead
      {"Empty", "d", ""},
      {"Word", "d", "d"},              // not a string
      {"Missing", "d", "d"},
      {"Missing", nullptr, ""},
      {"Missing", "a default of more than twelve", "a default o"},  // cut to the buffer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[12];
    // Filled with a marker, so text left from an earlier case cannot pass for a result and a
    // missing terminator would show.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(key.ReadString(c.name, buffer, sizeof buffer, c.defaultText), 1);
    EXPECT_STREQ(buffer, c.expected);
  }
  // The buffer's own text as the default: a failed read keeps it.
  char kept[12] = "Tank0003";
  // Output and default are the same memory here. "Twelve" needs 13 bytes and the buffer has 12, so
  // the read fails, and it must not have overwritten the buffer before the default is taken from
  // it.
  EXPECT_EQ(key.ReadString("Twelve", kept, sizeof kept, kept), 1);
  EXPECT_STREQ(kept, "Tank0003");
}

// Size alone does not make a word: the 4-byte string is refused by its type, although a 4-byte
// binary value is accepted. A stored 0 is a real value and must not be replaced by the default 99.
TEST_F(RegistryKey, ReadWordFallsBackToTheDefault)
{
  CRegistryKey key;
  ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(key.WriteString("Text", "abc"), 1);  // 4 bytes with the NUL, but not a word
  ASSERT_EQ(key.WriteWord("Zero", 0), 1);

  struct {
    const char* name;
    uint32_t expected;
  } const cases[] = {{"Text", 99}, {"Missing", 99}, {"Zero", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Differs from every expected result, so an output left untouched fails the check.
    uint32_t value = 12345;
    EXPECT_EQ(key.ReadWord(c.name, &value, 99), 1);
    EXPECT_EQ(value, c.expected);
  }
}

// Key paths and value names are both matched without regard to case. The unnamed value is written
// through a null name and read back through an empty one, so the two must mean the same value.
TEST_F(RegistryKey, NamesIgnoreCaseAndTheDefaultValueHasNoName)
{
  CRegistryKey key;
  ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(key.WriteString("Window pos", "1 2 3 4"), 1);
  ASSERT_EQ(key.WriteString(nullptr, "C:\\Lumareef\\Lumareef.scr"), 1);
  key.Close();

  std::string upper = m_key;
  // Changes the letters a to z and leaves separators and digits alone, so the path still names the
  // same key.
  for (char& c : upper)
    c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  ASSERT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, upper.c_str()), 1);
  char buffer[64];
  key.ReadString("WINDOW POS", buffer, sizeof buffer, "");
  EXPECT_STREQ(buffer, "1 2 3 4");
  key.ReadString("", buffer, sizeof buffer, "");
  EXPECT_STREQ(buffer, "C:\\Lumareef\\Lumareef.scr");
}

TEST_F(RegistryKey, ReadAccessRefusesChanges)
{
  CRegistryKey key;
  ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(key.WriteWord("Display", 1), 1);
  // Reopens the object while it holds full access. The refusals below show that the new, narrower
  // access replaces the old one.
  ASSERT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  EXPECT_EQ(key.WriteWord("Display", 2), 0);
  EXPECT_EQ(key.WriteString("Tank", "x"), 0);
  EXPECT_EQ(key.DeleteValue("Display"), 0);
  uint32_t value = 0;
  key.ReadWord("Display", &value, 0);
  EXPECT_EQ(value, 1u);
}

TEST_F(RegistryKey, DeletingValuesAndKeys)
{
  CRegistryKey key;
  std::string child = m_key + "\\shell\\open\\command";
  ASSERT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(key.WriteWord("Bubbles", 1), 1);
  EXPECT_EQ(key.DeleteValue("Bubbles"), 1);
  EXPECT_EQ(key.DeleteValue("Bubbles"), 0);  // already gone
  uint32_t value = 0;
  key.ReadWord("Bubbles", &value, 77);
  EXPECT_EQ(value, 77u);

  CRegistryKey other;
  ASSERT_EQ(other.CreateOrOpen(RegistryRoot::CurrentUser, child.c_str()), 1);
  ASSERT_EQ(other.WriteString(nullptr, "x"), 1);
  other.Close();
  key.Close();
  // The key still has the shell\open\command chain below it. Windows' basic key deletion refuses a
  // key with subkeys, so DeleteKey has to take the whole tree, and both objects were closed
  // beforehand.
  EXPECT_EQ(CRegistryKey::DeleteKey(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  EXPECT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, child.c_str()), 0);
  EXPECT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()), 0);
  EXPECT_EQ(CRegistryKey::DeleteKey(RegistryRoot::CurrentUser, m_key.c_str()), 0);
  EXPECT_EQ(CRegistryKey::DeleteKey(RegistryRoot::CurrentUser, ""), 0);  // never a root
}

TEST_F(RegistryKey, OverlongPathsFailAndRootsSurviveClosing)
{
  CRegistryKey key;
  // The last component alone is REGISTRY_PATH_MAX characters long, so the path is over the limit
  // whatever the length of m_key.
  std::string longPath = m_key + "\\" + std::string(REGISTRY_PATH_MAX, 'x');
  EXPECT_EQ(key.CreateOrOpen(RegistryRoot::CurrentUser, longPath.c_str()), 0);

  // A key opened on the root itself: closing it must leave the root usable.
  ASSERT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, ""), 1);
  key.Close();
  // A null path means the root just as an empty one does, and opening it again shows that the
  // first Close did no harm.
  ASSERT_EQ(key.OpenForReading(RegistryRoot::CurrentUser, nullptr), 1);
  key.Close();
  CRegistryKey again;
  EXPECT_EQ(again.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  EXPECT_EQ(again.WriteWord("Display", 3), 1);
}

// The reader is opened before the value exists and is not reopened, so a key may not answer from a
// copy taken when it was opened.
TEST_F(RegistryKey, ChangesAreSeenThroughOtherOpenKeys)
{
  CRegistryKey writer, reader;
  ASSERT_EQ(writer.CreateOrOpen(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(reader.OpenForReading(RegistryRoot::CurrentUser, m_key.c_str()), 1);
  ASSERT_EQ(writer.WriteWord("Music", 9), 1);
  uint32_t value = 0;
  reader.ReadWord("Music", &value, 0);
  EXPECT_EQ(value, 9u);
}
