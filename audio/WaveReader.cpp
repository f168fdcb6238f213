#include "audio/WaveReader.h"

#include <algorithm>
#include <cstring>

namespace {

// RIFF layout: a chunk is a four-character id, a little-endian u32 size and that many bytes, plus one
// pad byte when the size is odd. The file is one "RIFF" chunk whose data starts with the form type.
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kFormTypeSize = 4;
constexpr size_t kPcmFormatSize = 16;
constexpr size_t kExtraCountSize = 2;

uint16_t GetU16(const uint8_t* at)
{
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t GetU32(const uint8_t* at)
{
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

bool IsId(const uint8_t* at, const char* id)
{
  return std::memcmp(at, id, 4) == 0;
}

struct SChunk {
  size_t body = 0;  // offset of the first byte after the chunk header
  uint32_t size = 0;
};

// Walks the chunks from `from` up to `end` for the first one named `id`. Offsets are 64-bit so
// that no chunk size, however large, wraps around: a chunk that runs past `end` ends the walk.
bool FindChunk(const uint8_t* data, uint64_t from, uint64_t end, const char* id, SChunk* chunk)
{
  uint64_t at = from;
  while (at + kChunkHeaderSize <= end) {
    const uint32_t size = GetU32(data + at + 4);
    if (IsId(data + at, id)) {
      chunk->body = static_cast<size_t>(at + kChunkHeaderSize);
      chunk->size = size;
      return true;
    }
    at += kChunkHeaderSize + uint64_t(size) + (size & 1u);
  }
  return false;
}

} // namespace

bool CWaveReader::Fail(const char* why)
{
  m_data = nullptr;
  m_dataAvailable = 0;
  m_readPos = 0;
  m_dataSize = 0;
  m_format = SWaveFormat();
  m_formatRecord.clear();
  m_error = why;
  return false;
}

bool CWaveReader::Open(const uint8_t* data, size_t size)
{
  Fail("");
  if (!data || size < kChunkHeaderSize + kFormTypeSize || !IsId(data, "RIFF") ||
      !IsId(data + kChunkHeaderSize, "WAVE"))
    return Fail("not a RIFF WAVE file");
  const uint32_t riffSize = GetU32(data + 4);
  if (riffSize < kFormTypeSize)
    return Fail("RIFF chunk too short");
  // A file cut short keeps what it has: the sub-chunks are looked for up to the end of the RIFF chunk
  // or of the block, whichever comes first.
  const uint64_t riffEnd = std::min<uint64_t>(kChunkHeaderSize + uint64_t(riffSize), size);
  const uint64_t firstSubChunk = kChunkHeaderSize + kFormTypeSize;

  SChunk fmt;
  if (!FindChunk(data, firstSubChunk, riffEnd, "fmt ", &fmt))
    return Fail("no fmt chunk");
  if (fmt.size < kPcmFormatSize)
    return Fail("fmt chunk too short");
  if (fmt.body + uint64_t(fmt.size) > riffEnd)
    return Fail("fmt chunk runs past the end of the file");
  const uint8_t* record = data + fmt.body;
  SWaveFormat format;
  format.formatTag = GetU16(record);
  format.channels = GetU16(record + 2);
  format.samplesPerSecond = GetU32(record + 4);
  format.averageBytesPerSecond = GetU32(record + 8);
  format.blockAlign = GetU16(record + 12);
  format.bitsPerSample = GetU16(record + 14);

  // The device takes the format as one record: the 16 bytes, the extra-bytes count, the extra bytes.
  // PCM has no extra bytes whatever the chunk holds after its 16 bytes.
  uint16_t extraCount = 0;
  if (format.formatTag != kWaveFormatPcm) {
    if (fmt.size < kPcmFormatSize + kExtraCountSize)
      return Fail("fmt chunk has no extra-bytes count");
    extraCount = GetU16(record + kPcmFormatSize);
    if (kPcmFormatSize + kExtraCountSize + size_t(extraCount) > fmt.size)
      return Fail("extra format bytes run past the fmt chunk");
  }
  std::vector<uint8_t> formatRecord(record, record + kPcmFormatSize);
  formatRecord.push_back(static_cast<uint8_t>(extraCount));
  formatRecord.push_back(static_cast<uint8_t>(extraCount >> 8));
  const uint8_t* extra = record + kPcmFormatSize + kExtraCountSize;
  formatRecord.insert(formatRecord.end(), extra, extra + (format.formatTag != kWaveFormatPcm ? extraCount : 0));

  // "data" is looked for from the start of the RIFF data again, so it may come before "fmt ".
  SChunk samples;
  if (!FindChunk(data, firstSubChunk, riffEnd, "data", &samples))
    return Fail("no data chunk");

  m_format = format;
  m_formatRecord = std::move(formatRecord);
  m_dataSize = samples.size;
  m_data = data + samples.body;
  // A "data" chunk cut short by the end of the block plays what is there.
  m_dataAvailable = static_cast<size_t>(std::min<uint64_t>(samples.size, size - samples.body));
  m_readPos = 0;
  m_error.clear();
  return true;
}

size_t CWaveReader::Read(void* dest, size_t bytes)
{
  const size_t count = std::min(bytes, Remaining());
  if (count == 0)
    return 0;
  std::memcpy(dest, m_data + m_readPos, count);
  m_readPos += count;
  return count;
}

size_t FillSoundBuffer(CWaveReader& wave, uint8_t* dest, size_t size)
{
  wave.Rewind();
  const size_t copied = wave.Read(dest, size);
  // Silence is the middle of the range: unsigned 8-bit samples centre on 0x80, wider ones are signed.
  const uint8_t silence = wave.Format().bitsPerSample == 8 ? 0x80 : 0x00;
  if (copied < size)
    std::memset(dest + copied, silence, size - copied);
  return copied;
}
