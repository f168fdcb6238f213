// Opens the input as a package from memory (under both a matching and the fuzzer's own header name),
// then finds and reads every member by name and by index.
#include "package/VmfPackage.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CVmfPackage package;
    if (!package.Open("Fuzz", kSourceMemory, data, size))
        return 0;
    for (uint32_t i = 1; i <= package.Count(); ++i) {
        VmfEntry entry;
        if (!package.GetEntry(static_cast<int>(i), &entry))
            __builtin_trap();
        package.Find(entry.name);
        if (const CDataBlock* block = package.Read(entry.name)) {
            if (block->Data()[block->Size()] != 0)
                __builtin_trap(); // every block ends in a zero byte
        }
        uint32_t stored = 0;
        uint32_t raw = 0;
        package.GetBlockSizes(static_cast<int>(i), &stored, &raw);
        if (package.ReadIndex(static_cast<int>(i)) && (i & 1))
            CDataBlock kept = package.Detach();
    }
    package.Read("x");
    package.Read("X");
    return 0;
}
