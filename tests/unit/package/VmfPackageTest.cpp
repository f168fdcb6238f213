/*
 * Checks the package writer and reader against each other and against packages put together byte
 * by byte. A package is one directory block of 40-byte entries followed by the member blocks,
 * whose offsets count from the end of the directory block. SampleWriter supplies a well-formed
 * package, while HandPackage allows fields and blocks that contradict each other. The bytes reach
 * CVmfPackage from memory, a file or a module resource; after Open, members are read by name. The
 * package holds one current member at a time, and the next Read replaces it unless Detach has
 * taken it out.
 */
#include "package/VmfPackage.h"

#include "PackageFixtures.h"

#include <gtest/gtest.h>

namespace {

// A hand-made package: directory entries and member blocks laid out exactly as given.
struct HandMember {
    std::string name;
    uint8_t flag;
    // The size and the time go into the directory entry only, so they can disagree with the block.
    // There is no offset here because HandPackage works it out.
    uint32_t size;
    uint64_t fileTime;
    Bytes block; // the member's whole block (stored or packed form)
};

// Builds the directory and the data side by side and joins them at the end, since the data must
// start right after the finished directory block. With verbatimDirectory the directory is written
// uncompressed, with its raw and packed sizes equal.
Bytes HandPackage(const std::string& header, const std::vector<HandMember>& members, bool verbatimDirectory = false)
{
    Bytes directory = HeaderEntry(header, static_cast<uint32_t>(members.size()));
    Bytes data;
    for (const HandMember& m : members) {
        // The entry must be made before its block is appended, because the current length of data
        // is the block's offset. With a first block of 8 bytes (a 4-byte length and "sand"), the
        // first two members get the offsets 0 and 8.
        directory = Concat({directory, Entry(m.name, m.flag, m.size, static_cast<uint32_t>(data.size()), m.fileTime)});
        data = Concat({data, m.block});
    }
    const Bytes directoryBlock = verbatimDirectory
                                     ? PackedBlockRaw(0x50, static_cast<uint32_t>(directory.size()), directory)
                                     : DeflatedBlock(directory);
    return Concat({directoryBlock, data});
}

// The run of 2000 equal letters makes this compress well, so tests can expect a packed size below
// the raw size of 2000 + 16 = 2016 bytes.
const Bytes kMesh = BytesOf(std::string(2000, 'v') + "xof 0303txt 0032");

// Covers the block forms in one package: deflated, packed but verbatim, stored, and stored with
// length 0. Tests depend on the order, as members are numbered from 1: Att.txt is 3 and
// Info1011.txt is 4. Att.txt alone has a time one tick later, so a time taken from the wrong entry
// shows up.
CVmfWriter SampleWriter()
{
    CVmfWriter writer;
    writer.Add("x", kMesh, true, kContentFileTime);
    writer.Add("1011-b.tga", NoiseBytes(3000), true, kContentFileTime); // incompressible: verbatim
    writer.Add("Att.txt", BytesOf("0.5 1.0\n"), false, kContentFileTime + 1);
    writer.Add("Info1011.txt", BytesOf("4 0 Zanclus canes"), false, kContentFileTime);
    writer.Add("Empty.txt", {}, false, kContentFileTime);
    return writer;
}

std::string ReadText(CVmfPackage& package, const std::string& name)
{
    const CDataBlock* block = package.Read(name);
    return block ? std::string(block->Text()) : std::string("<none>");
}

} // namespace

