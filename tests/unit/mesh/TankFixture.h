/*
 * Growing a byte vector in little-endian order, a Writer collects one file while the free
 * functions append a section apiece to it. The caller supplies the order: a header whose flags
 * announce the sections, then those sections. Nothing here checks that flags and sections agree,
 * which lets tests write broken files too.
 */
#pragma once
// Builds tank mesh files in memory, field by field, for the reader tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace m8 {

struct Writer
{
  std::vector<uint8_t> b;
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v)
  {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v)
  {
    for (int i = 0; i < 4; ++i)
      U8(v >> (8 * i));
  }
  void F32(float f)
  {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Bytes(const void* p, size_t n) { b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); }
  void Name(const std::string& s)
  {
    // The length byte counts the terminating zero: "front" is stored as 6 and then six bytes, and
    // a name can have at most 254 characters.
    U8(static_cast<uint32_t>(s.size() + 1));
    Bytes(s.c_str(), s.size() + 1);
  }
  // Packed block: DEFLATE when `compress`, else verbatim (packed size = raw size).
  void Packed(const std::vector<uint8_t>& raw, bool compress)
  {
    U8('P');
    U32(static_cast<uint32_t>(raw.size()));
    if (!compress) {
      U32(static_cast<uint32_t>(raw.size()));
      Bytes(raw.data(), raw.size());
      return;
    }
    z_stream z{};
    // Negative window bits give raw DEFLATE, without zlib header or checksum.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Tiny inputs can grow when deflated; the spare bytes give the single Z_FINISH call room to
    // end the stream.
    std::vector<uint8_t> out(raw.size() + 64);
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    U32(static_cast<uint32_t>(out.size()));
    Bytes(out.data(), out.size());
  }
};

// flags, name, identity matrix, box (-1..1 scaled by `size`), sphere.
inline void Header(Writer& w, uint16_t flags, const std::string& name, float size = 1.0f)
{
  w.U16(flags);
  w.Name(name);
  for (int i = 0; i < 16; ++i)
    w.F32(i % 5 == 0 ? 1.0f : 0.0f);
  for (int i = 0; i < 3; ++i)
    w.F32(-size);
  for (int i = 0; i < 3; ++i)
    w.F32(size);
  for (int i = 0; i < 3; ++i)
    w.F32(0);
  // The factor is the square root of 3, so the radius reaches the box corners: size 2 gives about
  // 3.46.
  w.F32(size * 1.7320508f);
}

// Geometry of position-only vertices (format 0x002).
inline void Geometry(Writer& w, const std::vector<float>& xyz, const std::vector<uint16_t>& indices)
{
  w.U32(0x002);
  w.U32(static_cast<uint32_t>(xyz.size() / 3));
  w.U32(static_cast<uint32_t>(indices.size()));
  for (float f : xyz)
    w.F32(f);
  for (uint16_t i : indices)
    w.U16(i);
}

struct Subset
{
  uint32_t material, firstIndex, triangles, firstVertex, vertexCount;
};

inline void Subsets(Writer& w, const std::vector<Subset>& subsets, bool compress = true)
{
  w.U32(static_cast<uint32_t>(subsets.size()));
  Writer perTriangle;
  for (const Subset& s : subsets) {
    w.U32(s.material);
    w.U32(s.firstIndex);
    w.U32(s.triangles);
    w.U32(s.firstVertex);
    w.U32(s.vertexCount);
    w.U32(0);
    w.U32(0);
    // Two subsets of two triangles with materials 0 and 1 pack 0, 0, 1, 1, which is 16 raw bytes.
    for (uint32_t t = 0; t < s.triangles; ++t)
      perTriangle.U32(s.material);
  }
  w.Packed(perTriangle.b, compress);
}

// A 92-byte material: diffuse (r, 0.5, 0.25, a), ambient 0, specular 0, emissive 0, power 8.
inline void Material(Writer& w, float r, float a, uint8_t cull, uint8_t blend, uint8_t src, uint8_t dst, uint32_t key)
{
  // Seventeen floats take 68 bytes; the four mode bytes and the key bring the offset to 76, where
  // the 16 filler bytes start.
  const float floats[17] = {r, 0.5f, 0.25f, a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8.0f};
  for (float f : floats)
    w.F32(f);
  w.U8(cull);
  w.U8(blend);
  w.U8(src);
  w.U8(dst);
  w.U32(key);
  for (int i = 0; i < 16; ++i)
    w.U8(0xEE);
}

} // namespace m8
