/*
 * Checks reading of raw bytes and blocks from memory, module resources and files, and writing that
 * replaces a file only on Close. The fixtures build the input byte by byte, so the reader is held
 * to a layout spelled out by the tests and not to its own writer. A stored block is a 4-byte
 * length and its bytes; a packed block is a 9-byte header (flag, raw size r, packed size p) and
 * its body. Reads move one shared position, so blocks must be read in the order they were laid
 * down. File tests work in a scratch folder that is removed afterwards.
 */
#include "package/DataStream.h"

#include "PackageFixtures.h"

#include <gtest/gtest.h>

namespace {

// 51 bytes with much repetition, so that DEFLATE shrinks them. The packed cases need this: a body
// as long as the raw size would be taken verbatim and never inflated.
const Bytes kText = BytesOf("Hello, reef! Hello, reef! Hello, reef! Hello, reef!");

// Drops the last `cut` bytes of its own copy. The cut must not exceed the size, or the unsigned
// subtraction wraps.
Bytes Truncated(Bytes bytes, size_t cut)
{
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// Both sizes in the header stay true to the body, so the block passes every length check and can
// fail only while inflating.
Bytes CorruptDeflate()
{
    Bytes body = DeflateRaw(kText.data(), kText.size());
    body[0] = 0xFF; // block type 3 is reserved: the stream cannot decode
    return PackedBlockRaw(0x50, static_cast<uint32_t>(kText.size()), body);
}

// One row holds a single block or a broken one. `expected` is looked at only when `found` is true.
struct BlockCase {
    const char* what;
    bool packed;  // read as a packed block, else as a stored block
    Bytes source;
    bool found;   // a block comes back
    Bytes expected;
};

} // namespace

TEST(DataStream, BlockForms)
{
    // Shared by the cases that declare a raw size of 52 or 50 for these 51 bytes: the body is
    // sound and only the declared size is off by one.
    const Bytes deflated = DeflateRaw(kText.data(), kText.size());
    const Bytes noise = NoiseBytes(64);
    const BlockCase cases[] = {
        {"stored block", false, StoredBlock(kText), true, kText},
        {"stored block of length 0 is no block", false, StoredBlock({}), false, {}},
        {"stored block cut short", false, Truncated(StoredBlock(kText), 1), false, {}},
        {"stored length field cut short", false, Bytes{5, 0, 0}, false, {}},
        {"stored length far past the end", false, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, false, {}},
        {"packed block inflates", true, DeflatedBlock(kText), true, kText},
        {"packed block with p == r is taken verbatim", true, PackedBlockRaw(0x50, 64, noise), true, noise},
        // Valid DEFLATE of the same length would decode to something else: verbatim means no inflating.
        {"verbatim block that happens to look compressed", true,
         PackedBlockRaw(0x50, static_cast<uint32_t>(deflated.size()), deflated), true, deflated},
        {"flag 0 is no block", true, PackedBlockRaw(0, 64, noise), false, {}},
        {"any non-zero flag is a block", true, DeflatedBlock(kText, 0x01), true, kText},
        {"flag 0xFF is a block", true, DeflatedBlock(kText, 0xFF), true, kText},
        {"inflates to fewer bytes than r", true,
         PackedBlockRaw(0x50, static_cast<uint32_t>(kText.size() + 1), deflated), false, {}},
        {"inflates to more bytes than r", true,
         PackedBlockRaw(0x50, static_cast<uint32_t>(kText.size() - 1), deflated), false, {}},
        {"corrupt DEFLATE stream", true, CorruptDeflate(), false, {}},
        {"packed bytes cut short", true, Truncated(DeflatedBlock(kText), 1), false, {}},
        {"verbatim bytes cut short", true, Truncated(PackedBlockRaw(0x50, 64, noise), 1), false, {}},
        {"packed header cut short", true, Bytes{0x50, 1, 0, 0, 0, 1, 0}, false, {}},
        {"raw size beyond any DEFLATE ratio", true, PackedBlockRaw(0x50, 0xFFFFFFF0u, deflated), false, {}},
        {"raw size 0 is empty", true, PackedBlockRaw(0x50, 0, {}), false, {}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh stream for each case, so a failed read cannot influence the next one.
        CDataStream stream;
        ASSERT_TRUE(stream.Open("", kSourceMemory, c.source.data(), c.source.size()));
        const CDataBlock block = c.packed ? stream.ReadPackedBlock() : stream.ReadStoredBlock();
        ASSERT_EQ(block.IsValid(), c.found);
        // After a failed read neither the block's bytes nor the stream position is checked.
        if (!c.found)
            continue;
        EXPECT_EQ(Bytes(block.Data(), block.Data() + block.Size()), c.expected);
        // The zero lies one past Size() and is not counted in it. It is what lets Text() be read
        // as a C string.
        EXPECT_EQ(block.Data()[block.Size()], 0) << "trailing zero byte";
        // Each source that yields a block holds nothing else, so the position must equal its size.
        // For the noise block that is 9 + 64 = 73.
        EXPECT_EQ(stream.Tell(), static_cast<int64_t>(c.source.size())) << "position after the block";
    }
}

// Each read must stop exactly where the next block starts: "one" takes 4 + 3 = 7 bytes, so the
// packed block begins at 7. The last read finds no length field at the end and returns an invalid
// block.
TEST(DataStream, BlocksFollowEachOther)
{
    const Bytes source = Concat({StoredBlock(BytesOf("one")), DeflatedBlock(kText), StoredBlock(BytesOf("two"))});
    CDataStream stream;
    ASSERT_TRUE(stream.Open("", kSourceMemory, source.data(), source.size()));
    EXPECT_STREQ(stream.ReadStoredBlock().Text(), "one");
    EXPECT_EQ(stream.ReadPackedBlock().Size(), kText.size());
    EXPECT_STREQ(stream.ReadStoredBlock().Text(), "two");
    EXPECT_FALSE(stream.ReadStoredBlock());
}

// A read is all or nothing: with 2 bytes left, asking for 3 returns -1, copies nothing and does
// not move. The steps depend on each other, since each starts at the position the one before left.
TEST(DataStream, MemoryReadsAndSeeks)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    CDataStream stream;
    ASSERT_TRUE(stream.Open("ignored", kSourceMemory, bytes, sizeof bytes));
    EXPECT_EQ(stream.Size(), 6);
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Read(out, 4), 4);
    EXPECT_EQ(out[3], 4);
    // Past the end: nothing is copied and the position stays.
    out[0] = 0xEE;
    EXPECT_EQ(stream.Read(out, 3), -1);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(stream.Tell(), 4);
    EXPECT_EQ(stream.Read(out, 2), 2);
    // Reading nothing at the very end is a success with 0 bytes, not a failure.
    EXPECT_EQ(stream.Read(out, 0), 0);
    // Seeks are not bounded; the following read fails instead.
    EXPECT_EQ(stream.Seek(100, SeekOrigin::Begin), 100);
    EXPECT_EQ(stream.Read(out, 1), -1);
    // 100 - 200 = -100: a position before the start is accepted too, and again only the read
    // fails.
    EXPECT_EQ(stream.Seek(-200, SeekOrigin::Current), -100);
    EXPECT_EQ(stream.Read(out, 1), -1);
    EXPECT_EQ(stream.Seek(-2, SeekOrigin::End), 4);
    EXPECT_EQ(stream.Read(out, 2), 2);
    EXPECT_EQ(out[1], 6);
    // The position is 6 here, so a plain addition would pass the largest 64-bit value.
    EXPECT_EQ(stream.Seek(INT64_MAX, SeekOrigin::Current), INT64_MAX) << "saturates, no overflow";
    EXPECT_FALSE(stream.ReadStoredBlock());

