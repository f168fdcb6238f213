/*
 * Writes a byte block behind a flag and two sizes, compressed only when that saves space.
 */
#include "content/tank/ByteWriter.h"

#include "content/vmf/VmfWriter.h"

namespace content {

void CByteWriter::PackedBlock(const std::vector<uint8_t>& raw)
{
    const std::vector<uint8_t> packed = raw.empty() ? std::vector<uint8_t>() : DeflateRaw(raw.data(), raw.size());
    // Strictly smaller, so two equal sizes always mean that the bytes are stored as they are.
    const bool usePacked = !packed.empty() && packed.size() < raw.size();
    U8('P');
    U32(uint32_t(raw.size()));
    U32(uint32_t(usePacked ? packed.size() : raw.size()));
    if (usePacked)
        Raw(packed.data(), packed.size());
    else
        Raw(raw.data(), raw.size());
}

} // namespace content