// Decodes the entries by fixed offsets instead of using CVmfPackage, so a layout mistake shared by
// writer and reader would still show.
TEST(VmfWriter, LayoutOfTheFile)
{
    const Bytes file = SampleWriter().Build("Fish1011");
    // A packed block starts with 9 bytes: the flag, the raw size at 1 and the packed size at 5.
    // The reads below need at least that many.
    ASSERT_GE(file.size(), 9u);
    EXPECT_EQ(file[0], 0x50) << "directory block flag 'P'";
    const uint32_t rawSize = GetU32(file, 1);
    const uint32_t packedSize = GetU32(file, 5);
    EXPECT_EQ(rawSize, 6u * 40u) << "header plus five entries";
    EXPECT_LT(packedSize, rawSize) << "the directory compresses";

    CDataStream stream;
    ASSERT_TRUE(stream.Open("", kSourceMemory, file.data(), file.size()));
    const CDataBlock directoryBlock = stream.ReadPackedBlock();
    ASSERT_TRUE(directoryBlock);
    const Bytes directory(directoryBlock.Data(), directoryBlock.Data() + directoryBlock.Size());
    EXPECT_STREQ(reinterpret_cast<const char*>(directory.data()), "Fish1011");
    // The name field takes bytes 0 to 22, which is 22 characters and a terminator. Byte 23 is
    // where a member entry has its packed flag, and the header keeps its count at 24, where a
    // member has its size.
    EXPECT_EQ(directory[23], 0);
    EXPECT_EQ(GetU32(directory, 24), 5u);
    for (size_t i = 28; i < 40; ++i)
        EXPECT_EQ(directory[i], 0) << "reserved byte " << i;

    // Member offsets are relative to this point, not to the start of the file, so it moves with
    // the compressed size of the directory.
    const size_t dataBase = 9 + packedSize;
    struct Expected {
        const char* name;
        uint8_t flag;
        uint32_t size;
    };
    const Expected expected[] = {{"x", 1, static_cast<uint32_t>(kMesh.size())},
                                 {"1011-b.tga", 1, 3000},
                                 {"Att.txt", 0, 8},
                                 {"Info1011.txt", 0, 17},
                                 {"Empty.txt", 0, 0}};
    uint32_t nextOffset = 0;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        // Entry 0 is the header, so member i starts one entry later: Att.txt with i = 2 is at byte
        // 120.
        const size_t at = (i + 1) * 40;
        EXPECT_STREQ(reinterpret_cast<const char*>(directory.data() + at), expected[i].name);
        EXPECT_EQ(directory[at + 23], expected[i].flag);
        EXPECT_EQ(GetU32(directory, at + 24), expected[i].size) << "size field = uncompressed size";
        const uint32_t offset = GetU32(directory, at + 28);
        EXPECT_EQ(offset, nextOffset) << "blocks in directory order, back to back";
        // The 64-bit time is stored as two 32-bit halves, the low one first. The cast comes before
        // the shift because shifting a 32-bit value by 32 is undefined.
        const uint64_t time = GetU32(directory, at + 32) | static_cast<uint64_t>(GetU32(directory, at + 36)) << 32;
        EXPECT_EQ(time, i == 2 ? kContentFileTime + 1 : kContentFileTime);
        const size_t block = dataBase + offset;
        if (expected[i].flag) {
            EXPECT_EQ(file[block], 0x50);
            EXPECT_EQ(GetU32(file, block + 1), expected[i].size);
            const uint32_t p = GetU32(file, block + 5);
            // Equal raw and packed sizes mark a block whose bytes are kept as they are. The entry
            // flag stays 1, so the block still has the 9-byte header.
            if (i == 1)
                EXPECT_EQ(p, expected[i].size) << "incompressible member written verbatim";
            else
                EXPECT_LT(p, expected[i].size);
            nextOffset = offset + 9 + p;
        } else {
            // A stored block has only a 4-byte length before its bytes. Att.txt therefore takes 4
            // + 8 = 12 bytes, and Info1011.txt must begin 12 bytes after it.
            EXPECT_EQ(GetU32(file, block), expected[i].size);
            nextOffset = offset + 4 + expected[i].size;
        }
    }
    // The last block must end exactly at the end of the file, so there is no padding or trailer.
    EXPECT_EQ(dataBase + nextOffset, file.size());
}

