/*
 * Checks the reader that finds the format and the samples of a RIFF WAVE file held in memory, and
 * the fill of a sound buffer from it. The test files are put together from chunks by helpers,
 * which can also declare a chunk size that differs from the real one. A successful Open makes the
 * format, the data size and a read position available; Read advances that position and Rewind
 * returns it to the first sample. After a failed Open the reader gives an error text and has
 * nothing to read.
 */
#include "audio/WaveReader.h"

#include "AudioFixtures.h"

#include <gtest/gtest.h>

TEST(WaveReader, Pcm16BitStereo)
{
  // Twelve bytes are three stereo frames: 2 channels of 16 bits make a block of 4 bytes, and 22050
  // blocks per second make 88200 bytes per second.
  const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes file = PcmWave(2, 22050, 16, samples);
  CWaveReader wave;
  ASSERT_TRUE(wave.Open(file.data(), file.size())) << wave.Error();
  EXPECT_EQ(wave.Format().formatTag, kWaveFormatPcm);
  EXPECT_EQ(wave.Format().channels, 2);
  EXPECT_EQ(wave.Format().samplesPerSecond, 22050u);
  EXPECT_EQ(wave.Format().averageBytesPerSecond, 88200u);
  EXPECT_EQ(wave.Format().blockAlign, 4);
  EXPECT_EQ(wave.Format().bitsPerSample, 16);
  // The 16 bytes as in the file, then an extra-bytes count of 0.
  Bytes record = FormatBody(1, 2, 22050, 16);
  AppendU16(record, 0);
  EXPECT_EQ(wave.FormatRecord(), record);
  EXPECT_EQ(wave.ExtraBytesCount(), 0);
  EXPECT_EQ(wave.DataSize(), 12u);

  // Two reads of 5 and 16 bytes show that the position carries over: the second gets the 7 bytes
  // left, and a third gets 0.
  uint8_t got[16] = {};
  EXPECT_EQ(wave.Read(got, 5), 5u);
  EXPECT_EQ(wave.Remaining(), 7u);
  EXPECT_EQ(wave.Read(got + 5, 16), 7u) << "never more than remains";
  EXPECT_EQ(Bytes(got, got + 12), samples);
  EXPECT_EQ(wave.Read(got, 4), 0u);
  wave.Rewind();
  EXPECT_EQ(wave.Remaining(), 12u);
}

TEST(WaveReader, NonPcmFormatKeepsItsExtraBytes)
{
  // IMA ADPCM: the 16 bytes, an extra-bytes count of 2 and the samples per block (0x01F9).
  Bytes fmt = FormatBody(0x0011, 1, 22050, 4);
  AppendU16(fmt, 2);
  AppendU16(fmt, 0x01F9);
  // The "fact" chunk between format and data has to be skipped. The data size stays 3, without the
  // pad byte that an odd chunk carries in the file.
  const Bytes file = Riff("WAVE", {Chunk("fmt ", fmt), Chunk("fact", {0, 0, 0, 0}), Chunk("data", {9, 9, 9})});
  CWaveReader wave;
  ASSERT_TRUE(wave.Open(file.data(), file.size())) << wave.Error();
  EXPECT_EQ(wave.Format().formatTag, 0x0011);
  EXPECT_EQ(wave.ExtraBytesCount(), 2);
  // For a format other than PCM the record is the whole chunk body: 16 + 2 + 2 = 20 bytes.
  EXPECT_EQ(wave.FormatRecord(), fmt);
  EXPECT_EQ(wave.DataSize(), 3u);
}

