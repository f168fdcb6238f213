/*
 * Reads little-endian values from a byte range, with all plain reads passing through the bounds
 * check in Bytes. PackedBlock builds on them and uses InflateRaw for compressed content.
 */
#include "mesh/ByteReader.h"

#include <cstring>
#include <zlib.h>

bool CByteReader::Bytes(void* out, size_t n)
{
  // Comparing with what remains, instead of adding n to the position, cannot overflow for a huge
  // n.
  if (n > Remaining())
    return false;
  // memcpy must not be given a null pointer even for zero bytes, and an empty vector may supply
  // one.
  if (n)
    std::memcpy(out, data_ + pos_, n);
  pos_ += n;
  return true;
}

bool CByteReader::Skip(size_t n)
{
  if (n > Remaining())
    return false;
  pos_ += n;
  return true;
}

bool CByteReader::U8(uint8_t& v)
{
  return Bytes(&v, 1);
}

bool CByteReader::U16(uint16_t& v)
{
  uint8_t b[2];
  if (!Bytes(b, 2))
    return false;
  v = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool CByteReader::U32(uint32_t& v)
{
  uint8_t b[4];
  if (!Bytes(b, 4))
    return false;
  // Each byte is widened before its shift; b[3] << 24 as a signed int would overflow from 0x80 up.
  v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
      static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool CByteReader::F32(float& v)
{
  uint32_t bits;
  if (!U32(bits))
    return false;
  std::memcpy(&v, &bits, 4);
  return true;
}

bool InflateRaw(const uint8_t* packed, size_t packedSize, size_t rawSize, std::vector<uint8_t>& out)
{
  out.clear();
  // DEFLATE cannot expand beyond about 1032:1, so a larger raw size is a lie; refusing it first keeps a
  // tiny block from making us allocate gigabytes.
  if (rawSize > static_cast<uint64_t>(packedSize) * 1032 + 64)
    return false;
  out.resize(rawSize);
  z_stream z{};
  // Negative window bits select raw DEFLATE with a 32 KB window.
  if (inflateInit2(&z, -15) != Z_OK)
    return false;
  z.next_in = const_cast<Bytef*>(packed);
  z.avail_in = static_cast<uInt>(packedSize);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(rawSize);
  int rc = inflate(&z, Z_FINISH);
  // A stream that ends early is refused too, so out never holds a partly filled block.
  const bool ok = rc == Z_STREAM_END && z.total_out == rawSize;
  inflateEnd(&z);
  if (!ok)
    out.clear();
  return ok;
}

bool CByteReader::PackedBlock(std::vector<uint8_t>& out, bool& present)
{
  out.clear();
  present = false;
  const size_t start = pos_;
  uint8_t flag;
  if (!U8(flag))
    return false;
  if (flag == 0)
    return true;
  uint32_t raw, packed;
  if (!U32(raw) || !U32(packed) || packed > Remaining()) {
    // Rewinds over the flag and any size already read, so a failed call consumes nothing.
    pos_ = start;
    return false;
  }
  const uint8_t* bytes = data_ + pos_;
  if (packed == raw) {
    out.assign(bytes, bytes + raw);
  } else if (!InflateRaw(bytes, packed, raw, out)) {
    pos_ = start;
    return false;
  }
  pos_ += packed;
  present = true;
  return true;
}