TEST(VmfWriter, RefusesLongNamesAndIsDeterministic)
{
    CVmfWriter writer;
    // 22 characters and the terminator fill the 23-byte name field, so 23 characters are one too
    // many. A refused Add leaves the writer as it was, which is why the count below is 1.
    EXPECT_TRUE(writer.Add(std::string(22, 'a'), {1}, false, 0));
    EXPECT_FALSE(writer.Add(std::string(23, 'a'), {1}, false, 0));
    EXPECT_FALSE(writer.LastError().empty());
    EXPECT_FALSE(writer.Add("", {1}, false, 0));
    EXPECT_EQ(writer.Count(), 1u);
    // The package name goes into the same 23-byte field and follows the same limits; Build reports
    // a refusal by returning no bytes.
    EXPECT_TRUE(writer.Build(std::string(23, 'P')).empty());
    EXPECT_TRUE(writer.Build("").empty());
    // Two writers fed with the same members must give identical bytes, so nothing such as the
    // current time may enter the output.
    EXPECT_EQ(SampleWriter().Build("Fish1011"), SampleWriter().Build("Fish1011"));
    // 2026-12-01 00:00 UTC: 56 * 365 + 14 leap days + 334 days = 20788 days after 1970-01-01, which is 11644473600 s after 1601-01-01.
    EXPECT_EQ(kContentFileTime, (20788ULL * 86400ULL + 11644473600ULL) * 10000000ULL);
}

TEST(VmfPackage, ReadsWhatTheWriterBuilt)
{
    const Bytes file = SampleWriter().Build("Fish1011");
    CVmfPackage package;
    ASSERT_TRUE(package.Open("Fish1011", kSourceMemory, file.data(), file.size()));
    EXPECT_EQ(package.Count(), 5u);
    EXPECT_EQ(package.HeaderName(), "Fish1011");
    const CDataBlock* x = package.Read("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(Bytes(x->Data(), x->Data() + x->Size()), kMesh);
    // A zero byte follows the data without counting in Size, which lets Text treat a member as a
    // terminated string.
    EXPECT_EQ(x->Data()[x->Size()], 0);
    const CDataBlock* texture = package.Read("1011-b.tga");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Bytes(texture->Data(), texture->Data() + texture->Size()), NoiseBytes(3000));
    EXPECT_EQ(ReadText(package, "Att.txt"), "0.5 1.0\n");
    EXPECT_EQ(ReadText(package, "Info1011.txt"), "4 0 Zanclus canes");
    EXPECT_EQ(package.Read("Empty.txt"), nullptr) << "a stored member of length 0 is missing";
    // The failed Read also dropped Info1011.txt, which had been current with index 4. A pointer
    // from an earlier Read must not be used after a later Read, even one that returns null.
    EXPECT_EQ(package.CurrentIndex(), 0);
    EXPECT_EQ(package.Read("Nothing.txt"), nullptr);
    VmfEntry entry;
    // Entries are numbered from 1, so 0 is free to mean "no member"; with five members both 0 and
    // 6 are out of range.
    ASSERT_TRUE(package.GetEntry(3, &entry));
    EXPECT_EQ(entry.name, "Att.txt");
    EXPECT_FALSE(entry.packed);
    EXPECT_EQ(entry.fileTime, kContentFileTime + 1);
    EXPECT_FALSE(package.GetEntry(0, &entry));
    EXPECT_FALSE(package.GetEntry(6, &entry));
    uint32_t stored = 0, raw = 0;
    ASSERT_TRUE(package.GetBlockSizes(1, &stored, &raw));
    EXPECT_EQ(raw, kMesh.size());
    EXPECT_LT(stored, raw);
}

