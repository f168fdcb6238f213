#pragma once
// The `vmf` command-line tool for people who make their own packs:
//   vmf list PACKAGE                         members: name, stored or packed, stored size, raw size
//   vmf extract PACKAGE [MEMBER...] [-o DIR]  members (all when none named) into DIR (default: .)
//   vmf pack FOLDER PACKAGE.vmf [--packed-over BYTES | --all-packed | --all-stored]
//        every file of FOLDER as a member, in name order; files larger than BYTES (default 256) are
//        packed; member times are the files' modification times; the header name is the base name of
//        PACKAGE.vmf, as the reader requires.
//   vmf check PACKAGE                        whether each member is taken by the program's own readers:
//        images decode, meshes load, the textures meshes name are members (see VmfCheck.h).
// Returns the process exit code: 0 on success, 1 on bad input or a failed operation, 2 on a usage error.
#include <ostream>
#include <string>
#include <vector>

constexpr size_t kDefaultPackedOver = 256;

int RunVmfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
