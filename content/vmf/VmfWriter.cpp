/*
 * Builds a VMF package in memory and writes it in one go. Add checks and collects members; Build
 * lays out their blocks and fills a directory of 40-byte records, a header followed by one for
 * each member; Write names the package after its file and saves the result. The file starts with
 * the directory as a packed block, and the member blocks follow in the order they were added.
 * Failures leave their text in m_error, which the const methods set as well.
 */
#include "content/vmf/VmfWriter.h"

#include "package/Path.h"
#include "platform/FileSystem.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr size_t kEntrySize = 40;
constexpr uint8_t kPackedFlag = 0x50; // 'P'

// Lowest byte first, whatever the machine's own byte order: 256 becomes 00 01 00 00.
void PutU32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    PutU32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Appends a packed block: compressed when that is smaller, else the bytes verbatim (packed size = raw size).
void AppendPackedBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> packed = DeflateRaw(raw.data(), raw.size());
    // Must be strictly smaller, because equal sizes in the block header mean verbatim bytes. An
    // empty result means that compression failed, and the raw bytes are used then too.
    const bool compressed = !packed.empty() && packed.size() < raw.size();
    const std::vector<uint8_t>& body = compressed ? packed : raw;
    out.push_back(kPackedFlag);
    AppendU32(out, static_cast<uint32_t>(raw.size()));
    AppendU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// Has no flag byte, just a 4-byte size and the bytes, so 10 bytes take 14. Byte 23 of the
// directory entry tells the two block forms apart.
void AppendStoredBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& raw)
{
    AppendU32(out, static_cast<uint32_t>(raw.size()));
    out.insert(out.end(), raw.begin(), raw.end());
}

// Callers must have checked the length, since nothing here stops a long name from running into
// byte 23. The entry must be zeroed beforehand, which also ends the name.
void PutName(uint8_t* entry, const std::string& name)
{
    std::memcpy(entry, name.data(), name.size()); // the rest of bytes 0-22 stay zero
}

} // namespace

std::vector<uint8_t> DeflateRaw(const uint8_t* bytes, size_t size)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits make zlib write a bare deflate stream without its header and checksum.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound covers the worst case, so a single deflate call with Z_FINISH can complete; any
    // result other than Z_STREAM_END is treated as failure.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(size)) + 16);
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.resize(produced);
    return out;
}

bool CVmfWriter::Add(const std::string& name, std::vector<uint8_t> bytes, bool packed, uint64_t fileTime)
{
    if (name.empty() || name.size() > kVmfMaxNameLength) {
        m_error = "member name \"" + name + "\" must have 1 to 22 characters";
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        m_error = "member name contains a zero byte";
        return false;
    }
    // Sizes are kept in 32-bit fields, so a larger member could not be recorded.
    if (bytes.size() >= 0xFFFFFFFFull) {
        m_error = "member \"" + name + "\" is too large";
        return false;
    }
    m_members.push_back(Member{name, std::move(bytes), packed, fileTime});
    return true;
}

std::vector<uint8_t> CVmfWriter::Build(const std::string& headerName) const
{
    if (headerName.empty() || headerName.size() > kVmfMaxNameLength || headerName.find('\0') != std::string::npos) {
        m_error = "package name \"" + headerName + "\" must have 1 to 22 characters";
        return {};
    }
    // Member blocks first, so the directory can record each block's offset in the data area.
    std::vector<uint8_t> data;
    std::vector<uint8_t> directory((m_members.size() + 1) * kEntrySize, 0);
    PutName(directory.data(), headerName);
    PutU32(directory.data() + 24, static_cast<uint32_t>(m_members.size()));
    for (size_t i = 0; i < m_members.size(); ++i) {
        const Member& member = m_members[i];
        // The data size at this point becomes the member's offset, which has to fit in 32 bits.
        if (data.size() > 0xFFFFFFFFull) {
            m_error = "package data area exceeds 4 GiB";
            return {};
        }
        // Record 0 is the header, so the first member's record starts at byte 40.
        uint8_t* entry = directory.data() + (i + 1) * kEntrySize;
        PutName(entry, member.name);
        entry[23] = member.packed ? 1 : 0;
        // The unpacked size, even for a packed member.
        PutU32(entry + 24, static_cast<uint32_t>(member.bytes.size()));
        // Counted from the start of the data area, not of the file, because the packed directory's
        // length is not known yet. After a first member stored with 10 bytes, the second has
        // offset 14.
        PutU32(entry + 28, static_cast<uint32_t>(data.size()));
        PutU32(entry + 32, static_cast<uint32_t>(member.fileTime));
        PutU32(entry + 36, static_cast<uint32_t>(member.fileTime >> 32));
        if (member.packed)
            AppendPackedBlock(data, member.bytes);
        else
            AppendStoredBlock(data, member.bytes);
    }
    std::vector<uint8_t> file;
    // 9 is the packed block's header: a flag and two sizes. The directory's body is at most its
    // raw size, so this is enough.
    file.reserve(data.size() + directory.size() + 9);
    AppendPackedBlock(file, directory);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

bool CVmfWriter::Write(const std::string& path) const
{
    const std::vector<uint8_t> bytes = Build(BaseName(path));
    // A successful build holds at least the directory block, so empty means failure, and Build has
    // already set the message.
    if (bytes.empty())
        return false;
    if (!WriteFileAtomically(path, bytes.data(), bytes.size())) {
        m_error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}