TEST(VmfPackage, NameRules)
{
    CVmfWriter writer;
    writer.Add("x", BytesOf("lower x"), false, 0);
    writer.Add("Att.txt", BytesOf("attributes"), false, 0);
    writer.Add("TankSet", BytesOf("first"), false, 0);
    // The writer accepts names that differ only in case. Here the first letters differ, so both
    // members can still be reached.
    writer.Add("tankset", BytesOf("second"), false, 0);
    const Bytes file = writer.Build("Tank0001");
    CVmfPackage package;
    ASSERT_TRUE(package.Open("Tank0001", kSourceMemory, file.data(), file.size()));
    struct {
        const char* lookup;
        int index;
    } const cases[] = {
        {"x", 1},        {"X", 0},        // one letter: compared exactly
        {"Att.txt", 2},  {"ATT.TXT", 2},  {"AtT.TxT", 2}, // later letters ignore case
        {"att.txt", 0},                   // the first letter differs in case
        {"TankSet", 3},  {"TANKSET", 3},  // the first match wins
        {"tankset", 4},  {"tANKSET", 4},
        {"Att.tx", 0},   {"Att.txtx", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup);
        // The search runs in directory order. "tANKSET" passes over TankSet at 3 because T and t
        // differ, and stops at tankset, 4. Both names must also have the same length, so "Att.tx"
        // and "Att.txtx" find nothing.
        EXPECT_EQ(package.Find(c.lookup), c.index);
        EXPECT_EQ(package.Read(c.lookup) != nullptr, c.index != 0);
    }
}

// Open compares the header name with the base name of the path it is given, whatever the folder
// and extension. Unlike a member lookup this ignores case in the first letter too, so
// "tank0001.dat" opens. "Tank0001\Other.vmf" is refused because its base name is "Other".
TEST(VmfPackage, HeaderNameMustMatchTheFileName)
{
    CVmfWriter writer;
    writer.Add("Info.txt", BytesOf("ruin"), false, 0);
    const Bytes file = writer.Build("Tank0001");
    struct {
        const char* name;
        bool opens;
    } const cases[] = {
        {"Tank0001", true},           {"Tank0001.vmf", true},       {"TANK0001.VMF", true},
        {"tank0001.dat", true},       {"C:\\Lumareef\\Tank0001", true}, {"D:Tank0001.vmf", true},
        {"C:\\my.packs\\Tank0001", true}, {"Tank0002.vmf", false},  {"Fish1011.vmf", false},
        {"Tank0001\\Other.vmf", false}, {"Tank000", false},         {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new package for each row keeps a success in one row from affecting the IsOpen and Read
        // results of the next.
        CVmfPackage package;
        EXPECT_EQ(package.Open(c.name, kSourceMemory, file.data(), file.size()), c.opens);
        EXPECT_EQ(package.IsOpen(), c.opens);
        EXPECT_EQ(package.Read("Info.txt") != nullptr, c.opens) << "a failed open reads nothing";
    }
}

TEST(VmfPackage, OpensFilesWithTheVmfExtension)
{
    CScratchFolder folder("open");
    CVmfWriter writer;
    writer.Add("Info.txt", BytesOf("reef"), false, 0);
    ASSERT_TRUE(writer.Write(folder.File("Tank0001.vmf")));
    // The file is called Fish1011 but its header says Fish3265, so it is a sound package that must
    // be refused for its name alone.
    folder.Put("Fish1011.vmf", [] {
        CVmfWriter other;
        other.Add("x", BytesOf("mesh"), true, 0);
        return other.Build("Fish3265");
    }());
    folder.Put("Tank0002.vmf", BytesOf("not a package at all"));

    CVmfPackage package;
    EXPECT_TRUE(package.Open(folder.File("Tank0001"), kSourceFile));
    EXPECT_EQ(ReadText(package, "Info.txt"), "reef");
    EXPECT_TRUE(package.Open(folder.File("Tank0001.tmp"), kSourceFile)) << "the extension is replaced";
    EXPECT_FALSE(package.Open(folder.File("Fish1011.vmf"), kSourceFile)) << "header says Fish3265";
    EXPECT_FALSE(package.Open(folder.File("Tank0002"), kSourceFile));
    EXPECT_FALSE(package.Open(folder.File("Tank0003"), kSourceFile)) << "missing file";
    // The same object had Tank0001 open earlier. After the failed opens it must not fall back to
    // that package.
    EXPECT_FALSE(package.IsOpen());
}

TEST(VmfPackage, OpensModuleResources)
{
    CVmfWriter writer;
    writer.Add("Bubble.bmp", BytesOf("BM bubble"), false, 0);
    // Static storage keeps the bytes at the same address after the test body ends, so the
    // registered pointer does not dangle.
    static const Bytes file = writer.Build("Pack");
    RegisterModuleResource("Pack.vmf", file.data(), file.size());
    CVmfPackage package;
    EXPECT_TRUE(package.Open("Pack", kSourceResource)) << "the resource name gets the extension too";
    EXPECT_EQ(ReadText(package, "Bubble.bmp"), "BM bubble");
    EXPECT_FALSE(package.Open("Other", kSourceResource));
    // The checks above are EXPECT, which carry on after a failure, so this line still runs and the
    // name does not stay registered for later tests.
    UnregisterModuleResource("Pack.vmf");
}

#ifdef _WIN32
// The test program carries a real RCDATA resource "TESTPACK.VMF" (PackageTestResources.rc).
TEST(VmfPackage, OpensTheProgramsOwnResource)
{
    CVmfPackage package;
    // Open adds the extension, and Windows compares resource names without regard to case, so
    // "TestPack" finds the resource.
    ASSERT_TRUE(package.Open("TestPack", kSourceResource));
    EXPECT_EQ(ReadText(package, "Hello.txt"), "Hello from a resource\n");
}
#endif

TEST(VmfPackage, InformationFieldsAreIgnored)
{
    const uint64_t filler = 0xCCCCCCCCCCCCCCCCULL;
    // The entries claim sizes of 4294967295 and 12345 bytes, while the blocks hold 2016, 6 and 3.
    // A reader that allocated or checked by the entry would fail here. The entry flag matters only
    // as zero or not, so 0x50 works like 1.
    const Bytes file = HandPackage("System", {
        {"Water0.bmp", 1, 0xFFFFFFFFu, filler, DeflatedBlock(kMesh)},
        {"Bubble.bmp", 0, 0xFFFFFFFFu, filler, StoredBlock(BytesOf("bubble"))},
        {"Flagged", 0x50, 12345, filler, PackedBlockRaw(0x50, 3, BytesOf("raw"))},
    }, true);
    CVmfPackage package;
    ASSERT_TRUE(package.Open("System.vmf", kSourceMemory, file.data(), file.size()));
    const CDataBlock* water = package.Read("Water0.bmp");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->Size(), kMesh.size()) << "the block header decides the size";
    EXPECT_EQ(ReadText(package, "Bubble.bmp"), "bubble");
    EXPECT_EQ(ReadText(package, "Flagged"), "raw") << "any non-zero entry flag means a packed block";
}

