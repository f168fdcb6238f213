#pragma once
// RIFF WAVE writer for 16-bit PCM, the form the program's wave reader expects: a "RIFF"/"WAVE" file
// with a 16-byte "fmt " chunk (format tag 1) followed by the "data" chunk.
#include <cstdint>
#include <vector>

namespace content {

// samples are interleaved (left, right, ... for two channels).
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels, int sampleRate);

} // namespace content
