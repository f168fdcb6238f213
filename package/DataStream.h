#pragma once
// CDataStream: the byte source under packages, settings files and tank meshes, and the writer of settings
// files. A stream reads from one of three kinds of source, or writes a file:
//   kind 1, memory:   a borrowed block (pointer and size); the block must outlive the stream;
//   kind 2, file:     a file opened read-only in binary mode;
//   kind 3, resource: an RCDATA resource of the program's own module, found by name, used in place.
// Write mode creates the file under a temporary name beside the target and renames it into place on a
// successful Close, so a failed or abandoned write never leaves a half-written file.
//
// Two block forms (all integers little-endian):
//   stored block: u32 length n, then n bytes; n = 0 means "no block".
//   packed block: u8 flag (0 = no block; writers put 'P'), u32 raw size r, u32 packed size p, p bytes;
//                 p = r means the bytes are the data itself, otherwise raw DEFLATE inflating to exactly r.
#include "package/DataBlock.h"

#include <cstdint>
#include <cstdio>
#include <string>

enum SourceKind : int {
    kSourceMemory = 1,
    kSourceFile = 2,
    kSourceResource = 3,
};

enum class SeekOrigin { Begin, Current, End };

constexpr uint8_t kPackedBlockFlag = 0x50; // 'P'

class CDataStream {
public:
    CDataStream() = default;
    ~CDataStream(); // an unfinished write is discarded
    CDataStream(const CDataStream&) = delete;
    CDataStream& operator=(const CDataStream&) = delete;

    // Opens a source for reading. `name` is the file path (kind 2) or the resource name (kind 3); for
    // kind 1 it is ignored and `memory`/`memorySize` give the borrowed block. Closes what was open.
    bool Open(const std::string& name, int kind, const void* memory = nullptr, size_t memorySize = 0);
    // Starts writing `path` (created or truncated when Close succeeds).
    bool OpenForWriting(const std::string& path);
    // Read mode: ends reading. Write mode: flushes and renames the file into place; false (and no file
    // change) when any write failed or the rename failed.
    bool Close();

    bool IsOpen() const { return m_mode != Mode::Closed; }
    bool IsWriting() const { return m_mode == Mode::Write; }

    // Copies up to `length` bytes. Memory and resource sources: a read past the end copies nothing and
    // returns -1. Files return the bytes actually read (fewer at the end), -1 on error.
    int64_t Read(void* buffer, size_t length);
    // New position, or -1. Memory seeks are not bounded (a later read fails instead).
    int64_t Seek(int64_t offset, SeekOrigin origin);
    int64_t Tell() const;
    int64_t Size() const; // -1 when closed

    // Block readers: an empty CDataBlock means "no block" (missing, cut short or not decoding).
    CDataBlock ReadStoredBlock();
    CDataBlock ReadPackedBlock();
    // The whole source from position 0.
    CDataBlock ReadAll();

    // Write mode only. Each returns false when nothing (or not everything) could be written.
    bool Write(const void* bytes, size_t length);
    // Writes nothing and fails for an empty or missing buffer.
    bool WriteStoredBlock(const void* bytes, size_t length);
    // Reads the whole named file and writes it as one stored block; writes nothing if it cannot be read
    // (or is empty).
    bool AppendFileAsStoredBlock(const std::string& path);

private:
    enum class Mode { Closed, Memory, File, Write };

    bool ReadExact(void* buffer, size_t length);
    bool ReadU32(uint32_t* value);
    int64_t Remaining() const;
    void Discard();

    Mode m_mode = Mode::Closed;
    const uint8_t* m_memory = nullptr;
    int64_t m_memorySize = 0;
    int64_t m_position = 0;
    std::FILE* m_file = nullptr;
    std::string m_targetPath;    // write mode: the final name
    std::string m_temporaryPath; // write mode: the file being written
    bool m_writeFailed = false;
};