    // ReadAll returns the whole source whatever the position, which is still at INT64_MAX.
    const CDataBlock all = stream.ReadAll();
    ASSERT_TRUE(all);
    EXPECT_EQ(all.Size(), 6u);
    EXPECT_EQ(all.Data()[5], 6);
    EXPECT_EQ(all.Data()[6], 0);
}

// A stream that was never opened answers -1 or false and does not crash. The failed Opens that
// follow must leave it closed.
TEST(DataStream, ClosedAndUnknownSources)
{
    CDataStream stream;
    uint8_t out[1];
    EXPECT_EQ(stream.Read(out, 1), -1);
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_FALSE(stream.ReadAll());
    EXPECT_FALSE(stream.Write(out, 1));
    EXPECT_FALSE(stream.Open("x", 4));
    EXPECT_FALSE(stream.Open("x", 0));
    EXPECT_FALSE(stream.Open("", kSourceFile));
    EXPECT_FALSE(stream.Open("no such resource", kSourceResource));
    EXPECT_FALSE(stream.IsOpen());
}

// The registered names outlive the stream, so the test takes them out again to keep them from
// later tests in the same process. The arrays are static and thus outlive the registration.
TEST(DataStream, ResourceSource)
{
    static const uint8_t bytes[] = {3, 0, 0, 0, 'a', 'b', 'c'};
    // C++ has no arrays of length zero, so this one has a byte and is registered with size 0.
    static const uint8_t nothing[] = {0};
    RegisterModuleResource("Test.Block", bytes, sizeof bytes);
    RegisterModuleResource("Empty.Block", nothing, 0);
    CDataStream stream;
    ASSERT_TRUE(stream.Open("TEST.block", kSourceResource)) << "resource names ignore case";
    EXPECT_EQ(stream.Size(), 7);
    EXPECT_STREQ(stream.ReadStoredBlock().Text(), "abc");
    EXPECT_FALSE(stream.Open("Empty.Block", kSourceResource)) << "an empty resource does not open";
    UnregisterModuleResource("Test.Block");
    UnregisterModuleResource("Empty.Block");
    EXPECT_FALSE(stream.Open("Test.Block", kSourceResource));
}

