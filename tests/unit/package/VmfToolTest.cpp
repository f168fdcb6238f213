/*
 * Runs the command-line tool inside the test process through RunVmfTool, with both output streams
 * caught as text. The round trip packs a scratch folder, lists and extracts the result, and checks
 * it with CVmfPackage and by comparing whole files; its later steps reuse the folder and package
 * of the earlier ones. The failure table expects code 2 for a wrong command line and code 1 for a
 * well-formed one that cannot be carried out.
 */
#include "content/vmf/VmfTool.h"
#include "package/VmfPackage.h"

#include "PackageFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Each run gets new streams, so a message found in out or err comes from that run alone.
ToolRun RunTool(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunVmfTool(args, out, err);
    return ToolRun{code, out.str(), err.str()};
}

} // namespace

TEST(VmfTool, PackListExtractRoundTrip)
{
    CScratchFolder source("toolsrc");
    const Bytes mesh = BytesOf(std::string(1000, 'm'));
    source.Put("x", mesh);
    source.Put("Att.txt", BytesOf("1 2 3\n"));
    source.Put("1011-b.tga", NoiseBytes(600));
    ASSERT_TRUE(MakeFolder(source.File("sub"))); // folders are not members
    CScratchFolder out("toolout");
    const std::string package = out.File("Fish1011.vmf");

    ToolRun pack = RunTool({"pack", source.Path(), package});
    ASSERT_EQ(pack.code, 0) << pack.err;
    EXPECT_NE(pack.out.find("3 members"), std::string::npos) << pack.out;

    CVmfPackage reader;
    ASSERT_TRUE(reader.Open(package, kSourceFile));
    EXPECT_EQ(reader.Count(), 3u);
    VmfEntry entry;
    // Members are in name order, not in the order of the Put calls, so the numbers 1, 2 and 3 are
    // 1011-b.tga, Att.txt and x.
    ASSERT_TRUE(reader.GetEntry(1, &entry));
    EXPECT_EQ(entry.name, "1011-b.tga") << "members in name order";
    EXPECT_TRUE(entry.packed) << "over 256 bytes";
    uint64_t sourceTime = 0;
    ASSERT_TRUE(FileModifiedTime(source.File("1011-b.tga"), &sourceTime));
    EXPECT_EQ(entry.fileTime, sourceTime) << "the file's modification time";
    ASSERT_TRUE(reader.GetEntry(2, &entry));
    EXPECT_EQ(entry.name, "Att.txt");
    EXPECT_FALSE(entry.packed);
    reader.Close();

    ToolRun list = RunTool({"list", package});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("Fish1011"), std::string::npos);
    std::istringstream lines(list.out);
    std::string line;
    std::getline(lines, line); // the package line
    // A packed member need not be smaller: the noise in 1011-b.tga does not compress, so both its
    // sizes are 600. For Att.txt both are 6, which shows that the listed size leaves out the
    // length field of the block.
    struct {
        const char* name;
        const char* form;
        bool sameSizes;
    } const expected[] = {{"1011-b.tga", "packed", true}, {"Att.txt", "stored", true}, {"x", "packed", false}};
    for (const auto& e : expected) {
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream fields(line);
        std::string name, form;
        uint64_t stored = 0, raw = 0;
        fields >> name >> form >> stored >> raw;
        EXPECT_EQ(name, e.name);
        EXPECT_EQ(form, e.form);
        EXPECT_EQ(stored == raw, e.sameSizes) << line;
    }

    // The test does not create this folder, so extract has to make it.
    const std::string extracted = JoinPath(out.Path(), "extracted");
    ToolRun extract = RunTool({"extract", package, "-o", extracted});
    ASSERT_EQ(extract.code, 0) << extract.err;
    EXPECT_EQ(ReadWholeFile(JoinPath(extracted, "x")), mesh);
    EXPECT_EQ(ReadWholeFile(JoinPath(extracted, "Att.txt")), BytesOf("1 2 3\n"));
    EXPECT_EQ(ReadWholeFile(JoinPath(extracted, "1011-b.tga")), NoiseBytes(600));

    const std::string one = JoinPath(out.Path(), "one");
    // The capital A matters, as a package lookup compares the first letter exactly and ignores
    // case only after it.
    ToolRun single = RunTool({"extract", package, "ATT.TXT", "-o", one});
    ASSERT_EQ(single.code, 0) << single.err;
    EXPECT_TRUE(FileExists(JoinPath(one, "Att.txt"))) << "written under the stored name";
    EXPECT_FALSE(FileExists(JoinPath(one, "x")));
    EXPECT_EQ(RunTool({"extract", package, "missing.txt", "-o", one}).code, 1);

    // Packing into the folder itself, twice: the package never becomes its own member.
    const std::string self = source.Path() + "/Self.vmf";
    ASSERT_EQ(RunTool({"pack", source.Path(), self}).code, 0);
    // Only in this second run does Self.vmf already lie in the source folder when packing starts.
    ASSERT_EQ(RunTool({"pack", source.Path(), self}).code, 0);
    ASSERT_TRUE(reader.Open(self, kSourceFile));
    EXPECT_EQ(reader.Count(), 3u);
    EXPECT_EQ(reader.Find("Self.vmf"), 0);
    reader.Close();

    // Without the option 1011-b.tga and x were packed for being over 256 bytes, so unpacked
    // entries show that it overrides the size rule.
    ToolRun stored = RunTool({"pack", source.Path(), out.File("Stored.vmf"), "--all-stored"});
    ASSERT_EQ(stored.code, 0) << stored.err;
    ASSERT_TRUE(reader.Open(out.File("Stored.vmf"), kSourceFile));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(reader.GetEntry(i, &entry));
        EXPECT_FALSE(entry.packed) << entry.name;
    }
}

