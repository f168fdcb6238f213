#pragma once
// CVmfWriter builds VMF package files: a packed directory block (flag 'P') of 40-byte entries (entry 0 the
// header with the package name and member count), then one block per member in directory order, each
// stored (u32 length + bytes) or packed (flag, raw size, packed size, raw DEFLATE at zlib level 9; when
// compression does not make a member smaller it is written verbatim with packed size = raw size).
// Output depends only on the members added, so generated content is byte-identical on every build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Longest package or member name an entry holds (23 bytes with its terminating zero).
constexpr size_t kVmfMaxNameLength = 22;

// 2026-12-01 00:00 UTC as a FILETIME (100-ns ticks since 1601-01-01 UTC): the time of every member of a
// generated package.
constexpr uint64_t kContentFileTime = 134405568000000000ULL;

class CVmfWriter {
public:
    // Adds a member. Refused (false, nothing added, LastError() says why) when the name is empty or longer
    // than 22 characters, or the member is 4 GiB or larger. An empty member is written as a length-0
    // stored block, which readers treat as missing.
    bool Add(const std::string& name, std::vector<uint8_t> bytes, bool packed, uint64_t fileTime);

    // The whole package file. Empty when the header name is empty or longer than 22 characters.
    std::vector<uint8_t> Build(const std::string& headerName) const;
    // Builds with the header name = base name of `path` (file part without extension) and writes the file
    // atomically (temporary name, then renamed into place). False, with LastError(), on failure.
    bool Write(const std::string& path) const;

    size_t Count() const { return m_members.size(); }
    const std::string& LastError() const { return m_error; }

private:
    struct Member {
        std::string name;
        std::vector<uint8_t> bytes;
        bool packed;
        uint64_t fileTime;
    };
    std::vector<Member> m_members;
    mutable std::string m_error;
};

// Raw DEFLATE (no zlib or gzip wrapper) at level 9; empty on failure.
std::vector<uint8_t> DeflateRaw(const uint8_t* bytes, size_t size);
