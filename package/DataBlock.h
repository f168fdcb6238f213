#pragma once
// CDataBlock: the unit every stream and package read returns. It owns its bytes; the allocation holds one
// extra zero byte after the data, so a text member can be parsed as a zero-terminated string in place.
// Move-only: exactly one owner frees the buffer. An empty (default) block stands for "no block".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

class CDataBlock {
public:
    CDataBlock() = default;
    CDataBlock(CDataBlock&& other) noexcept : m_bytes(std::move(other.m_bytes)), m_size(other.m_size)
    {
        other.m_size = 0;
    }
    CDataBlock& operator=(CDataBlock&& other) noexcept
    {
        if (this != &other) {
            m_bytes = std::move(other.m_bytes);
            m_size = other.m_size;
            other.m_size = 0;
        }
        return *this;
    }
    CDataBlock(const CDataBlock&) = delete;
    CDataBlock& operator=(const CDataBlock&) = delete;

    // A zero-filled block of `size` data bytes (plus the trailing zero byte); "no block" when the memory
    // cannot be had (sizes come from input, so running out is a result, not an exception).
    static CDataBlock Allocate(size_t size)
    {
        CDataBlock block;
        if (size == SIZE_MAX)
            return block;
        block.m_bytes.reset(new (std::nothrow) uint8_t[size + 1]());
        block.m_size = block.m_bytes ? size : 0;
        return block;
    }
    // A block holding a copy of `size` bytes (`bytes` may be null when size is 0).
    static CDataBlock Copy(const void* bytes, size_t size)
    {
        CDataBlock block = Allocate(size);
        if (size && block)
            std::memcpy(block.m_bytes.get(), bytes, size);
        return block;
    }

    // True when the block holds a buffer (possibly of size 0); false for "no block".
    bool IsValid() const { return m_bytes != nullptr; }
    explicit operator bool() const { return IsValid(); }

    uint8_t* Data() { return m_bytes.get(); }
    const uint8_t* Data() const { return m_bytes.get(); }
    // The data as a zero-terminated string (the trailing zero byte ends it); null for "no block".
    const char* Text() const { return reinterpret_cast<const char*>(m_bytes.get()); }
    size_t Size() const { return m_size; }

    // Frees the buffer; the block becomes "no block".
    void Reset()
    {
        m_bytes.reset();
        m_size = 0;
    }
    // Hands the buffer (Size() + 1 bytes, allocated with new[]) to the caller, who frees it with
    // delete[]; the block becomes "no block".
    uint8_t* DetachBuffer()
    {
        m_size = 0;
        return m_bytes.release();
    }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_size = 0;
};
