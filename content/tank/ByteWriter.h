#pragma once
// Little-endian byte output shared by the tank file writers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace content {

class CByteWriter {
public:
    void U8(uint32_t v) { m_bytes.push_back(uint8_t(v)); }
    void U16(uint32_t v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Raw(const uint8_t* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            m_bytes.push_back(p[i]);
    }
    void Zeros(size_t n) { m_bytes.resize(m_bytes.size() + n, 0); }
    // The packed block form: flag "P", raw size, packed size, then raw DEFLATE, or the bytes as they
    // are (packed size = raw size) when compression does not make them smaller.
    void PackedBlock(const std::vector<uint8_t>& raw);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace content