TEST(WaveReader, WalksChunksInAnyOrderWithPadBytes)
{
  // An odd-sized chunk (with its pad byte) first, "data" before "fmt ", and a PCM "fmt " of 18 bytes
  // whose trailing count is not part of the PCM format record.
  Bytes fmt = FormatBody(1, 1, 11025, 8);
  // A count of 7 with no bytes behind it. For PCM it must be ignored: the record is the 16 bytes
  // plus a count of 0, which makes 18.
  AppendU16(fmt, 7);
  const Bytes file = Riff("WAVE", {Chunk("LIST", {1, 2, 3}), Chunk("data", {0x10, 0x20, 0x30}), Chunk("fmt ", fmt)});
  CWaveReader wave;
  ASSERT_TRUE(wave.Open(file.data(), file.size())) << wave.Error();
  EXPECT_EQ(wave.Format().bitsPerSample, 8);
  EXPECT_EQ(wave.FormatRecord().size(), 18u);
  EXPECT_EQ(wave.ExtraBytesCount(), 0);
  uint8_t got[3] = {};
  ASSERT_EQ(wave.Read(got, 3), 3u);
  EXPECT_EQ(Bytes(got, got + 3), (Bytes{0x10, 0x20, 0x30}));
}

TEST(WaveReader, ShortWaveLeavesTheRestOfTheBufferSilent)
{
  // 8-bit samples are unsigned, so silence is the middle value 0x80; 16-bit samples are signed, so
  // it is 0.
  const struct {
    uint16_t bits;
    uint8_t silence;
  } cases[] = {{8, 0x80}, {16, 0x00}};
  for (const auto& c : cases) {
    const Bytes file = PcmWave(1, 22050, c.bits, {0x11, 0x22, 0x33, 0x44});
    CWaveReader wave;
    ASSERT_TRUE(wave.Open(file.data(), file.size()));
    uint8_t skipped[3];
    wave.Read(skipped, 3);  // the fill starts from the first sample wherever the reader stands
    // 0x5A is neither a sample nor silence here, so a byte the fill left untouched would show. The
    // returned 4 counts the sample bytes copied, not the 6 bytes of silence after them.
    Bytes buffer(10, 0x5A);
    EXPECT_EQ(FillSoundBuffer(wave, buffer.data(), buffer.size()), 4u);
    EXPECT_EQ(buffer, (Bytes{0x11, 0x22, 0x33, 0x44, c.silence, c.silence, c.silence, c.silence, c.silence,
                             c.silence}))
        << c.bits << " bits";
  }
}

TEST(WaveReader, TruncatedFileReadsOnlyWhatIsThere)
{
  // The headers promise 1000 sample bytes; the block ends after 10 of them.
  Bytes samples(1000, 0x42);
  Bytes file = PcmWave(1, 22050, 8, samples);
  // 1000 is even, so no pad byte follows the samples and cutting 990 bytes leaves exactly 10.
  file.resize(file.size() - 990);
  CWaveReader wave;
  ASSERT_TRUE(wave.Open(file.data(), file.size())) << wave.Error();
  EXPECT_EQ(wave.DataSize(), 1000u) << "the buffer is as long as the header says";
  EXPECT_EQ(wave.Remaining(), 10u);
  // Zeroed first, so the 0x80 bytes checked below can only come from the fill.
  Bytes buffer(wave.DataSize(), 0);
  EXPECT_EQ(FillSoundBuffer(wave, buffer.data(), buffer.size()), 10u);
  EXPECT_EQ(buffer[9], 0x42);
  EXPECT_EQ(buffer[10], 0x80);
  EXPECT_EQ(buffer[999], 0x80);
}