TEST(VmfPackage, CurrentMemberOwnership)
{
    const Bytes file = SampleWriter().Build("Fish1011");
    CVmfPackage package;
    ASSERT_TRUE(package.Open("Fish1011", kSourceMemory, file.data(), file.size()));

    ASSERT_NE(package.Read("Att.txt"), nullptr);
    EXPECT_EQ(package.CurrentIndex(), 3);
    // Detach moves the block to the caller, who then owns it, and leaves the package without a
    // current member, so a second Detach gives an empty block.
    CDataBlock kept = package.Detach();
    EXPECT_EQ(package.CurrentIndex(), 0);
    EXPECT_FALSE(package.Detach()) << "nothing left to detach";

    const CDataBlock* second = package.Read("Info1011.txt");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(package.CurrentIndex(), 4);
    EXPECT_STREQ(kept.Text(), "0.5 1.0\n") << "a detached member survives the next read";

    ASSERT_NE(package.Read("x"), nullptr);
    EXPECT_EQ(package.CurrentIndex(), 1) << "the next read replaced (and freed) the previous member";
    package.Release();
    EXPECT_EQ(package.CurrentIndex(), 0);
    EXPECT_FALSE(package.Detach());

    // Close keeps the current member; Open releases it.
    ASSERT_NE(package.Read("Att.txt"), nullptr);
    package.Close();
    EXPECT_FALSE(package.IsOpen());
    EXPECT_EQ(package.Count(), 0u);
    EXPECT_EQ(package.Read("Att.txt"), nullptr) << "closed packages read nothing";
    EXPECT_EQ(package.Find("Att.txt"), 0);
    ASSERT_TRUE(package.Open("Fish1011", kSourceMemory, file.data(), file.size()));
    ASSERT_NE(package.Read("Att.txt"), nullptr);
    package.Close();
    // The member read before Close can still be handed over, so a caller may close the package
    // first and take the block afterwards.
    CDataBlock afterClose = package.Detach();
    EXPECT_STREQ(afterClose.Text(), "0.5 1.0\n");
}