TEST(VmfTool, BadInputFailsClearly)
{
    CScratchFolder folder("toolbad");
    folder.Put("Tank0002.vmf", BytesOf("this is not a package"));
    CVmfWriter writer;
    writer.Add("Info.txt", BytesOf("reef"), false, 0);
    // The file name and the header name differ, and the table expects the error to mention the
    // header's name, Tank0009.
    folder.Put("Tank0003.vmf", writer.Build("Tank0009"));
    Bytes damaged = writer.Build("Tank0004");
    // The member data is at the end of the file, so this cuts "reef" to "re" and leaves the
    // directory whole. The package opens, and the failure comes only when the member is read.
    damaged.resize(damaged.size() - 2);
    folder.Put("Tank0004.vmf", damaged);
    CScratchFolder source("toolbadsrc");
    // 23 characters are fine for a file on disk but one too many for a directory entry, so packing
    // this folder must fail.
    source.Put(std::string(23, 'n'), BytesOf("name too long"));

    struct {
        std::vector<std::string> args;
        int code;
        const char* message; // part of the error text
    } const cases[] = {
        {{}, 2, "usage"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"list"}, 2, "usage"},
        {{"list", folder.File("Missing.vmf")}, 1, "cannot open"},
        {{"list", folder.File("Tank0002.vmf")}, 1, "not a VMF package"},
        {{"list", folder.File("Tank0003.vmf")}, 1, "Tank0009"},
        {{"list", folder.File("Tank0004.vmf")}, 1, "cannot be read"},
        {{"extract", folder.File("Tank0002.vmf")}, 1, "not a VMF package"},
        {{"extract", folder.File("Tank0004.vmf"), "-o", folder.File("out")}, 1, "cannot read member"},
        {{"extract"}, 2, "usage"},
        {{"extract", folder.File("Tank0003.vmf"), "-o"}, 2, "needs a folder"},
        {{"pack", source.Path()}, 2, "usage"},
        {{"pack", folder.File("nowhere"), folder.File("P.vmf")}, 1, "no folder"},
        {{"pack", source.Path(), folder.File("P.zip")}, 1, "must end in .vmf"},
        {{"pack", source.Path(), folder.File(std::string(23, 'L') + ".vmf")}, 1, "1 to 22"},
        {{"pack", source.Path(), folder.File("P.vmf")}, 1, "longer than 22"},
        {{"pack", source.Path(), folder.File("P.vmf"), "--packed-over"}, 2, "byte count"},
        {{"pack", source.Path(), folder.File("P.vmf"), "--fast"}, 2, "unknown option"},
    };
    for (const auto& c : cases) {
        // The first two arguments label the row; the row without arguments needs its own label
        // because args[0] does not exist there.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Several rows name P.vmf as their target, so this one check after the loop covers them all.
    EXPECT_FALSE(FileExists(folder.File("P.vmf"))) << "a refused pack writes nothing";
}
