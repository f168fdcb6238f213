// Reads the input as a sequence of stored and packed blocks from memory; the first byte chooses the form
// of each block in turn, as settings files and tank meshes mix them.
#include "package/DataStream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t forms = data[0];
    CDataStream stream;
    if (!stream.Open("", kSourceMemory, data + 1, size - 1))
        __builtin_trap();
    for (int i = 0; i < 8; ++i) {
        const CDataBlock block = (forms >> i) & 1 ? stream.ReadPackedBlock() : stream.ReadStoredBlock();
        if (block && block.Data()[block.Size()] != 0)
            __builtin_trap();
        if (!block)
            break;
    }
    const CDataBlock all = stream.ReadAll();
    if (!all || all.Size() != size - 1)
        __builtin_trap();
    return 0;
}
