#include "content/tank/ByteWriter.h"

#include <zlib.h>

namespace content {

namespace {
// Raw DEFLATE (window bits -15: no zlib header), level 9; empty on failure.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw)
{
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&zs, uLong(raw.size())) + 16);
    zs.next_in = const_cast<Bytef*>(raw.data());
    zs.avail_in = uInt(raw.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return {};
    out.resize(produced);
    return out;
}
} // namespace

void CByteWriter::PackedBlock(const std::vector<uint8_t>& raw)
{
    const std::vector<uint8_t> packed = raw.empty() ? std::vector<uint8_t>() : Deflate(raw);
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