TEST(WaveReader, RefusesMalformedFiles)
{
  // Good parts shared by the cases, so that a case has one defect and its error text can be told
  // apart from the others.
  const Bytes pcm = FormatBody(1, 1, 22050, 16);
  const Bytes data = Chunk("data", {1, 2});
  Bytes adpcmCountOnly = FormatBody(0x11, 1, 22050, 4);
  AppendU16(adpcmCountOnly, 10);  // ten extra bytes announced, none there
  Bytes notRiff = PcmWave(1, 22050, 16, {1, 2});
  notRiff[3] = 'X';
  Bytes riffTooShort = PcmWave(1, 22050, 16, {1, 2});
  // The size field is little-endian at offsets 4 to 7. It becomes 3, less than the 4 bytes of the
  // form type.
  riffTooShort[4] = 3;
  riffTooShort[5] = riffTooShort[6] = riffTooShort[7] = 0;
  // The third argument is the declared size: 4096 bytes announced, 16 present. There is no data
  // chunk either, so the format error must be the one reported.
  Bytes fmtPastBlock = Riff("WAVE", {Chunk("fmt ", pcm, 0x1000)});

  // In the second overflow case the "junk" header ends at offset 44 (12 + 24 + 8). Adding
  // 0xFFFFFFF0 in 32 bits would give 28, a place inside the format chunk already passed.
  const struct {
    const char* name;
    Bytes file;
    const char* error;
  } cases[] = {
      {"empty", {}, "not a RIFF WAVE file"},
      {"only the RIFF header", {'R', 'I', 'F', 'F', 4, 0, 0, 0}, "not a RIFF WAVE file"},
      {"not RIFF", notRiff, "not a RIFF WAVE file"},
      {"RIFF but not WAVE", Riff("AVI ", {Chunk("fmt ", pcm), data}), "not a RIFF WAVE file"},
      {"RIFF size below the form type", riffTooShort, "RIFF chunk too short"},
      {"no fmt chunk", Riff("WAVE", {data}), "no fmt chunk"},
      {"fmt of 14 bytes", Riff("WAVE", {Chunk("fmt ", Bytes(pcm.begin(), pcm.begin() + 14)), data}),
       "fmt chunk too short"},
      {"fmt past the block", fmtPastBlock, "fmt chunk runs past the end of the file"},
      {"non-PCM fmt without its count", Riff("WAVE", {Chunk("fmt ", FormatBody(0x11, 1, 22050, 4)), data}),
       "fmt chunk has no extra-bytes count"},
      {"extra bytes past the fmt chunk", Riff("WAVE", {Chunk("fmt ", adpcmCountOnly), data}),
       "extra format bytes run past the fmt chunk"},
      {"no data chunk", Riff("WAVE", {Chunk("fmt ", pcm)}), "no data chunk"},
      // A chunk size that would wrap a 32-bit offset ends the walk instead of jumping back.
      {"overflowing size before fmt", Riff("WAVE", {Chunk("junk", {}, 0xFFFFFFFF), Chunk("fmt ", pcm), data}),
       "no fmt chunk"},
      {"overflowing size before data", Riff("WAVE", {Chunk("fmt ", pcm), Chunk("junk", {}, 0xFFFFFFF0), data}),
       "no data chunk"},
      {"data header cut short", [&] {
         // The data chunk is 8 header bytes and 2 samples. Cutting 6 leaves its four-letter name
         // without a size.
         Bytes cut = Riff("WAVE", {Chunk("fmt ", pcm), data});
         cut.resize(cut.size() - 6);
         return cut;
       }(),
       "no data chunk"},
  };
  for (const auto& c : cases) {
    CWaveReader wave;
    // For the empty case data() may be null, with a size of 0.
    EXPECT_FALSE(wave.Open(c.file.data(), c.file.size())) << c.name;
    EXPECT_EQ(wave.Error(), c.error) << c.name;
    uint8_t byte = 0;
    EXPECT_EQ(wave.Read(&byte, 1), 0u) << c.name;
    EXPECT_EQ(wave.Remaining(), 0u) << c.name;
    EXPECT_EQ(wave.DataSize(), 0u) << c.name;
  }
}

TEST(WaveReader, FailedOpenForgetsThePreviousWave)
{
  const Bytes good = PcmWave(1, 22050, 16, {1, 2, 3, 4});
  // Its format chunk is valid and only the data chunk is missing, so the record must be emptied
  // even though a format was found.
  const Bytes bad = Riff("WAVE", {Chunk("fmt ", FormatBody(1, 1, 22050, 16))});
  CWaveReader wave;
  ASSERT_TRUE(wave.Open(good.data(), good.size()));
  EXPECT_FALSE(wave.Open(bad.data(), bad.size()));
  EXPECT_EQ(wave.Remaining(), 0u);
  EXPECT_TRUE(wave.FormatRecord().empty());
  ASSERT_TRUE(wave.Open(good.data(), good.size()));
  EXPECT_EQ(wave.Error(), "");
}
