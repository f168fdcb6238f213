#pragma once
// CWaveReader: a RIFF WAVE file held in memory. Open checks the "RIFF"/"WAVE" header, takes the
// "fmt " chunk (PCM: its 16 bytes; any other format tag: the 16 bytes, the 16-bit extra-bytes count
// and that many extra bytes) and finds the "data" chunk; Read then copies sample bytes from it.
// The reader borrows the bytes: they must outlive it. Nothing is read outside the block: chunk
// sizes that run past it are refused (a "data" chunk may be cut short by the block's end; only what
// is there is read).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t kWaveFormatPcm = 1;

// The 16 bytes of the PCM format record, as in the file.
struct SWaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

class CWaveReader {
 public:
  // False (with Error() saying why) when the bytes are not a readable WAVE file.
  bool Open(const uint8_t* data, size_t size);

  const SWaveFormat& Format() const { return m_format; }
  // The format as the sound device takes it (WAVEFORMATEX): the 16 bytes, the extra-bytes count
  // (0 for PCM) and the extra bytes.
  const std::vector<uint8_t>& FormatRecord() const { return m_formatRecord; }
  uint16_t ExtraBytesCount() const
  {
    return m_formatRecord.size() < 18 ? 0 : uint16_t(m_formatRecord.size() - 18);
  }
  // Sample bytes of the "data" chunk, as its header gives them (the buffer size of a sound).
  uint32_t DataSize() const { return m_dataSize; }
  // Sample bytes not read yet.
  size_t Remaining() const { return m_dataAvailable - m_readPos; }

  // Copies up to `bytes` sample bytes, never more than remain; returns how many were copied.
  size_t Read(void* dest, size_t bytes);
  // Back to the first sample byte.
  void Rewind() { m_readPos = 0; }

  const std::string& Error() const { return m_error; }

 private:
  bool Fail(const char* why);

  const uint8_t* m_data = nullptr;  // first sample byte (borrowed)
  size_t m_dataAvailable = 0;       // sample bytes actually present in the block
  size_t m_readPos = 0;
  uint32_t m_dataSize = 0;
  SWaveFormat m_format;
  std::vector<uint8_t> m_formatRecord;
  std::string m_error;
};

// Fills a sound buffer of `size` bytes from the start of the wave: as many sample bytes as there
// are, then silence (0x80 bytes for 8-bit samples, 0x00 otherwise). Returns the sample bytes copied.
size_t FillSoundBuffer(CWaveReader& wave, uint8_t* dest, size_t size);
