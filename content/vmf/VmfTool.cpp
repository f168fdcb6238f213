/*
 * Runs the subcommands of a command-line tool for VMF packages. RunVmfTool strips the command word
 * and hands the rest to one function per command, which parses its arguments, does the work and
 * returns the exit code. Reading commands go through OpenPackage, which prints the cause when a
 * package does not open; packing gathers files into a CVmfWriter and writes once at the end.
 * Results go to `out` and complaints to `err`. Loops over members or files carry on after a
 * failure and remember it in `status`, so one run reports as much as it can.
 */
#include "content/vmf/VmfTool.h"

#include "content/vmf/VmfCheck.h"
#include "content/vmf/VmfWriter.h"
#include "package/DataStream.h"
#include "package/ListFiles.h"
#include "package/Path.h"
#include "package/TextCompare.h"
#include "package/VmfPackage.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
// Returned for command lines that do not parse, before a package is opened or anything is written.
constexpr int kUsage = 2;

void PrintUsage(std::ostream& err)
{
    err << "usage:\n"
           "  vmf list PACKAGE\n"
           "  vmf extract PACKAGE [MEMBER...] [-o DIR]\n"
           "  vmf pack FOLDER PACKAGE.vmf [--packed-over BYTES | --all-packed | --all-stored]\n"
           "  vmf check PACKAGE.vmf\n";
}

// Puts the value together byte by byte, lowest byte first, so neither the machine's byte order nor
// the alignment of `bytes` matters: 00 01 00 00 gives 256.
uint32_t LoadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Says why a package does not open, as precisely as the bytes allow.
void ExplainOpenFailure(const std::string& path, std::ostream& err)
{
    // The messages below print this name, with the extension set to vmf, which may differ from
    // what the user typed.
    const std::string file = ReplaceExtension(path, "vmf");
    CDataStream stream;
    if (!stream.Open(file, kSourceFile)) {
        err << "vmf: cannot open \"" << file << "\"\n";
        return;
    }
    CDataBlock directory = stream.ReadPackedBlock();
    // The directory must hold at least its header record before the count at bytes 24-27 and the
    // name at bytes 0-22 can be read from it.
    if (!directory || directory.Size() < kVmfEntrySize) {
        err << "vmf: \"" << file << "\" is not a VMF package (no readable directory block)\n";
        return;
    }
    // Held in 64 bits so that count + 1 cannot wrap to 0 when a damaged header holds the largest
    // 32-bit value.
    const uint64_t count = LoadU32(directory.Data() + 24);
    // The header takes one record itself, so 2 members need exactly 3 records, with no bytes left
    // over.
    if (directory.Size() % kVmfEntrySize || directory.Size() / kVmfEntrySize != count + 1) {
        err << "vmf: \"" << file << "\" is damaged: its directory holds " << directory.Size()
            << " bytes, but " << count << " members need " << (count + 1) * kVmfEntrySize << "\n";
        return;
    }
    // The name field is 23 bytes and may lack its closing zero in a damaged file. The search stops
    // at the field's end, and without a zero all 23 bytes are taken.
    const void* zero = std::memchr(directory.Data(), 0, 23);
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - directory.Data()) : 23;
    const std::string header(directory.Text(), length);
    // Reached once the directory has passed the size checks above, so the name is what gets
    // reported.
    err << "vmf: \"" << file << "\" names itself \"" << header << "\" inside; a package opens only under the file name "
        << header << ".vmf\n";
}

// On failure the message has already been printed, so callers just return kFailed.
bool OpenPackage(CVmfPackage& package, const std::string& path, std::ostream& err)
{
    if (path.empty()) {
        err << "vmf: no package named\n";
        return false;
    }
    if (package.Open(path, kSourceFile))
        return true;
    ExplainOpenFailure(path, err);
    return false;
}

// Prints a row for each member, including those that do not read back; a single unreadable one is
// enough to make the exit code kFailed.
int List(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        PrintUsage(err);
        return kUsage;
    }
    CVmfPackage package;
    if (!OpenPackage(package, args[0], err))
        return kFailed;
    out << "package " << package.HeaderName() << ": " << package.Count() << " members\n";
    int status = kOk;
    for (uint32_t i = 1; i <= package.Count(); ++i) {
        VmfEntry entry;
        package.GetEntry(static_cast<int>(i), &entry);
        uint32_t stored = 0;
        uint32_t raw = 0;
        // Sizes come from the block header and can be known even for a member whose contents are
        // unreadable. When they are not known, the two size columns are left out of the row.
        const bool sized = package.GetBlockSizes(static_cast<int>(i), &stored, &raw);
        // A member that does not read back is damaged, whatever its block header says.
        const bool readable = package.ReadIndex(static_cast<int>(i)) != nullptr;
        package.Release();
        // setw holds for the next item only, but left and right stay in force, so each row sets
        // the alignment again after the right-aligned numbers of the row before.
        out << std::left << std::setw(23) << entry.name << ' ' << std::setw(6) << (entry.packed ? "packed" : "stored");
        if (sized)
            out << ' ' << std::right << std::setw(10) << stored << ' ' << std::setw(10) << raw;
        if (!readable) {
            out << "  (unreadable)";
            status = kFailed;
        }
        out << '\n';
    }
    if (status != kOk)
        err << "vmf: some members of \"" << args[0] << "\" cannot be read\n";
    return status;
}

