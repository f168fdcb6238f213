#pragma once
// CVmfPackage reads VMF packages: a packed directory block of 40-byte entries (entry 0 the header with the
// package name and the member count N, entries 1..N the members: name, flag 1 = packed block / 0 = stored
// block, size for information, offset from the data area, FILETIME), then the member blocks.
//
// Ownership: the package owns the member it read last (the "current member") until Release frees it or
// Detach hands it to the caller; every Read first frees the previous current member.
#include "package/DataBlock.h"
#include "package/DataStream.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kVmfEntrySize = 40;

// One directory entry as stored (for tools; the reader itself needs only name, flag and offset).
struct VmfEntry {
    std::string name;
    bool packed = false;     // flag byte non-zero
    uint32_t size = 0;       // uncompressed size as recorded (may be 0xFFFFFFFF)
    uint32_t offset = 0;     // block position in the data area
    uint64_t fileTime = 0;   // as recorded (may be filler)
};

class CVmfPackage {
public:
    CVmfPackage() = default;
    ~CVmfPackage(); // releases the current member, then closes
    CVmfPackage(const CVmfPackage&) = delete;
    CVmfPackage& operator=(const CVmfPackage&) = delete;

    // Opens a package. `name` gets the extension ".vmf" (Tank0001 -> Tank0001.vmf) and is the file path
    // (kind 2), the resource name (kind 3) or, for kind 1, only the name checked against the header while
    // the bytes come from `memory` (borrowed; they must outlive the package). The header's name must equal
    // the name's base name ignoring case, and the directory must inflate to exactly (N + 1) * 40 bytes.
    bool Open(const std::string& name, int kind, const void* memory = nullptr, size_t memorySize = 0);
    // Frees the directory and closes the stream; the current member is kept.
    void Close();
    bool IsOpen() const { return m_count > 0 || !m_directory.empty(); }

    // Member index 1..N, or 0. The first character must match byte for byte, the rest ignoring case.
    int Find(const std::string& member) const;
    // Reads a member as the new current member (the previous one is freed first); null when the member is
    // unknown, missing, empty, cut short or does not decode. The pointer is valid until the next Read,
    // Release, Detach or the package's destruction.
    const CDataBlock* Read(const std::string& member);
    // The same for member index 1..N (tools walking the directory).
    const CDataBlock* ReadIndex(int index);
    // Frees the current member.
    void Release();
    // Hands the current member to the caller (an empty block when there is none).
    CDataBlock Detach();
    // Index of the member read last (0 = none).
    int CurrentIndex() const { return m_currentIndex; }

    uint32_t Count() const { return m_count; }
    std::string HeaderName() const;
    // Entry 1..N; false for other indexes.
    bool GetEntry(int index, VmfEntry* entry) const;
    // The member's block header without reading its data: stored size (n, or p for packed blocks) and
    // raw size (n, or r). False when the header cannot be read or marks no block.
    bool GetBlockSizes(int index, uint32_t* storedSize, uint32_t* rawSize);

private:
    std::string EntryName(int index) const;

    CDataStream m_stream;
    std::vector<uint8_t> m_directory; // (N + 1) * 40 bytes while open
    uint32_t m_count = 0;
    int m_currentIndex = 0;
    CDataBlock m_current;
    int64_t m_dataBase = 0;
};
