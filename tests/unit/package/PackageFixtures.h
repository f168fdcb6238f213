#pragma once
// Byte builders for hand-made blocks and packages, and a scratch folder for file tests.
#include "content/vmf/VmfWriter.h"
#include "package/Path.h"
#include "platform/FileSystem.h"
#include "tests/unit/UniqueTempName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline void AppendU32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutU32(Bytes& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetU32(const Bytes& in, size_t at)
{
    return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
           static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// u32 length, bytes. (Sized up front: GCC 12 at -O3 warns falsely on push_back followed by insert.)
inline Bytes StoredBlock(const Bytes& data)
{
    Bytes out(4 + data.size());
    PutU32(out, 0, static_cast<uint32_t>(data.size()));
    if (!data.empty())
        std::memcpy(out.data() + 4, data.data(), data.size());
    return out;
}

// flag, u32 raw size, u32 packed size, body: exactly the fields given.
inline Bytes PackedBlockRaw(uint8_t flag, uint32_t rawSize, const Bytes& body)
{
    Bytes out(9 + body.size());
    out[0] = flag;
    PutU32(out, 1, rawSize);
    PutU32(out, 5, static_cast<uint32_t>(body.size()));
    if (!body.empty())
        std::memcpy(out.data() + 9, body.data(), body.size());
    return out;
}

// A packed block whose body is raw DEFLATE of `data`.
inline Bytes DeflatedBlock(const Bytes& data, uint8_t flag = 0x50)
{
    return PackedBlockRaw(flag, static_cast<uint32_t>(data.size()), DeflateRaw(data.data(), data.size()));
}

// One 40-byte directory entry.
inline Bytes Entry(const std::string& name, uint8_t flag, uint32_t size, uint32_t offset, uint64_t fileTime)
{
    Bytes entry(40, 0);
    std::memcpy(entry.data(), name.data(), name.size() < 23 ? name.size() : 23);
    entry[23] = flag;
    PutU32(entry, 24, size);
    PutU32(entry, 28, offset);
    PutU32(entry, 32, static_cast<uint32_t>(fileTime));
    PutU32(entry, 36, static_cast<uint32_t>(fileTime >> 32));
    return entry;
}

inline Bytes HeaderEntry(const std::string& name, uint32_t count)
{
    return Entry(name, 0, count, 0, 0);
}

// Bytes that DEFLATE cannot shrink (a fixed LCG), so a packed member is written verbatim.
inline Bytes NoiseBytes(size_t size, uint32_t seed = 12345)
{
    Bytes out(size);
    for (uint8_t& b : out) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

// A fresh folder under the test temporary folder, removed with its files afterwards.
class CScratchFolder {
public:
    explicit CScratchFolder(const std::string& tag)
    {
        m_path = UniqueTempName("lr_pkg_" + tag + "_");
        Wipe();
        EXPECT_TRUE(MakeFolder(m_path));
    }
    ~CScratchFolder() { Wipe(); }

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return JoinPath(m_path, name); }
    void Put(const std::string& name, const Bytes& bytes) const
    {
        ASSERT_TRUE(WriteFileAtomically(File(name), bytes.data(), bytes.size()));
    }

private:
    void Wipe() const { WipeFolder(m_path); }
    static void WipeFolder(const std::string& folder)
    {
        std::vector<std::string> names;
        ForEachFileMatch(JoinPath(folder, "*"), [&](const std::string& name, bool) { names.push_back(name); });
        for (const std::string& name : names) {
            if (name == "." || name == "..")
                continue;
            const std::string path = JoinPath(folder, name);
            if (FolderExists(path))
                WipeFolder(path);
            else
                RemoveFile(path);
        }
        RemoveFolder(folder);
    }
    std::string m_path;
};

// Whole file contents, or an empty vector with `ok` false.
inline Bytes ReadWholeFile(const std::string& path, bool* ok = nullptr)
{
    Bytes out;
    std::FILE* file = OpenHostFile(path, "rb");
    if (ok)
        *ok = file != nullptr;
    if (!file)
        return out;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + got);
    std::fclose(file);
    return out;
}
