// Parses the input as a playlist's text: M3U, or PLS when built with LR_FUZZ_PLS. Every entry is a
// non-empty piece of one line, without line ends or "#EXT" directives.
#include "audio/Playlist.h"

#include <cstdint>
#include <vector>

#ifndef LR_FUZZ_PLS
#define LR_FUZZ_PLS 0
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::vector<char> text(data, data + size);
  for (const SPlaylistEntry& item : ParsePlaylistText(text.data(), text.size(), LR_FUZZ_PLS != 0)) {
    if (item.entry.empty() || item.entry.size() > 259 || item.entry.find('\n') != std::string::npos ||
        item.entry.find('\0') != std::string::npos || item.entry.find("#EXT") != std::string::npos)
      __builtin_trap();
    if (item.entry.find(':') != std::string::npos && !item.absolute)
      __builtin_trap();
  }
  return 0;
}