TEST(VmfPackage, BadInput)
{
    const Bytes good = HandPackage("Tank0000", {{"FS.m8", 0, 4, 0, StoredBlock(BytesOf("sand"))},
                                                {"x", 1, 10, 0, DeflatedBlock(BytesOf("0123456789"))}});
    // The directory must be exactly (count + 1) * 40 bytes. This one claims 160 bytes and has 80;
    // the next claims 40 and has 80; the ragged one claims 80 and has 87.
    Bytes tooFew = HeaderEntry("Tank0000", 3); // claims three members, holds one
    tooFew = Concat({tooFew, Entry("FS.m8", 0, 4, 0, 0)});
    Bytes tooMany = HeaderEntry("Tank0000", 0); // claims none, holds one
    tooMany = Concat({tooMany, Entry("FS.m8", 0, 4, 0, 0)});
    Bytes ragged = Concat({HeaderEntry("Tank0000", 1), Entry("FS.m8", 0, 4, 0, 0), Bytes(7, 0)});
    const Bytes sand = StoredBlock(BytesOf("sand"));
    // Each of these is refused by Open itself. The count 0xFFFFFFFF would need 2^32 * 40 bytes,
    // more than 32-bit arithmetic can hold, and the last row keeps only the 9-byte block header
    // and 3 bytes of the directory.
    struct {
        const char* what;
        Bytes file;
    } const refused[] = {
        {"empty file", {}},
        {"directory block flag 0", Concat({PackedBlockRaw(0, 80, Bytes(80, 0)), sand})},
        {"directory shorter than the header", DeflatedBlock(Bytes(39, 0))},
        {"count larger than the directory", Concat({DeflatedBlock(tooFew), sand})},
        {"count smaller than the directory", Concat({DeflatedBlock(tooMany), sand})},
        {"directory not a multiple of 40 bytes", Concat({DeflatedBlock(ragged), sand})},
        {"count near 2^32", Concat({DeflatedBlock(HeaderEntry("Tank0000", 0xFFFFFFFFu)), sand})},
        {"directory cut short", Bytes(good.begin(), good.begin() + 12)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        CVmfPackage package;
        EXPECT_FALSE(package.Open("Tank0000", kSourceMemory, c.file.data(), c.file.size()));
        EXPECT_EQ(package.Find("FS.m8"), 0);
    }

    // Members that are damaged read as missing; the rest of the package still reads.
    const Bytes members = HandPackage("Tank0000", {
        {"FS.m8", 0, 4, 0, StoredBlock(BytesOf("sand"))},
        {"Short.m8", 0, 0, 0, Bytes{200, 0, 0, 0, 1, 2, 3}},
        {"Inflate", 1, 0, 0, PackedBlockRaw(0x50, 11, DeflateRaw(reinterpret_cast<const uint8_t*>("0123456789"), 10))},
        {"NoBlock", 1, 0, 0, PackedBlockRaw(0, 4, BytesOf("abcd"))},
    });
    // Open does not look into the member blocks, so damage there appears only when that member is
    // read. Short.m8 claims 200 bytes, more than remain up to the end of the package, and Inflate
    // claims 11 bytes where its stream yields 10.
    CVmfPackage package;
    ASSERT_TRUE(package.Open("Tank0000", kSourceMemory, members.data(), members.size()));
    EXPECT_EQ(ReadText(package, "FS.m8"), "sand");
    EXPECT_EQ(package.Read("Short.m8"), nullptr) << "stored block cut short";
    EXPECT_EQ(package.Read("Inflate"), nullptr) << "DEFLATE inflating to another size";
    EXPECT_EQ(package.Read("NoBlock"), nullptr) << "packed flag 0";

    // An offset far past the end of the data.
    Bytes farDirectory = Concat({HeaderEntry("Tank0000", 2), Entry("FS.m8", 0, 4, 0, 0), Entry("Far", 0, 4, 0xFFFFFFF0u, 0)});
    // 0xFFFFFFF0 is 2^32 - 16, so adding the start of the data in 32 bits would wrap round to a
    // place inside the file. Such a member must read as missing.
    const Bytes far = Concat({DeflatedBlock(farDirectory), sand});
    ASSERT_TRUE(package.Open("Tank0000", kSourceMemory, far.data(), far.size()));
    EXPECT_EQ(package.Read("Far"), nullptr);
    EXPECT_EQ(ReadText(package, "FS.m8"), "sand");

    // Every prefix of a good package either fails to open or reads its members as far as they are there.
    for (size_t length = 0; length <= good.size(); ++length) {
        SCOPED_TRACE(length);
        CVmfPackage cut;
        // A prefix that ends inside the directory block cannot open, and that counts as a pass.
        if (!cut.Open("Tank0000", kSourceMemory, good.data(), length))
            continue;
        const bool whole = length == good.size();
        // The block of x comes last, so losing even one byte of the file damages it. FS.m8 lies
        // before it and becomes readable at a shorter length, so its text is checked only when
        // Read returns it.
        EXPECT_EQ(cut.Read("x") != nullptr, whole);
        if (const CDataBlock* sandBlock = cut.Read("FS.m8")) {
            EXPECT_STREQ(sandBlock->Text(), "sand");
        }
    }
}

TEST(VmfPackage, OpensAPackageInsideAMember)
{
    CVmfWriter food;
    food.Add("x", BytesOf(std::string(500, 'f')), true, kContentFileTime);
    food.Add("Food.bmp", BytesOf("BM pellet"), false, kContentFileTime);
    CVmfWriter system;
    system.Add("Water0.bmp", NoiseBytes(400), true, kContentFileTime);
    // The inner package is named "Food" to match the member name "Food.vmf", because opening it
    // compares the two. The member is packed, so the inner bytes exist in plain form only after
    // Read has unpacked them.
    system.Add("Food.vmf", food.Build("Food"), true, kContentFileTime);
    const Bytes file = system.Build("System");

    CVmfPackage outer;
    ASSERT_TRUE(outer.Open("System.vmf", kSourceMemory, file.data(), file.size()));
    ASSERT_NE(outer.Read("Food.vmf"), nullptr);
    // The inner package borrows the member's bytes, so the member is detached first.
    const CDataBlock member = outer.Detach();
    // Declared after member and so destroyed before it; the borrowed bytes must outlive the inner
    // package.
    CVmfPackage inner;
    ASSERT_TRUE(inner.Open("Food.vmf", kSourceMemory, member.Data(), member.Size()));
    EXPECT_EQ(ReadText(inner, "Food.bmp"), "BM pellet");
    ASSERT_NE(inner.Read("x"), nullptr);
    EXPECT_EQ(inner.Read("x")->Size(), 500u);
    // This read replaces the current member of the outer package. Without the Detach above it
    // would free the bytes under the inner package, which the next line reads again.
    EXPECT_NE(outer.Read("Water0.bmp"), nullptr) << "the outer package reads on";
    EXPECT_EQ(ReadText(inner, "Food.bmp"), "BM pellet");
}