TEST(DataStream, FileSource)
{
    CScratchFolder folder("stream");
    // The last two bytes are a flag and one byte of the raw size, 7 short of a full packed header.
    const Bytes content = Concat({StoredBlock(BytesOf("first")), DeflatedBlock(kText), Bytes{0x50, 9}});
    folder.Put("blocks.bin", content);
    CDataStream stream;
    ASSERT_TRUE(stream.Open(folder.File("blocks.bin"), kSourceFile));
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(content.size()));
    EXPECT_STREQ(stream.ReadStoredBlock().Text(), "first");
    EXPECT_EQ(stream.ReadPackedBlock().Size(), kText.size());
    EXPECT_FALSE(stream.ReadPackedBlock()) << "header cut short at the end of the file";
    // Seeking back and reading again shows that a failed read does not make the file stream
    // unusable.
    EXPECT_EQ(stream.Seek(0, SeekOrigin::Begin), 0);
    uint8_t out[4];
    EXPECT_EQ(stream.Read(out, 4), 4);
    EXPECT_EQ(stream.Seek(1000, SeekOrigin::Begin), 1000);
    EXPECT_FALSE(stream.ReadStoredBlock()) << "reading past the end of a file";
    const CDataBlock all = stream.ReadAll();
    ASSERT_TRUE(all);
    EXPECT_EQ(Bytes(all.Data(), all.Data() + all.Size()), content);

    EXPECT_FALSE(stream.Open(folder.File("missing.bin"), kSourceFile));
    EXPECT_FALSE(stream.Open(folder.Path(), kSourceFile)) << "a folder is no file source";
    folder.Put("empty.bin", {});
    // Unlike an empty resource, an empty file does open, and ReadAll gives a valid block of size 0
    // that still has its trailing zero.
    ASSERT_TRUE(stream.Open(folder.File("empty.bin"), kSourceFile));
    const CDataBlock none = stream.ReadAll();
    ASSERT_TRUE(none) << "an empty file reads as an empty block";
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none.Data()[0], 0);
}

