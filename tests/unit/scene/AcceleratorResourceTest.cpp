// The program's accelerator table (resource 102 in app/res/Lumareef.rc) holds exactly the keys of the
// command table, with the same commands and Ctrl flags.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "scene/CommandTable.h"

namespace {

using Entry = std::tuple<int, bool, int>;  // key, ctrl, command

// The entries between "102 ACCELERATORS" BEGIN and END: `"X", id, VIRTKEY[, CONTROL], NOINVERT` or
// `0xNN, id, ...`. A line of another shape is reported as a failure.
std::multiset<Entry> ResourceEntries(const std::string& path)
{
  std::multiset<Entry> entries;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::string line;
  bool inTable = false, inBlock = false;
  while (std::getline(in, line)) {
    if (line.rfind("102 ACCELERATORS", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable)
      continue;
    if (line == "BEGIN") {
      inBlock = true;
      continue;
    }
    if (line == "END")
      break;
    if (!inBlock)
      continue;
    std::stringstream fields(line);
    std::string key, id, flag;
    std::getline(fields, key, ',');
    std::getline(fields, id, ',');
    bool virtkey = false, ctrl = false;
    while (std::getline(fields, flag, ',')) {
      flag.erase(0, flag.find_first_not_of(' '));
      virtkey = virtkey || flag == "VIRTKEY";
      ctrl = ctrl || flag == "CONTROL";
    }
    key.erase(0, key.find_first_not_of(' '));
    int code = -1;
    if (key.size() == 3 && key[0] == '"' && key[2] == '"')
      code = static_cast<unsigned char>(key[1]);
    else if (key.rfind("0x", 0) == 0)
      code = std::stoi(key, nullptr, 16);
    EXPECT_TRUE(virtkey && code > 0) << "unexpected accelerator line: " << line;
    entries.insert({code, ctrl, std::stoi(id)});
  }
  EXPECT_TRUE(inBlock) << "no accelerator table 102 in " << path;
  return entries;
}

TEST(AcceleratorResource, HoldsTheCommandTableKeys)
{
  size_t count = 0;
  const SAccelerator* table = SceneAccelerators(&count);
  std::multiset<Entry> expected;
  for (size_t i = 0; i < count; ++i)
    expected.insert({table[i].key, table[i].ctrl, table[i].command});
  const std::multiset<Entry> resource = ResourceEntries(std::string(LR_SOURCE_DIR) + "/app/res/Lumareef.rc");
  EXPECT_EQ(resource.size(), count);
  for (const Entry& e : expected)
    EXPECT_EQ(resource.count(e), 1u) << "key 0x" << std::hex << std::get<0>(e) << (std::get<1>(e) ? " with Ctrl" : "")
                                     << " -> " << std::dec << std::get<2>(e);
  // Every command of the table has a key.
  const SCommandInfo* commands = SceneCommands(&count);
  for (size_t i = 0; i < count; ++i) {
    bool keyed = false;
    for (const Entry& e : resource)
      keyed = keyed || std::get<2>(e) == commands[i].id;
    EXPECT_TRUE(keyed) << commands[i].name;
  }
}

}  // namespace
