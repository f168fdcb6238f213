// Opens the input as a wave, reads every sample byte in uneven pieces, then fills a sound buffer of
// the header's size from it (capped, so a huge header size costs no memory).
#include "audio/WaveReader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // A copy of exactly the input's size, so that any read past the block is a sanitizer finding.
  const std::vector<uint8_t> block(data, data + size);
  CWaveReader wave;
  if (!wave.Open(block.data(), block.size())) {
    if (wave.Error().empty() || wave.Remaining() != 0)
      __builtin_trap();
    return 0;
  }
  if (wave.FormatRecord().size() != 18u + wave.ExtraBytesCount() || wave.Remaining() > wave.DataSize() ||
      wave.Remaining() > size)
    __builtin_trap();
  const size_t available = wave.Remaining();
  uint8_t piece[7];
  size_t total = 0;
  while (size_t got = wave.Read(piece, sizeof piece))
    total += got;
  if (total != available || wave.Remaining() != 0)
    __builtin_trap();

  std::vector<uint8_t> buffer(std::min<size_t>(wave.DataSize(), 1 << 16));
  const size_t copied = FillSoundBuffer(wave, buffer.data(), buffer.size());
  if (copied != std::min(available, buffer.size()))
    __builtin_trap();
  const uint8_t silence = wave.Format().bitsPerSample == 8 ? 0x80 : 0x00;
  for (size_t i = copied; i < buffer.size(); ++i) {
    if (buffer[i] != silence)
      __builtin_trap();
  }
  return 0;
}
