/*
 * Builds the sorted species list from package names and info texts, and converts the
 * random-candidate flags to and from their file. BuildCatalogue comes first; ParseRandomFishFile
 * then yields the numbers that ApplyRandomCandidates marks in that list, and RandomFishFileBytes
 * writes the marks out again.
 */
#include "scene/FishCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cstring>

int32_t FishNumberFromFileName(const std::string& fileName)
{
  if (fileName.size() < 5)
    return 0;
  for (int i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(fileName[size_t(i)])) != "fish"[i])
      return 0;
  // 64 bits leave room for one digit too many, so the range check below sees the true value.
  int64_t value = 0;
  bool any = false;
  for (size_t i = 4; i < fileName.size() && std::isdigit(static_cast<unsigned char>(fileName[i])); ++i) {
    value = value * 10 + (fileName[i] - '0');
    any = true;
    if (value > INT32_MAX)
      return 0;
  }
  return any ? int32_t(value) : 0;
}

namespace {
// One "%d" of sscanf: leading white space, a sign, digits; false without digits.
bool ReadInt(const char*& p, const char* end, int32_t* out)
{
  while (p < end && std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+'))
    negative = *p++ == '-';
  int64_t v = 0;
  const char* digits = p;
  while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
    // Stops adding digits near the 64-bit limit but still consumes them; the clamp below then
    // yields the nearest 32-bit value.
    if (v < INT64_MAX / 10)
      v = v * 10 + (*p - '0');
    ++p;
  }
  if (p == digits)
    return false;
  v = negative ? -v : v;
  *out = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  return true;
}
}  // namespace

void ParseFishInfoText(const char* text, size_t size, FishInfo* info)
{
  size = std::min(size, FISH_INFO_LOOKED_AT);
  if (!text)
    size = 0;
  // An embedded zero byte ends the text, as in a C string.
  if (const void* nul = size ? std::memchr(text, '\0', size) : nullptr)
    size = size_t(static_cast<const char*>(nul) - text);
  const char* p = text;
  const char* end = text + size;
  int32_t group = 0;
  info->group = size && ReadInt(p, end, &group) ? group : 0;
  info->name.clear();
  // Searches from the start again, independent of where ReadInt stopped: "3 12 Blue Tang" gives
  // group 3 and the name "Blue Tang".
  const char* first = size ? static_cast<const char*>(std::memchr(text, ' ', size)) : nullptr;
  const char* second =
      first ? static_cast<const char*>(std::memchr(first + 1, ' ', size_t(end - first - 1))) : nullptr;
  if (second)
    info->name.assign(second + 1, std::min(size_t(end - second - 1), FISH_NAME_MAX));
}

void SortCatalogue(std::vector<FishInfo>& catalogue)
{
  // Stable, so entries with equal group and number keep their listing order.
  std::stable_sort(catalogue.begin(), catalogue.end(), [](const FishInfo& a, const FishInfo& b) {
    return a.group != b.group ? a.group < b.group : a.number < b.number;
  });
}

std::vector<FishInfo> BuildCatalogue(const std::vector<std::string>& fileNames, IFishInfoSource& source)
{
  std::vector<FishInfo> catalogue;
  for (const std::string& file : fileNames) {
    FishInfo entry;
    entry.number = FishNumberFromFileName(file);
    entry.candidate = 1;
    std::string text;
    if (!source.ReadInfoText(file, entry.number, &text))
      continue;
    // Sets only group and name; the number and flag above survive.
    ParseFishInfoText(text.c_str(), text.size(), &entry);
    catalogue.push_back(std::move(entry));
  }
  SortCatalogue(catalogue);
  return catalogue;
}

namespace {
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
}  // namespace

ERandomFishFile ParseRandomFishFile(const uint8_t* data, size_t size, std::vector<int32_t>* numbers)
{
  numbers->clear();
  // An empty file is a valid empty list, while 1 to 3 bytes are a cut-off count.
  if (!data || size < 4)
    return size == 0 ? ERandomFishFile::Ok : ERandomFishFile::Truncated;
  const uint32_t n = U32(data);
  const size_t available = (size - 4) / 4;
  // Bounded by the bytes present, so a huge count cannot cause a huge reserve. With 14 bytes and a
  // count of 3, two numbers are kept and Truncated is returned.
  const size_t count = std::min<size_t>(n, available);
  numbers->reserve(count);
  for (size_t i = 0; i < count; ++i)
    numbers->push_back(int32_t(U32(data + 4 + i * 4)));
  return count == n ? ERandomFishFile::Ok : ERandomFishFile::Truncated;
}

std::vector<uint8_t> RandomFishFileBytes(const std::vector<FishInfo>& catalogue)
{
  // Reserves the count's place, filled in once the flagged entries are counted.
  std::vector<uint8_t> bytes(4);
  uint32_t n = 0;
  auto put = [&bytes](uint32_t v, size_t at) {
    for (int k = 0; k < 4; ++k)
      bytes[at + size_t(k)] = uint8_t(v >> (8 * k));
  };
  for (const FishInfo& f : catalogue)
    if (f.candidate) {
      bytes.resize(bytes.size() + 4);
      put(uint32_t(f.number), bytes.size() - 4);
      ++n;
    }
  put(n, 0);
  return bytes;
}

void ApplyRandomCandidates(std::vector<FishInfo>& catalogue, const std::vector<int32_t>* fileNumbers,
                           bool anyRandomSlot)
{
  for (FishInfo& f : catalogue)
    f.candidate = 0;
  // Null means no file; an empty list is a file that names nothing and leaves every flag 0.
  if (!fileNumbers) {
    if (anyRandomSlot)
      for (FishInfo& f : catalogue)
        f.candidate = 1;
    return;
  }
  // Unknown numbers are ignored, and entries sharing a number are all flagged.
  for (int32_t number : *fileNumbers)
    for (FishInfo& f : catalogue)
      if (f.number == number)
        f.candidate = 1;
}
