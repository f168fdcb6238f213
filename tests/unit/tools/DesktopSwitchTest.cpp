/*
 * Runs the desktop aquarium switch against in-memory fakes of the shell and the registry, then
 * checks what was left behind. The connections a test opens work on one SShell, so an item stored
 * over the first is there for the second, and the counters outlive the connection that raised
 * them. Run() opens the first connection and gives it away to SwitchDesktopAquarium, which asks
 * the same connector for another when it has added an item. Tests with several cases assign a
 * fresh SShell or CFakeRegistry before each one, so counts and ids start over. The path helpers at
 * the end need none of this.
 */
#include "tools/DesktopSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
const std::string kControl = "C:\\Lumareef\\Lumareef.ocx";

// The shell's desktop as the fakes share it between connections: its items, and what was done to it.
struct SShell {
  std::vector<SDesktopItem> items;
  // Above the ids the tests give to their own items (1, 3, 4, 5), so an item with id 7 can only
  // have come from Add.
  uint32_t nextId = 7;
  bool refuses = false;        // every call fails, as a shell without a working Active Desktop does
  int connections = 0;         // made in all
  int open = 0;                // open now
  int maxOpen = 0;
  // The flags of each Apply call in order, refused calls included.
  std::vector<uint32_t> applied;
  // Items as they were passed to Add, before an id was given or the check mark changed.
  std::vector<SDesktopItem> added;
  int removed = 0;
  int optionsSet = 0;
};

class CFakeDesktop : public CDesktopItems {
public:
  explicit CFakeDesktop(SShell& shell) : m_shell(shell)
  {
    ++m_shell.connections;
    // The new connection is counted before the maximum is taken, so two connections open at once
    // leave 2 here even if both are closed later.
    m_shell.maxOpen = std::max(m_shell.maxOpen, ++m_shell.open);
  }
  ~CFakeDesktop() override { --m_shell.open; }

  bool SetOptions(bool enable, bool active) override
  {
    // Only a call that turns both options on counts, and it counts even when the shell then
    // refuses it.
    if (enable && active)
      ++m_shell.optionsSet;
    return !m_shell.refuses;
  }
  bool Count(int* count) override
  {
    if (m_shell.refuses)
      return false;
    *count = static_cast<int>(m_shell.items.size());
    return true;
  }
  bool Item(int index, SDesktopItem* item) override
  {
    if (m_shell.refuses || index < 0 || index >= static_cast<int>(m_shell.items.size()))
      return false;
    *item = m_shell.items[static_cast<size_t>(index)];
    return true;
  }
  bool Add(const SDesktopItem& item) override
  {
    if (m_shell.refuses)
      return false;
    // Two copies are kept: the one in added stays as the caller sent it, while the one in items
    // gets the id and takes later changes. The caller's own item is const and never learns the id,
    // so it has to look the item up again.
    m_shell.added.push_back(item);
    m_shell.items.push_back(item);
    m_shell.items.back().id = m_shell.nextId++;
    return true;
  }
  bool Remove(const SDesktopItem& item) override
  {
    // Find gives end() for a refusing shell as well as for an unknown id, so one test covers both
    // failures here and in SetChecked.
    auto it = Find(item.id);
    if (it == m_shell.items.end())
      return false;
    m_shell.items.erase(it);
    ++m_shell.removed;
    return true;
  }
  bool SetChecked(const SDesktopItem& item, bool checked) override
  {
    auto it = Find(item.id);
    if (it == m_shell.items.end())
      return false;
    it->checked = checked;
    return true;
  }
  bool Apply(uint32_t flags) override
  {
    // Recorded before the refusal is reported, which lets a test see that the switch still asked a
    // refusing shell to apply.
    m_shell.applied.push_back(flags);
    return !m_shell.refuses;
  }

private:
  // Matches by id alone; the name and place in the caller's copy play no part.
  std::vector<SDesktopItem>::iterator Find(uint32_t id)
  {
    if (m_shell.refuses)
      return m_shell.items.end();
    return std::find_if(m_shell.items.begin(), m_shell.items.end(),
                        [id](const SDesktopItem& i) { return i.id == id; });
  }
  // A reference, so a connection that is already open also sees items a test assigns later.
  SShell& m_shell;
};

