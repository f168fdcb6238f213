// Reads the input as the track list file; what Write would make of the list must read back as the
// same list, and every entry must fit a path buffer.
#include "audio/TrackList.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::vector<char> text(data, data + size);
  CTrackList tracks;
  const int count = tracks.ReadText(text.data(), text.size());
  if (count != tracks.Count())
    __builtin_trap();
  for (int i = 0; i < count; ++i) {
    const std::string path = tracks.PathAt(i);
    if (path.size() < 3 || path.size() > kTrackLineChars || path.find('\n') != std::string::npos)
      __builtin_trap();
  }
  const std::string written = tracks.Text();
  CTrackList again;
  if (again.ReadText(written.data(), written.size()) != count)
    __builtin_trap();
  for (int i = 0; i < count; ++i) {
    if (again.PathAt(i) != tracks.PathAt(i))
      __builtin_trap();
  }
  if (again.Text() != written)
    __builtin_trap();
  return 0;
}