// Output goes to the name given by TemporaryNameFor, and only Close puts it in the target's place.
// Until then readers see the old file, or no file if there was none.
TEST(DataStream, WriteIsAtomic)
{
    CScratchFolder folder("write");
    const std::string target = folder.File("settings.lr");
    folder.Put("settings.lr", BytesOf("old"));
    folder.Put("random.txt", BytesOf("1043 1052"));
    {
        CDataStream stream;
        ASSERT_TRUE(stream.OpenForWriting(target));
        EXPECT_TRUE(stream.WriteStoredBlock(kText.data(), kText.size()));
        EXPECT_FALSE(stream.WriteStoredBlock(kText.data(), 0)) << "empty buffer";
        EXPECT_FALSE(stream.WriteStoredBlock(nullptr, 3)) << "missing buffer";
        EXPECT_TRUE(stream.AppendFileAsStoredBlock(folder.File("random.txt")));
        EXPECT_FALSE(stream.AppendFileAsStoredBlock(folder.File("missing.txt")));
        EXPECT_EQ(ReadWholeFile(target), BytesOf("old")) << "the old file stays until Close";
        EXPECT_TRUE(stream.Close());
    }
    EXPECT_FALSE(FileExists(TemporaryNameFor(target)));
    const Bytes written = ReadWholeFile(target);
    // The three refused calls added no bytes, so just two blocks are there: 4 + 51 and 4 + 9, 68
    // bytes in all.
    EXPECT_EQ(written, Concat({StoredBlock(kText), StoredBlock(BytesOf("1043 1052"))}));

    {
        // Its own scope makes the destructor run before the checks below: without Close it drops
        // the temporary file.
        CDataStream abandoned;
        ASSERT_TRUE(abandoned.OpenForWriting(target));
        EXPECT_TRUE(abandoned.Write("partial", 7));
        EXPECT_TRUE(FileExists(TemporaryNameFor(target)));
    } // destroyed without Close
    EXPECT_FALSE(FileExists(TemporaryNameFor(target))) << "an abandoned write leaves nothing behind";
    EXPECT_EQ(ReadWholeFile(target), written) << "and the old file untouched";

    const std::string fresh = folder.File("fresh.bin");
    CDataStream stream;
    ASSERT_TRUE(stream.OpenForWriting(fresh));
    EXPECT_FALSE(FileExists(fresh));
    EXPECT_TRUE(stream.Write("abc", 3));
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(ReadWholeFile(fresh), BytesOf("abc"));

    EXPECT_FALSE(stream.OpenForWriting(folder.File("no-such-folder\\x.bin")));
    EXPECT_FALSE(stream.IsOpen());

    // A target that cannot be replaced (a folder): Close reports failure and leaves no temporary file.
    const std::string blocked = folder.File("blocked");
    ASSERT_TRUE(MakeFolder(blocked));
    // Opening succeeds although the target is a folder, because the clash shows only when Close
    // tries to replace it. Callers must therefore check the result of Close.
    ASSERT_TRUE(stream.OpenForWriting(blocked));
    EXPECT_TRUE(stream.Write("abc", 3));
    EXPECT_FALSE(stream.Close());
    EXPECT_FALSE(FileExists(TemporaryNameFor(blocked)));
    EXPECT_TRUE(FolderExists(blocked));
}

TEST(DataStream, WriteFileAtomicallyReplaces)
{
    CScratchFolder folder("atomic");
    const std::string target = folder.File("Musics.txt");
    EXPECT_TRUE(WriteFileAtomically(target, "first", 5));
    EXPECT_TRUE(WriteFileAtomically(target, "second", 6));
    EXPECT_EQ(ReadWholeFile(target), BytesOf("second"));
    // Null data with length 0 is accepted here and empties the file, whereas WriteStoredBlock
    // refuses an empty buffer.
    EXPECT_TRUE(WriteFileAtomically(target, nullptr, 0));
    bool ok = false;
    // An empty result alone could also mean the file did not open, so `ok` is needed to tell the
    // two apart.
    EXPECT_TRUE(ReadWholeFile(target, &ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_FALSE(WriteFileAtomically(folder.File("missing\\Musics.txt"), "x", 1));
    ASSERT_TRUE(MakeFolder(folder.File("folder")));
    EXPECT_FALSE(WriteFileAtomically(folder.File("folder"), "x", 1));
    EXPECT_FALSE(FileExists(TemporaryNameFor(folder.File("folder"))));
    EXPECT_FALSE(FileExists(TemporaryNameFor(target)));
}
