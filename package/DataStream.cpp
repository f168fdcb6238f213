/*
 * Reads bytes from memory, a file or a module resource through one position-based interface, and
 * writes a file so that it gets its final name only when complete. Opening sets the mode, which
 * decides what later calls do: Read and Seek refuse in write mode, Write refuses in the read
 * modes. Resources run in memory mode, so only files need a handle. The block readers check a
 * stored length against the bytes left before they allocate memory for it. A pending write must
 * end in Close; the destructor discards it instead.
 */
#include "package/DataStream.h"

#include "platform/FileSystem.h"

#include <zlib.h>

#include <cstring>

namespace {

// DEFLATE cannot expand data by more than about 1032:1 (a 258-byte match coded in two bits), so a raw
// size beyond this bound can never be reached: refuse it before allocating.
constexpr uint64_t kMaxInflateRatio = 1032;
// The allowance keeps small blocks from being judged by the ratio alone. Ten packed bytes may
// claim up to 10 * 1032 + 1024 = 11344 raw bytes; 11345 is refused.
constexpr uint64_t kInflateSlack = 1024;

// Offsets are 64-bit on Windows too, where plain fseek takes a 32-bit long and could not reach
// past 2 GB.
bool SeekFile(std::FILE* file, int64_t offset, int origin)
{
#ifdef _WIN32
    return _fseeki64(file, offset, origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

int64_t TellFile(std::FILE* file)
{
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<int64_t>(ftello(file));
#endif
}

uint32_t LoadU32(const uint8_t* bytes)
{
    // Built byte by byte, so the result depends neither on the host's byte order nor on alignment:
    // 2C 01 00 00 gives 300. The casts come before the shifts because a byte of 0x80 or more,
    // shifted by 24, would not fit a signed int.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Inflates exactly `rawSize` bytes of raw DEFLATE (no zlib or gzip wrapper) into `out`.
bool InflateExact(const uint8_t* packed, uint32_t packedSize, uint8_t* out, uint32_t rawSize)
{
    z_stream stream;
    // The zeroed allocator fields make zlib use its default allocation, and inflateInit2 needs
    // them set beforehand.
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits select raw DEFLATE, here with the full 32 KB window.
    if (inflateInit2(&stream, -15) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = packedSize;
    stream.next_out = out;
    stream.avail_out = rawSize;
    const int result = inflate(&stream, Z_FINISH);
    // Data that would exceed rawSize runs out of room before Z_STREAM_END, and data that ends
    // early leaves total_out too small, so both fail.
    const bool ok = result == Z_STREAM_END && stream.total_out == rawSize;
    inflateEnd(&stream);
    return ok;
}

} // namespace

CDataStream::~CDataStream()
{
    if (m_mode == Mode::Write)
        Discard();
    else
        Close();
}

bool CDataStream::Open(const std::string& name, int kind, const void* memory, size_t memorySize)
{
    // A write still pending is committed here, not discarded, and its result is dropped.
    Close();
    switch (kind) {
    case kSourceMemory:
        // A null block is accepted when its size is 0; it then reads as an empty source.
        if (!memory && memorySize > 0)
            return false;
        m_memory = static_cast<const uint8_t*>(memory);
        m_memorySize = static_cast<int64_t>(memorySize);
        m_position = 0;
        m_mode = Mode::Memory;
        return true;
    case kSourceFile:
        // Only regular files: a folder opens on some systems and reports a meaningless size.
        if (!FileExists(name))
            return false;
        m_file = OpenHostFile(name, "rb");
        if (!m_file)
            return false;
        // The size is found by going to the end and back. Remaining and seeks from the end rely on
        // it.
        if (!SeekFile(m_file, 0, SEEK_END) || (m_memorySize = TellFile(m_file)) < 0 || !SeekFile(m_file, 0, SEEK_SET)) {
            std::fclose(m_file);
            m_file = nullptr;
            return false;
        }
        m_position = 0;
        m_mode = Mode::File;
        return true;
    case kSourceResource: {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!FindModuleResource(name, &data, &size) || !data || size == 0)
            return false;
        m_memory = data;
        m_memorySize = static_cast<int64_t>(size);
        m_position = 0;
        m_mode = Mode::Memory;
        return true;
    }
    default:
        return false;
    }
}

bool CDataStream::OpenForWriting(const std::string& path)
{
    Close();
    if (path.empty())
        return false;
    m_temporaryPath = TemporaryNameFor(path);
    m_file = OpenHostFile(m_temporaryPath, "wb");
    if (!m_file) {
        m_temporaryPath.clear();
        return false;
    }
    m_targetPath = path;
    m_writeFailed = false;
    m_position = 0;
    m_mode = Mode::Write;
    return true;
}

// Also the last step of a write-mode Close, so it tolerates work already done: a null handle is
// not closed again, and an empty temporary path removes nothing.
void CDataStream::Discard()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    if (!m_temporaryPath.empty())
        RemoveFile(m_temporaryPath);
    m_temporaryPath.clear();
    m_targetPath.clear();
    m_mode = Mode::Closed;
}

bool CDataStream::Close()
{
    bool ok = true;
    if (m_mode == Mode::Write) {
        ok = !m_writeFailed;
        // The calls stand left of && so that they run even after an earlier failure; otherwise the
        // handle would stay open.
        ok = std::fflush(m_file) == 0 && ok;
        ok = std::fclose(m_file) == 0 && ok;
        m_file = nullptr;
        if (ok)
            ok = RenameReplacing(m_temporaryPath, m_targetPath);
        // Once renamed, the temporary name must be forgotten, or Discard would try to remove it.
        // After a failure it is kept, so that Discard deletes the partial file.
        if (ok)
            m_temporaryPath.clear();
        Discard();
        return ok;
    }
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_memory = nullptr;
    m_memorySize = 0;
    m_position = 0;
    m_mode = Mode::Closed;
    return ok;
}

int64_t CDataStream::Read(void* buffer, size_t length)
{
    switch (m_mode) {
    case Mode::Memory:
        // Seek may have left the position outside the block, so it is tested before the
        // subtraction. With 10 bytes and position 8, a read of 3 exceeds the 2 left, returns -1
        // and leaves the position at 8.
        if (m_position < 0 || m_position > m_memorySize ||
            static_cast<uint64_t>(length) > static_cast<uint64_t>(m_memorySize - m_position))
            return -1;
        if (length)
            std::memcpy(buffer, m_memory + m_position, length);
        m_position += static_cast<int64_t>(length);
        return static_cast<int64_t>(length);
    case Mode::File: {
        if (length == 0)
            return 0;
        const size_t got = std::fread(buffer, 1, length, m_file);
        // Reaching the end gives 0, not -1. Clearing the error flag keeps an old error from
        // turning a later end of file into a failure.
        if (got == 0 && std::ferror(m_file)) {
            std::clearerr(m_file);
            return -1;
        }
        m_position += static_cast<int64_t>(got);
        return static_cast<int64_t>(got);
    }
    default:
        return -1;
    }
}

int64_t CDataStream::Seek(int64_t offset, SeekOrigin origin)
{
    if (m_mode != Mode::Memory && m_mode != Mode::File)
        return -1;
    int64_t base = 0;
    if (origin == SeekOrigin::Current)
        base = m_position;
    else if (origin == SeekOrigin::End)
        base = m_memorySize;
    // Saturate rather than overflow on absurd offsets from corrupt input.
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? INT64_MIN : INT64_MAX;
    // A refused file seek leaves m_position unchanged. Memory mode accepts even a negative target,
    // which Read and Remaining then catch.
    if (m_mode == Mode::File) {
        if (target < 0 || !SeekFile(m_file, target, SEEK_SET))
            return -1;
    }
    m_position = target;
    return m_position;
}

int64_t CDataStream::Tell() const
{
    return m_mode == Mode::Closed ? -1 : m_position;
}

int64_t CDataStream::Size() const
{
    return (m_mode == Mode::Memory || m_mode == Mode::File) ? m_memorySize : -1;
}

int64_t CDataStream::Remaining() const
{
    if (m_position < 0 || m_position > m_memorySize)
        return 0;
    return m_memorySize - m_position;
}

bool CDataStream::ReadExact(void* buffer, size_t length)
{
    // A file can deliver part of the bytes before this fails, and the position has then moved.
    return Read(buffer, length) == static_cast<int64_t>(length);
}

bool CDataStream::ReadU32(uint32_t* value)
{
    uint8_t bytes[4];
    if (!ReadExact(bytes, sizeof bytes))
        return false;
    *value = LoadU32(bytes);
    return true;
}

CDataBlock CDataStream::ReadStoredBlock()
{
    uint32_t length = 0;
    if (!ReadU32(&length) || length == 0)
        return CDataBlock();
    // Bytes past the end of the source can never be read: refuse before allocating.
    if (static_cast<int64_t>(length) > Remaining())
        return CDataBlock();
    CDataBlock block = CDataBlock::Allocate(length);
    if (!block || !ReadExact(block.Data(), length))
        return CDataBlock();
    return block;
}

CDataBlock CDataStream::ReadPackedBlock()
{
    uint8_t header[9];
    // The flag is read alone because an absent block is just this one byte; asking for all nine
    // would consume what follows or fail at the end of the source.
    if (!ReadExact(header, 1) || header[0] == 0)
        return CDataBlock();
    if (!ReadExact(header + 1, 8))
        return CDataBlock();
    const uint32_t rawSize = LoadU32(header + 1);
    const uint32_t packedSize = LoadU32(header + 5);
    if (rawSize == 0 || static_cast<int64_t>(packedSize) > Remaining())
        return CDataBlock();
    if (packedSize == rawSize) {
        CDataBlock block = CDataBlock::Allocate(rawSize);
        if (!block || !ReadExact(block.Data(), rawSize))
            return CDataBlock();
        return block;
    }
    // The product is formed in 64 bits because a 32-bit one could wrap. Skipping the packed bytes
    // leaves the stream just behind the refused block.
    if (static_cast<uint64_t>(rawSize) > static_cast<uint64_t>(packedSize) * kMaxInflateRatio + kInflateSlack) {
        Seek(packedSize, SeekOrigin::Current);
        return CDataBlock();
    }
    CDataBlock packed = CDataBlock::Allocate(packedSize); // scratch, freed on return
    if (!packed || !ReadExact(packed.Data(), packedSize))
        return CDataBlock();
    CDataBlock block = CDataBlock::Allocate(rawSize);
    if (!block || !InflateExact(packed.Data(), packedSize, block.Data(), rawSize))
        return CDataBlock();
    block.Data()[rawSize] = 0; // inflate never touches it, but the promise is explicit
    return block;
}

CDataBlock CDataStream::ReadAll()
{
    if (m_mode != Mode::Memory && m_mode != Mode::File)
        return CDataBlock();
    if (Seek(0, SeekOrigin::Begin) != 0)
        return CDataBlock();
    // An empty source yields a valid block of size 0, which differs from "no block".
    const int64_t length = Size() - Tell();
    if (length < 0)
        return CDataBlock();
    CDataBlock block = CDataBlock::Allocate(static_cast<size_t>(length));
    if (!block || (length > 0 && !ReadExact(block.Data(), static_cast<size_t>(length))))
        return CDataBlock();
    return block;
}

bool CDataStream::Write(const void* bytes, size_t length)
{
    if (m_mode != Mode::Write || (!bytes && length > 0))
        return false;
    if (length == 0)
        return true;
    // The failure is remembered, so Close drops the file even if the caller ignores this result.
    if (std::fwrite(bytes, 1, length, m_file) != length) {
        m_writeFailed = true;
        return false;
    }
    m_position += static_cast<int64_t>(length);
    return true;
}

bool CDataStream::WriteStoredBlock(const void* bytes, size_t length)
{
    if (m_mode != Mode::Write || !bytes || length == 0 || length > 0xFFFFFFFFu)
        return false;
    const uint32_t n = static_cast<uint32_t>(length);
    // Lowest byte first, matching LoadU32: a length of 258 is written as 02 01 00 00.
    const uint8_t header[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 24)};
    return Write(header, sizeof header) && Write(bytes, length);
}

bool CDataStream::AppendFileAsStoredBlock(const std::string& path)
{
    if (m_mode != Mode::Write)
        return false;
    CDataStream source;
    if (!source.Open(path, kSourceFile))
        return false;
    const CDataBlock whole = source.ReadAll();
    if (!whole || whole.Size() == 0)
        return false;
    return WriteStoredBlock(whole.Data(), whole.Size());
}