class CFakeConnector : public CDesktopConnector {
public:
  explicit CFakeConnector(SShell& shell) : m_shell(shell) {}
  // Never nullptr: a shell that refuses still connects, and its calls fail one by one.
  std::unique_ptr<CDesktopItems> Connect() override { return std::make_unique<CFakeDesktop>(m_shell); }

private:
  SShell& m_shell;
};

std::string Lower(std::string text)
{
  // The cast to unsigned char keeps negative char values away from tolower, where they would be
  // undefined behaviour.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Keys ignore case, as the registry's do; a written value creates its key.
class CFakeRegistry : public CRegistryEntries {
public:
  using Key = std::pair<RegistryRoot, std::string>;
  bool KeyExists(RegistryRoot root, const std::string& key) override
  {
    // Uses count rather than operator[], which would create the key it is asked about.
    return keys.count({root, Lower(key)}) != 0;
  }
  bool WriteString(RegistryRoot root, const std::string& key, const std::string& name,
                   const std::string& value) override
  {
    // Creates this key alone, not its parents: writing to "A\CLSID" does not make "A" exist. Only
    // the key is lowered, so value names must match exactly.
    keys[{root, Lower(key)}][name] = value;
    ++writes;
    return true;
  }
  // "<missing>" stands for an absent key or an absent value, which keeps both distinct from a
  // value that holds an empty string.
  std::string Value(RegistryRoot root, const std::string& key, const std::string& name) const
  {
    auto k = keys.find({root, Lower(key)});
    if (k == keys.end() || k->second.count(name) == 0)
      return "<missing>";
    return k->second.at(name);
  }
  std::map<Key, std::map<std::string, std::string>> keys;
  int writes = 0;
};

SDesktopItem Placed(const std::string& name, bool checked, int left, int top, uint32_t width,
                    uint32_t height, uint32_t id = 3)
{
  SDesktopItem item;
  item.id = id;
  item.type = kComponentTypeControl;
  item.friendlyName = name;
  item.checked = checked;
  item.left = left;
  item.top = top;
  item.width = width;
  item.height = height;
  return item;
}

class DesktopSwitch : public ::testing::Test {
protected:
  // The connection is moved into the call and destroyed with it, so shell.open is back to 0 when
  // Run returns.
  DesktopSwitchResult Run()
  {
    SDesktopSetup setup;
    setup.controlPath = kControl;
    setup.screenWidth = kWidth;
    setup.screenHeight = kHeight;
    return SwitchDesktopAquarium(connector.Connect(), connector, registry, setup);
  }
  // The item named "Lumareef" (any case), which the switch must leave exactly once on the desktop.
  const SDesktopItem& Aquarium()
  {
    auto count = std::count_if(shell.items.begin(), shell.items.end(), [](const SDesktopItem& i) {
      return Lower(i.friendlyName) == "lumareef";
    });
    // EXPECT rather than ASSERT, because ASSERT returns without a value and works only in void
    // functions.
    EXPECT_EQ(count, 1);
    // Static, so that the reference returned when nothing matches still has an object behind it.
    static SDesktopItem none;
    for (const SDesktopItem& item : shell.items)
      if (Lower(item.friendlyName) == "lumareef")
        return item;
    return none;
  }

  // Declared before the connector, which binds to it and must not outlive it.
  SShell shell;
  CFakeConnector connector{shell};
  CFakeRegistry registry;
};

// The first run adds item 7 and checks it, the second finds it checked and unchecks it, and the
// third finds it unchecked at 0,0 with 1024 x 768 and checks it again without adding.
TEST_F(DesktopSwitch, TwoRunsToggleTheDesktopAquarium)
{
  EXPECT_EQ(Run(), DesktopSwitchResult::AddedAndSwitchedOn);
  EXPECT_TRUE(Aquarium().checked);
  EXPECT_EQ(Run(), DesktopSwitchResult::SwitchedOff);
  EXPECT_FALSE(Aquarium().checked);
  EXPECT_EQ(Run(), DesktopSwitchResult::SwitchedOn);
  EXPECT_TRUE(Aquarium().checked);
  EXPECT_EQ(shell.added.size(), 1u) << "the item added by the first run serves every later one";
  EXPECT_EQ(shell.open, 0) << "every connection is released";
}

TEST_F(DesktopSwitch, AnItemFoundIsSwitchedOffOnOrReplacedByItsStateAndPlace)
{
  struct Case {
    const char* what;
    SDesktopItem found;
    DesktopSwitchResult result;
    bool replaced;
  };
  // A checked item is switched off wherever it lies. An unchecked one is kept only if left, top,
  // width and height all match, so each of the four is put out by one pixel in a case of its own.
  const Case cases[] = {
      {"checked", Placed("Lumareef", true, 0, 0, kWidth, kHeight), DesktopSwitchResult::SwitchedOff,
       false},
      {"checked, misplaced", Placed("Lumareef", true, 4, 4, 10, 10), DesktopSwitchResult::SwitchedOff,
       false},
      {"other case", Placed("lumaREEF", true, 0, 0, kWidth, kHeight), DesktopSwitchResult::SwitchedOff,
       false},
      {"unchecked, full screen", Placed("Lumareef", false, 0, 0, kWidth, kHeight),
       DesktopSwitchResult::SwitchedOn, false},
      {"moved right", Placed("Lumareef", false, 1, 0, kWidth, kHeight),
       DesktopSwitchResult::AddedAndSwitchedOn, true},
      {"moved down", Placed("Lumareef", false, 0, 1, kWidth, kHeight),
       DesktopSwitchResult::AddedAndSwitchedOn, true},
      {"old resolution", Placed("Lumareef", false, 0, 0, 800, 600),
       DesktopSwitchResult::AddedAndSwitchedOn, true},
      {"narrower", Placed("Lumareef", false, 0, 0, kWidth - 1, kHeight),
       DesktopSwitchResult::AddedAndSwitchedOn, true},
      {"lower", Placed("Lumareef", false, 0, 0, kWidth, kHeight - 1),
       DesktopSwitchResult::AddedAndSwitchedOn, true},
  };
  for (const Case& c : cases) {
    shell = SShell();
    // Stands first in the list and its name begins with the one searched for, so neither a prefix
    // match nor taking the first item would pass.
    const SDesktopItem other = Placed("Lumareef2", true, 0, 0, kWidth, kHeight, 1);
    shell.items = {other, c.found};
    EXPECT_EQ(Run(), c.result) << c.what;
    EXPECT_EQ(shell.removed, c.replaced ? 1 : 0) << c.what;
    EXPECT_EQ(shell.added.size(), c.replaced ? 1u : 0u) << c.what;
    const SDesktopItem& now = Aquarium();
    EXPECT_EQ(now.checked, c.result != DesktopSwitchResult::SwitchedOff) << c.what;
    // A kept item still has id 3; a replacement has 7.
    EXPECT_EQ(now.id != c.found.id, c.replaced) << c.what;
    EXPECT_TRUE(shell.items.front().checked) << c.what << ": another item is left alone";
    // Replacing applies twice, 1 to save the added item and 7 after checking it; the removal has
    // no Apply of its own. Plain switching applies once, with 7.
    const std::vector<uint32_t> applied =
        c.replaced ? std::vector<uint32_t>{1, 7} : std::vector<uint32_t>{7};
    EXPECT_EQ(shell.applied, applied) << c.what;
    EXPECT_EQ(shell.optionsSet, 1) << c.what;
  }
}

TEST_F(DesktopSwitch, AddsAFullScreenControlItemAndChecksItOverAFreshConnection)
{
  shell.items = {Placed("Luma", false, 0, 0, kWidth, kHeight, 1)};  // a name that only starts alike
  EXPECT_EQ(Run(), DesktopSwitchResult::AddedAndSwitchedOn);
  // ASSERT ends the test here if nothing was added, as reading added[0] would then run past an
  // empty vector.
  ASSERT_EQ(shell.added.size(), 1u);
  const SDesktopItem& added = shell.added[0];
  EXPECT_EQ(added.type, 3);
  EXPECT_FALSE(added.checked) << "checked only once the shell has stored it";
  EXPECT_TRUE(added.noScroll);
  EXPECT_EQ(added.left, 0);
  EXPECT_EQ(added.top, 0);
  EXPECT_EQ(added.width, kWidth);
  EXPECT_EQ(added.height, kHeight);
  EXPECT_EQ(added.zIndex, 1);
  EXPECT_EQ(added.friendlyName, "Lumareef");
  EXPECT_EQ(added.subscribedUrl, kControl);
  EXPECT_TRUE(Aquarium().checked);
  EXPECT_EQ(shell.applied, (std::vector<uint32_t>{1, 7}));
  // One connection comes from Run, the other from the switch after adding.
  EXPECT_EQ(shell.connections, 2);
  EXPECT_EQ(shell.maxOpen, 1) << "the first connection is released before the second is made";
}

// The program id and the class are two groups, each written whole or not at all depending on
// whether its top key exists. The four cases cover every combination.
TEST_F(DesktopSwitch, RegistersTheControlOnlyWhereAKeyIsMissing)
{
  const RegistryRoot root = RegistryRoot::ClassesRoot;
  const std::string classKey = "CLSID\\{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}";
  struct Value {
    std::string key;
    std::string name;
    std::string text;
  };
  const std::vector<Value> progIdValues = {
      {"LumareefOcxCtrl.1", "", "LumareefOcx Control"},
      {"LumareefOcxCtrl.1\\CLSID", "", "{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}"},
  };
  const std::vector<Value> classValues = {
      {classKey, "", "LumareefOcx Control"},
      {classKey, "Version", "1.0"},
      {classKey + "\\InprocServer32", "", kControl},
  };
  struct Case {
    bool progIdThere;
    bool classThere;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    registry = CFakeRegistry();
    if (c.progIdThere)
      registry.keys[{root, Lower("LumareefOcxCtrl.1")}]["" ] = "theirs";
    if (c.classThere)
      registry.keys[{root, Lower(classKey)}][""] = "theirs";
    RegisterControlWhereMissing(registry, kControl);
    for (const Value& v : progIdValues) {
      const bool ours = !c.progIdThere;
      // Where the key was there before, its default value stays "theirs" and the group's other
      // values are not filled in.
      const std::string expected =
          ours ? v.text : (v.key == "LumareefOcxCtrl.1" ? std::string("theirs") : "<missing>");
      EXPECT_EQ(registry.Value(root, v.key, v.name), expected) << v.key << " " << v.name;
    }
    for (const Value& v : classValues) {
      const bool ours = !c.classThere;
      const std::string expected =
          ours ? v.text : (v.key == classKey && v.name.empty() ? std::string("theirs") : "<missing>");
      EXPECT_EQ(registry.Value(root, v.key, v.name), expected) << v.key << " " << v.name;
    }
    // Two values belong to the program id and three to the class: with neither key there 5 writes
    // are due, with only the program id there 3, with only the class there 2, with both 0.
    const int expectedWrites = (c.progIdThere ? 0 : 2) + (c.classThere ? 0 : 3);
    EXPECT_EQ(registry.writes, expectedWrites);
  }
}

TEST_F(DesktopSwitch, NamesTheNewItemsSourceOnlyWhenTheShellKeptAKeyForIt)
{
  const std::string componentKey =
      "Software\\Microsoft\\Internet Explorer\\Desktop\\Components\\7";  // the fake's next id
  for (const bool keyThere : {false, true}) {
    // Also puts the next id back to 7, so the key name fits in both rounds.
    shell = SShell();
    registry = CFakeRegistry();
    // Naming the entry is enough to create the key with no values in it.
    if (keyThere)
      registry.keys[{RegistryRoot::CurrentUser, Lower(componentKey)}];
    Run();
    EXPECT_EQ(registry.Value(RegistryRoot::CurrentUser, componentKey, "Source"),
              keyThere ? "3f61c2e8-94b7-4d05-a1c3-62e0f57b9a14" : "<missing>");
    // A write would have created the key, so its absence shows the switch looked before writing.
    EXPECT_EQ(registry.KeyExists(RegistryRoot::CurrentUser, componentKey), keyThere);
  }
}

TEST_F(DesktopSwitch, AShellThatRefusesEveryCallStillGetsTheRegistrationAndNothingBreaks)
{
  // Wine's Active Desktop: the interface exists, every call fails.
  shell.refuses = true;
  // Count fails on the second connection too, so the lookup there ends the run with AddedNotFound.
  EXPECT_EQ(Run(), DesktopSwitchResult::AddedNotFound);
  // Two values for the program id and three for the class; the registry works although the shell
  // does not.
  EXPECT_EQ(registry.writes, 5);
  EXPECT_EQ(shell.applied, std::vector<uint32_t>{1}) << "nothing found to switch on";
  EXPECT_EQ(shell.open, 0);
}

// With two items of the same name the search stops at the first, here the one with id 4.
TEST_F(DesktopSwitch, SwitchingOffUnchecksTheFirstItemOfThatName)
{
  shell.items = {Placed("LUMAREEF", true, 0, 0, kWidth, kHeight, 4),
                 Placed("Lumareef", true, 0, 0, kWidth, kHeight, 5)};
  std::unique_ptr<CDesktopItems> desktop = connector.Connect();
  EXPECT_TRUE(SwitchOffDesktopAquarium(*desktop));
  EXPECT_FALSE(shell.items[0].checked);
  EXPECT_EQ(shell.applied, std::vector<uint32_t>{7});

  shell.items = {Placed("Other", true, 0, 0, kWidth, kHeight)};
  shell.applied.clear();
  // The same connection now finds no item by that name, so it returns before anything is unchecked
  // or applied.
  EXPECT_FALSE(SwitchOffDesktopAquarium(*desktop));
  EXPECT_TRUE(shell.items[0].checked);
  EXPECT_TRUE(shell.applied.empty());
}

TEST(DesktopPaths, ProgramFolderAndControlLibrary)
{
  // With the 12 characters of "Lumareef.ocx" this would make 264, so the folder comes back alone.
  const std::string longFolder = "C:\\" + std::string(248, 'f') + "\\";  // 252 characters
  struct Case {
    std::string program;
    std::string folder;
    std::string control;
  };
  // A program without a folder gets ".\", a path that ends in a backslash is already a folder, and
  // the dot in "b.c" is not taken for the start of an extension.
  const Case cases[] = {
      {"C:\\Program Files\\Lumareef\\Lumareef.scr", "C:\\Program Files\\Lumareef\\",
       "C:\\Program Files\\Lumareef\\Lumareef.ocx"},
      {"Lumareef.scr", ".\\", ".\\Lumareef.ocx"},
      {"C:\\Lumareef\\", "C:\\Lumareef\\", "C:\\Lumareef\\Lumareef.ocx"},
      {"C:\\a\\b.c\\Lumareef.scr", "C:\\a\\b.c\\", "C:\\a\\b.c\\Lumareef.ocx"},
      {longFolder.substr(0, 246) + "\\x.scr", longFolder.substr(0, 246) + "\\",
       longFolder.substr(0, 246) + "\\Lumareef.ocx"},  // 259 characters: fits
      {longFolder + "Lumareef.scr", longFolder, longFolder},  // the name would not fit
  };
  for (const Case& c : cases) {
    // ControlPathIn below gets the expected folder, not this result, so a failure in one function
    // does not show up as a failure in the other.
    EXPECT_EQ(ProgramFolderOf(c.program), c.folder) << c.program;
    EXPECT_EQ(ControlPathIn(c.folder), c.control) << c.program;
  }
}

} // namespace
