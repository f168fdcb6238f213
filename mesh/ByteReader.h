#pragma once
// A bounded little-endian reader over a byte range, with the packed block form of the package format
// (u8 flag, u32 raw size, u32 packed size, then the bytes: verbatim when the sizes agree, else raw
// DEFLATE that must inflate to exactly the raw size). Every read fails, consuming nothing, when it would
// pass the end. Used by the tank mesh reader until the package stream offers a memory source.
#include <cstddef>
#include <cstdint>
#include <vector>

class CByteReader
{
public:
  CByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ == size_; }

  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool F32(float& v);
  bool Bytes(void* out, size_t n);
  bool Skip(size_t n);
  // True when n items of `itemBytes` each still fit in the rest of the data.
  bool Fits(uint64_t n, uint64_t itemBytes) const { return itemBytes == 0 || n <= Remaining() / itemBytes; }

  // A packed block into `out`. A flag of 0 means no block: true with `present` false and out empty.
  bool PackedBlock(std::vector<uint8_t>& out, bool& present);

private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Inflates raw DEFLATE (no zlib or gzip wrapper) into exactly `rawSize` bytes; false otherwise.
bool InflateRaw(const uint8_t* packed, size_t packedSize, size_t rawSize, std::vector<uint8_t>& out);
