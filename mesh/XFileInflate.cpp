/*
 * Rebuilds the body of a compressed .x file by walking its blocks and appending each one's output
 * to a single buffer. That buffer is also the dictionary for the next block, so blocks must be
 * inflated in file order. Each size is checked before the bytes it covers are read or the buffer
 * grows. On failure the buffer may hold the blocks done so far.
 */
#include "mesh/XFileInflate.h"

#include <zlib.h>

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kBlockHeaderSize = 4; // the two sizes; the signature counts as compressed data
constexpr size_t kWindow = 32768;

uint16_t LoadU16(const uint8_t* p)
{
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool Fail(const char** reason, const char* text)
{
  if (reason)
    *reason = text;
  return false;
}

// Owns the raw inflater across the blocks; reset before each one.
class CRawInflater
{
public:
  // Negative window bits select raw DEFLATE with no zlib header or checksum; 15 means a 32 KB
  // window, matching kWindow.
  CRawInflater() { ok_ = inflateInit2(&stream_, -15) == Z_OK; }
  ~CRawInflater()
  {
    if (ok_)
      inflateEnd(&stream_);
  }
  CRawInflater(const CRawInflater&) = delete;
  CRawInflater& operator=(const CRawInflater&) = delete;

  // Inflates one whole DEFLATE stream of exactly `outSize` bytes into `out`, with `history` as its
  // dictionary. Bytes after the stream's end are ignored.
  bool Block(const uint8_t* in, size_t inSize, const uint8_t* history, size_t historySize, uint8_t* out,
             size_t outSize)
  {
    // The reset drops the window of the previous block, so the history has to be handed over again
    // below.
    if (!ok_ || inflateReset(&stream_) != Z_OK)
      return false;
    if (historySize > 0 && inflateSetDictionary(&stream_, history, static_cast<uInt>(historySize)) != Z_OK)
      return false;
    stream_.next_in = const_cast<Bytef*>(in);
    stream_.avail_in = static_cast<uInt>(inSize);
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(outSize);
    // Both tests are needed: the stream must end, and it must have filled the output exactly. A
    // block that yields fewer bytes than declared fails here.
    return inflate(&stream_, Z_FINISH) == Z_STREAM_END && stream_.avail_out == 0;
  }

private:
  z_stream stream_{};
  bool ok_ = false;
};

} // namespace

bool InflateXFileBody(const uint8_t* data, size_t size, std::vector<uint8_t>& body, const char** reason)
{
  body.clear();
  if (size < 4)
    return Fail(reason, "compressed .x file cut short");
  const uint32_t total = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                         static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  // The 16 is added because the declared total may count the file header.
  if (total > kMaxInflatedXBody + kHeaderSize)
    return Fail(reason, "compressed .x file too large");
  CRawInflater inflater;
  size_t at = 4;
  while (at < size) {
    if (size - at < kBlockHeaderSize + 2)
      return Fail(reason, "compressed .x block cut short");
    const size_t raw = LoadU16(data + at);
    const size_t packed = LoadU16(data + at + 2);
    const uint8_t* sig = data + at + kBlockHeaderSize;
    if (sig[0] != 'C' || sig[1] != 'K')
      return Fail(reason, "compressed .x block without its \"CK\" signature");
    if (packed < 2 || packed > size - at - kBlockHeaderSize)
      return Fail(reason, "compressed .x block longer than the data");
    if (raw == 0 || raw > kWindow)
      return Fail(reason, "compressed .x block of a bad size");
    // The block's output may not take the body past the size the file declares.
    if (body.size() + raw > total)
      return Fail(reason, "compressed .x blocks exceed the declared size");
    const size_t historySize = body.size() < kWindow ? body.size() : kWindow;
    const size_t start = body.size();
    // The buffer grows before the pointers are formed, since resize may move it. With 40000 bytes
    // done, the history is bytes 7232 to 39999 and the output starts at 40000.
    body.resize(start + raw);
    if (!inflater.Block(sig + 2, packed - 2, body.data() + start - historySize, historySize, body.data() + start,
                        raw))
      return Fail(reason, "compressed .x block does not inflate");
    at += kBlockHeaderSize + packed;
  }
  // A 1000-byte body passes with a declared total of 1000 or 1016.
  if (body.size() != total && body.size() + kHeaderSize != total)
    return Fail(reason, "compressed .x body shorter than the declared size");
  return true;
}