// A member name that is safe as a file name inside the output folder.
bool IsSafeFileName(const std::string& name)
{
    // The name comes from the package and is joined to the output folder, so separators and the
    // colon are refused: "..\a.bmp" would otherwise land outside that folder. The remaining
    // characters are ones Windows does not allow in file names.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

int Extract(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string packagePath;
    std::string folder = ".";
    std::vector<std::string> members;
    // -o may stand anywhere and the last one given counts. The first other word is the package,
    // and the words after it are member names.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size()) {
                err << "vmf: -o needs a folder\n";
                return kUsage;
            }
            folder = args[++i];
        } else if (packagePath.empty()) {
            packagePath = args[i];
        } else {
            members.push_back(args[i]);
        }
    }
    if (packagePath.empty()) {
        PrintUsage(err);
        return kUsage;
    }
    CVmfPackage package;
    if (!OpenPackage(package, packagePath, err))
        return kFailed;
    // Named members are looked up by the reader's name rule; without names every entry is taken by index.
    std::vector<int> indexes;
    // `members` and `indexes` run in step: position m in both is the same request. A name that is
    // not found keeps its place with index 0, and the loop below reports it.
    for (const std::string& name : members)
        indexes.push_back(package.Find(name));
    if (members.empty()) {
        for (uint32_t i = 1; i <= package.Count(); ++i) {
            VmfEntry entry;
            package.GetEntry(static_cast<int>(i), &entry);
            members.push_back(entry.name);
            indexes.push_back(static_cast<int>(i));
        }
    }
    // Done after the package has opened, so a mistyped package name does not leave a new empty
    // folder behind.
    if (!FolderExists(folder) && !MakeFolder(folder)) {
        err << "vmf: cannot create the folder \"" << folder << "\"\n";
        return kFailed;
    }
    int status = kOk;
    // A member that cannot be extracted is reported and passed over; the others are still written,
    // and the exit code becomes kFailed.
    for (size_t m = 0; m < members.size(); ++m) {
        const std::string& name = members[m];
        if (indexes[m] == 0) {
            err << "vmf: no member \"" << name << "\" in \"" << packagePath << "\"\n";
            status = kFailed;
            continue;
        }
        VmfEntry entry; // the file takes the stored name, whatever case the request used
        package.GetEntry(indexes[m], &entry);
        if (!IsSafeFileName(entry.name)) {
            err << "vmf: member \"" << entry.name << "\" is not a usable file name; skipped\n";
            status = kFailed;
            continue;
        }
        const CDataBlock* block = package.ReadIndex(indexes[m]);
        if (!block) {
            err << "vmf: cannot read member \"" << name << "\" of \"" << packagePath << "\" (damaged or empty)\n";
            status = kFailed;
            continue;
        }
        const std::string target = JoinPath(folder, entry.name);
        if (!WriteFileAtomically(target, block->Data(), block->Size())) {
            err << "vmf: cannot write \"" << target << "\"\n";
            status = kFailed;
            continue;
        }
        out << entry.name << " (" << block->Size() << " bytes)\n";
    }
    return status;
}

