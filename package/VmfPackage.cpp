/*
 * Opens a package, checks its directory and hands out its members one at a time. The directory is
 * a packed block at the start of the stream; its entry 0 is the header and entries 1 to m_count
 * are the members. Member offsets count from m_dataBase, the position just behind that block. Read
 * and ReadIndex keep the loaded member in m_current, so the pointer they return holds only until
 * the next read, Release, Detach or Open; Detach moves the block out for a caller who needs it
 * longer.
 */
#include "package/VmfPackage.h"

#include "package/Path.h"
#include "package/TextCompare.h"

#include <cstring>

namespace {

constexpr size_t kNameBytes = 23; // bytes 0-22: the name, zero-terminated unless all 23 are used

uint32_t LoadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string NameAt(const uint8_t* entry)
{
    const void* zero = std::memchr(entry, 0, kNameBytes);
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - entry) : kNameBytes;
    return std::string(reinterpret_cast<const char*>(entry), length);
}

} // namespace

CVmfPackage::~CVmfPackage()
{
    Release();
    Close();
}

bool CVmfPackage::Open(const std::string& name, int kind, const void* memory, size_t memorySize)
{
    Release();
    Close();
    // The name is needed for memory sources too, because it is compared with the header's name
    // below.
    if (name.empty())
        return false;
    const std::string path = ReplaceExtension(name, "vmf");
    if (!m_stream.Open(path, kind, memory, memorySize))
        return false;
    CDataBlock directory = m_stream.ReadPackedBlock();
    // The size is tested first because the count is read from inside the header entry.
    if (!directory || directory.Size() < kVmfEntrySize) {
        m_stream.Close();
        return false;
    }
    const uint32_t count = LoadU32(directory.Data() + 24);
    // The directory must hold exactly the header plus `count` entries: a larger count would read past
    // the inflated bytes, a smaller one would leave entries nobody can find.
    if (static_cast<uint64_t>(count) + 1 != directory.Size() / kVmfEntrySize || directory.Size() % kVmfEntrySize) {
        m_stream.Close();
        return false;
    }
    if (!EqualNoCase(NameAt(directory.Data()), BaseName(path))) {
        m_stream.Close();
        return false;
    }
    m_directory.assign(directory.Data(), directory.Data() + directory.Size());
    m_count = count;
    // Valid only here, while the stream still stands right behind the directory block.
    m_dataBase = m_stream.Tell();
    return true;
}

void CVmfPackage::Close()
{
    m_directory.clear();
    m_directory.shrink_to_fit();
    m_count = 0;
    m_stream.Close();
}

std::string CVmfPackage::EntryName(int index) const
{
    return NameAt(m_directory.data() + static_cast<size_t>(index) * kVmfEntrySize);
}

int CVmfPackage::Find(const std::string& member) const
{
    // 0 can mean "not found" because entry 0 is the header, and ReadIndex refuses it.
    if (member.empty() || m_directory.empty())
        return 0;
    for (uint32_t i = 1; i <= m_count; ++i) {
        const uint8_t* entry = m_directory.data() + static_cast<size_t>(i) * kVmfEntrySize;
        if (entry[0] != static_cast<uint8_t>(member[0]))
            continue;
        if (EqualNoCase(NameAt(entry), member))
            return static_cast<int>(i);
    }
    return 0;
}

const CDataBlock* CVmfPackage::Read(const std::string& member)
{
    return ReadIndex(Find(member));
}

const CDataBlock* CVmfPackage::ReadIndex(int index)
{
    // The previous member is dropped before the index is checked, so a failed call also ends its
    // life.
    Release();
    if (index < 1 || static_cast<uint32_t>(index) > m_count)
        return nullptr;
    m_currentIndex = index;
    const uint8_t* entry = m_directory.data() + static_cast<size_t>(index) * kVmfEntrySize;
    // With a data base of 500 and an offset of 120 the member's block starts at 620.
    const int64_t position = m_dataBase + static_cast<int64_t>(LoadU32(entry + 28));
    if (m_stream.Seek(position, SeekOrigin::Begin) != position) {
        m_currentIndex = 0;
        return nullptr;
    }
    // Byte 23, just behind the name field, chooses the block form.
    m_current = entry[23] != 0 ? m_stream.ReadPackedBlock() : m_stream.ReadStoredBlock();
    if (!m_current || m_current.Size() == 0) {
        m_current.Reset();
        m_currentIndex = 0;
        return nullptr;
    }
    return &m_current;
}

void CVmfPackage::Release()
{
    m_current.Reset();
    m_currentIndex = 0;
}

CDataBlock CVmfPackage::Detach()
{
    m_currentIndex = 0;
    // The move leaves m_current as "no block", so a later Release does not free the caller's data.
    return std::move(m_current);
}

std::string CVmfPackage::HeaderName() const
{
    return m_directory.empty() ? std::string() : NameAt(m_directory.data());
}

bool CVmfPackage::GetEntry(int index, VmfEntry* entry) const
{
    if (index < 1 || static_cast<uint32_t>(index) > m_count)
        return false;
    const uint8_t* bytes = m_directory.data() + static_cast<size_t>(index) * kVmfEntrySize;
    entry->name = NameAt(bytes);
    entry->packed = bytes[23] != 0;
    entry->size = LoadU32(bytes + 24);
    entry->offset = LoadU32(bytes + 28);
    // The 64-bit value is stored as two halves, the low one first.
    entry->fileTime = static_cast<uint64_t>(LoadU32(bytes + 32)) | static_cast<uint64_t>(LoadU32(bytes + 36)) << 32;
    return true;
}

bool CVmfPackage::GetBlockSizes(int index, uint32_t* storedSize, uint32_t* rawSize)
{
    VmfEntry entry;
    if (!GetEntry(index, &entry))
        return false;
    // This moves the shared stream but leaves m_current alone. ReadIndex seeks to an absolute
    // position, so it does not depend on where this call stops.
    const int64_t position = m_dataBase + static_cast<int64_t>(entry.offset);
    if (m_stream.Seek(position, SeekOrigin::Begin) != position)
        return false;
    uint8_t header[9];
    if (entry.packed) {
        if (m_stream.Read(header, 9) != 9 || header[0] == 0)
            return false;
        *rawSize = LoadU32(header + 1);
        *storedSize = LoadU32(header + 5);
        return true;
    }
    // A stored block has just its length in front, so both sizes are the same. A length of 0 is
    // written to both outputs but reported as false.
    if (m_stream.Read(header, 4) != 4)
        return false;
    *storedSize = *rawSize = LoadU32(header);
    return *storedSize != 0;
}
