// Species info texts ("Info%04d.txt") and "RandomFish" files of any content. The first byte chooses
// the reader; names stay within 63 characters, and a random-fish list never holds more numbers than the
// bytes carry and writes back to the same numbers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scene/FishCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const uint8_t* body = data + 1;
  const size_t n = size - 1;
  if (data[0] & 1) {
    FishInfo info;
    ParseFishInfoText(reinterpret_cast<const char*>(body), n, &info);
    if (info.name.size() > FISH_NAME_MAX)
      std::abort();
    return 0;
  }
  std::vector<int32_t> numbers;
  ParseRandomFishFile(body, n, &numbers);
  if (numbers.size() > n / 4)
    std::abort();
  std::vector<FishInfo> catalogue;
  for (int32_t number : numbers) {
    FishInfo f;
    f.number = number;
    f.candidate = 1;
    catalogue.push_back(f);
  }
  const std::vector<uint8_t> bytes = RandomFishFileBytes(catalogue);
  std::vector<int32_t> again;
  if (ParseRandomFishFile(bytes.data(), bytes.size(), &again) != ERandomFishFile::Ok || again != numbers)
    std::abort();
  return 0;
}