// Used for comparing folders only, so that "art/tank" and "art\tank" count as the same; files are
// opened by their unchanged paths.
std::string WithBackslashes(std::string path)
{
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

bool ParseCount(const std::string& text, size_t* value)
{
    // strtoull alone would take a sign, leading spaces or trailing text, so "-1" and "10k" are
    // refused here. Twelve digits stay far below the 64-bit limit, so the conversion cannot
    // overflow. `value` is left alone on failure.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12)
        return false;
    *value = static_cast<size_t>(std::strtoull(text.c_str(), nullptr, 10));
    return true;
}

// Collects everything in memory first and writes once at the end. The name checks come before any
// file is read, so a bad package name fails at once.
int Pack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> positional;
    size_t packedOver = kDefaultPackedOver;
    bool allPacked = false;
    bool allStored = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--packed-over") {
            if (i + 1 >= args.size() || !ParseCount(args[i + 1], &packedOver)) {
                err << "vmf: --packed-over needs a byte count\n";
                return kUsage;
            }
            ++i;
        } else if (args[i] == "--all-packed") {
            allPacked = true;
        } else if (args[i] == "--all-stored") {
            // A lone "-" is taken as a path, not as an option.
            allStored = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "vmf: unknown option \"" << args[i] << "\"\n";
            return kUsage;
        } else {
            positional.push_back(args[i]);
        }
    }
    // The two --all options contradict each other and are refused together. Either may be combined
    // with --packed-over, in which case the byte count has no effect.
    if (positional.size() != 2 || (allPacked && allStored)) {
        PrintUsage(err);
        return kUsage;
    }
    const std::string& folder = positional[0];
    const std::string& packagePath = positional[1];
    const std::string headerName = BaseName(packagePath);
    // What follows the base name must be the extension: for "Food.vmf" the base name is "Food" and
    // the rest from position 4 is ".vmf". Letter case does not matter.
    if (CompareNoCase(FilePart(packagePath).substr(headerName.size()), ".vmf") != 0) {
        err << "vmf: the package name must end in .vmf: \"" << packagePath << "\"\n";
        return kFailed;
    }
    if (headerName.empty() || headerName.size() > kVmfMaxNameLength) {
        err << "vmf: the package name \"" << headerName << "\" must have 1 to " << kVmfMaxNameLength
            << " characters\n";
        return kFailed;
    }
    if (!FolderExists(folder)) {
        err << "vmf: no folder \"" << folder << "\"\n";
        return kFailed;
    }
    CNamedList files;
    ListFiles(JoinPath(folder, "*"), FileOrder::Ascending, false, files);
    CVmfWriter writer;
    int status = kOk;
    for (CNamedItem* item = files.First(); item; item = item->Next()) {
        const std::string path = JoinPath(folder, item->Name());
        if (!FileExists(path))
            continue; // folders, "." and ".."
        // Both name and folder must match, so packing again into the source folder does not put
        // the previous package inside the new one, while a file of the same name from another
        // folder is still packed.
        if (EqualNoCase(item->Name(), FilePart(packagePath)) &&
            EqualNoCase(WithBackslashes(FolderPart(path)), WithBackslashes(FolderPart(packagePath))))
            continue; // the package being written (when it lies in the folder)
        // Rejected rather than shortened: the name would not fit the directory entry. Setting
        // `status` here stops the package from being written.
        if (item->Name().size() > kVmfMaxNameLength) {
            err << "vmf: \"" << item->Name() << "\" is longer than " << kVmfMaxNameLength
                << " characters and cannot be a member\n";
            status = kFailed;
            continue;
        }
        CDataStream stream;
        CDataBlock bytes;
        if (stream.Open(path, kSourceFile))
            bytes = stream.ReadAll();
        if (!bytes) {
            err << "vmf: cannot read \"" << path << "\"\n";
            status = kFailed;
            continue;
        }
        // Only a notice: `status` stays as it was, so an empty file does not prevent the others
        // from being packed.
        if (bytes.Size() == 0) {
            err << "vmf: \"" << item->Name() << "\" is empty; an empty member reads as missing, skipped\n";
            continue;
        }
        uint64_t fileTime = 0;
        FileModifiedTime(path, &fileTime);
        // --all-packed settles it first, then --all-stored, then the size. The limit itself is
        // still stored: with the default of 256, a file of 256 bytes is stored and one of 257 is
        // packed.
        const bool packed = allPacked || (!allStored && bytes.Size() > packedOver);
        if (!writer.Add(item->Name(), std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Size()), packed, fileTime)) {
            err << "vmf: " << writer.LastError() << "\n";
            status = kFailed;
        }
    }
    // One bad file means no package at all, rather than one that silently lacks a member. The test
    // waits until the loop is over so that all bad files are named in one run.
    if (status != kOk) {
        err << "vmf: nothing written\n";
        return status;
    }
    // Also reached when the folder holds nothing but empty files or the package being written.
    if (writer.Count() == 0) {
        err << "vmf: \"" << folder << "\" holds no files to pack\n";
        return kFailed;
    }
    if (!writer.Write(packagePath)) {
        err << "vmf: " << writer.LastError() << "\n";
        return kFailed;
    }
    out << "packed " << writer.Count() << " members into " << packagePath << "\n";
    return kOk;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        PrintUsage(err);
        return kUsage;
    }
    CVmfPackage package;
    if (!OpenPackage(package, args[0], err))
        return kFailed;
    out << "package " << package.HeaderName() << ": " << package.Count() << " members\n";
    // Prints the line for each member and texture itself; what remains here is the total and the
    // exit code.
    const int problems = CheckPackage(package, out);
    if (problems == 0) {
        out << "no problems found\n";
        return kOk;
    }
    out << problems << (problems == 1 ? " problem" : " problems") << " found\n";
    err << "vmf: \"" << args[0] << "\" holds members the aquarium will refuse\n";
    return kFailed;
}

} // namespace

int RunVmfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Asking for help is a success and prints to `out`; giving no command is a usage error and
    // prints the same text to `err`. Returning here also ensures that args[0] exists for the lines
    // below.
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(args.empty() ? err : out);
        return args.empty() ? kUsage : kOk;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "list")
        return List(rest, out, err);
    if (args[0] == "extract")
        return Extract(rest, out, err);
    if (args[0] == "pack")
        return Pack(rest, out, err);
    if (args[0] == "check")
        return Check(rest, out, err);
    err << "vmf: unknown command \"" << args[0] << "\"\n";
    PrintUsage(err);
    return kUsage;
}
