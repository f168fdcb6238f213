/*
 * Builds a complete WAV file in memory: a 44-byte header, then the samples, all written byte by
 * byte with the low byte first, so the result does not depend on the host's byte order.
 */
#include "content/sound/WavWriter.h"

#include <cstddef>

namespace content {

namespace {
void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}
} // namespace

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels, int sampleRate)
{
    std::vector<uint8_t> b;
    // The channel test runs before the modulo, which would otherwise divide by zero. An empty
    // sample list passes and yields a bare header.
    if (channels <= 0 || sampleRate <= 0 || samples.size() % std::size_t(channels))
        return b;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    const uint32_t blockAlign = uint32_t(channels) * 2;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // Counts what follows this field, so it is the file length minus 8.
    Put32(b, 4 + 8 + 16 + 8 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1); // PCM
    Put16(b, uint32_t(channels));
    Put32(b, uint32_t(sampleRate));
    Put32(b, uint32_t(sampleRate) * blockAlign);
    Put16(b, blockAlign);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (int16_t s : samples)
        Put16(b, uint16_t(s));
    return b;
}

} // namespace content
