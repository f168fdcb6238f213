#pragma once
// Damages a package file on disk the way a bad copy does: the directory still reads, but chosen
// members' packed blocks get bytes flipped so that they no longer inflate.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "package/DataStream.h"
#include "package/VmfPackage.h"

namespace package_test {

// Flips up to `flips` bytes spread over the DEFLATE data of every packed member `chosen` accepts (all
// packed members when it is empty), and the first 16 bytes of every stored member `garbled` accepts
// (such a member still reads, but its content no longer parses). Returns how many packed members read
// back as missing afterwards; -1 when the file does not open or its blocks are not laid out one after
// another at its end.
inline int DamagePackedMembers(const std::string& path, int flips = 300,
                               const std::function<bool(const std::string&)>& chosen = {},
                               const std::function<bool(const std::string&)>& garbled = {})
{
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Target {
    std::string name;
    uint32_t offset, stored;
  };
  std::vector<Target> targets, garble;
  std::string stem = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
  {
    CVmfPackage package;
    if (!package.Open(stem, kSourceFile))
      return -1;
    // The writer puts the blocks one after another behind the directory: their sizes locate it.
    uint64_t blocks = 0;
    for (uint32_t i = 1; i <= package.Count(); ++i) {
      VmfEntry entry;
      uint32_t stored = 0, raw = 0;
      if (!package.GetEntry(int(i), &entry) || !package.GetBlockSizes(int(i), &stored, &raw))
        return -1;
      blocks += (entry.packed ? 9u : 4u) + uint64_t(stored);
      if (entry.packed && (!chosen || chosen(entry.name)))
        targets.push_back({entry.name, entry.offset, stored});
      if (!entry.packed && garbled && garbled(entry.name))
        garble.push_back({entry.name, entry.offset, stored});
    }
    if (blocks > bytes.size())
      return -1;
    const size_t dataBase = bytes.size() - size_t(blocks);
    for (const Target& t : garble)
      for (size_t at = dataBase + t.offset + 4; at < dataBase + t.offset + 4 + 16 && at < bytes.size(); ++at)
        bytes[at] ^= 0xA5;
    for (const Target& t : targets) {
      const size_t begin = dataBase + t.offset + 9, size = t.stored;
      if (begin + size > bytes.size() || size == 0)
        return -1;
      const size_t step = size / size_t(flips) > 0 ? size / size_t(flips) : 1;
      for (size_t at = step / 2; at < size; at += step)
        bytes[begin + at] ^= 0xA5;
    }
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  CVmfPackage package;
  if (!package.Open(stem, kSourceFile))
    return -1;
  int unreadable = 0;
  for (const Target& t : targets)
    unreadable += package.Read(t.name) == nullptr;
  return unreadable;
}

}  // namespace package_test
