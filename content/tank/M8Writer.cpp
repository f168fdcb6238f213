/*
 * Turns a tree of mesh nodes into one byte stream. EncodeM8 starts a recursion in which each node
 * is checked as a whole, then written as flags, name, matrix, bounds and its optional blocks,
 * followed by its child's record and then its sibling's. Nothing in the stream marks where a block
 * begins, so the flags and the fixed block order are what a reader has to go by. Bounds are
 * written as stored, so ComputeBounds has to run after the vertices are final and before encoding.
 */
#include "content/tank/M8Writer.h"

#include "content/tank/ByteWriter.h"

#include <algorithm>
#include <cmath>

namespace content {

// Three floats of position make 12 bytes, two texture coordinates bring it to 20, and a normal on
// top of that to 32. CheckNode relies on the 0 to reject other formats.
uint32_t FvfStride(uint32_t fvf)
{
    switch (fvf) {
    case kFvfPosition:
        return 12;
    case kFvfPositionTex:
        return 20;
    case kFvfPositionNormalTex:
        return 32;
    default:
        return 0;
    }
}

size_t M8Node::VertexCount() const
{
    const uint32_t stride = FvfStride(fvf);
    // Testing the stride avoids a division by zero. With 64 floats and a stride of 32 this gives
    // 64 * 4 / 32 = 8 vertices; an incomplete last vertex is not counted.
    return stride ? vertices.size() * 4 / stride : 0;
}

void M8Node::ComputeBounds()
{
    // Every known format begins with the position, so the first three floats of each vertex are
    // enough here.
    const size_t floats = FvfStride(fvf) / 4;
    const size_t n = VertexCount();
    if (n == 0) {
        box = M8Box{};
        sphere[0] = sphere[1] = sphere[2] = sphere[3] = 0.0f;
        return;
    }
    for (int a = 0; a < 3; ++a) {
        // Starting from the first vertex instead of zero keeps the origin out of the box of a mesh
        // that lies away from it.
        box.min[a] = box.max[a] = vertices[a];
    }
    for (size_t i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a) {
            box.min[a] = std::min(box.min[a], vertices[i * floats + a]);
            box.max[a] = std::max(box.max[a], vertices[i * floats + a]);
        }
    float r2 = 0.0f;
    for (int a = 0; a < 3; ++a)
        sphere[a] = (box.min[a] + box.max[a]) * 0.5f;
    // A second pass, because the centre is known only once the box is complete. For (0,0,0),
    // (2,0,0) and (0,2,0) the centre is (1,1,0) and the radius the square root of 2.
    for (size_t i = 0; i < n; ++i) {
        float d2 = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const float d = vertices[i * floats + a] - sphere[a];
            d2 += d * d;
        }
        r2 = std::max(r2, d2);
    }
    sphere[3] = std::sqrt(r2);
}

// Each test here must match the condition under which PutNode writes that block, or the stream no
// longer agrees with its flags. A node with geometry, subsets and materials gives 0x000B.
uint16_t M8Node::Flags() const
{
    uint16_t f = 0;
    if (!vertices.empty())
        f |= 0x0001;
    if (!subsets.empty()) {
        f |= 0x0002;
        if (writeSubsetBoxes)
            f |= 0x0004;
    }
    if (!materials.empty())
        f |= 0x0008;
    if (!values.empty())
        f |= 0x0010;
    if (hasTiming)
        f |= 0x0100;
    if (hasKeyframes)
        f |= 0x0200;
    if (child)
        f |= 0x1000;
    if (sibling)
        f |= 0x2000;
    return f;
}

namespace {

bool PutName(CByteWriter& w, const std::string& name, std::string& error)
{
    if (name.size() > 254) {
        error = "name longer than 254 characters: " + name.substr(0, 32) + "...";
        return false;
    }
    // The length byte counts the terminating zero, so 254 characters give 255, the largest value
    // it can hold. "reef" is written as 5 and then five bytes.
    w.U8(uint32_t(name.size() + 1));
    w.Raw(reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
    return true;
}

void PutColor(CByteWriter& w, const std::array<float, 4>& c)
{
    for (float v : c)
        w.F32(v);
}

// Only the number of keys is written, not the number of values in each, so the widths have to be
// checked by KeysValid beforehand. An empty list is a single zero count.
void PutKeys(CByteWriter& w, const std::vector<M8Key>& keys)
{
    w.U32(uint32_t(keys.size()));
    for (const M8Key& k : keys) {
        w.U32(k.time);
        for (float v : k.values)
            w.F32(v);
    }
}

bool KeysValid(const std::vector<M8Key>& keys, size_t floats)
{
    return std::all_of(keys.begin(), keys.end(), [floats](const M8Key& k) { return k.values.size() == floats; });
}

bool CheckNode(const M8Node& n, std::string& error)
{
    const uint32_t stride = FvfStride(n.fvf);
    if (!n.vertices.empty()) {
        if (!stride) {
            error = "unknown vertex format in node " + n.name;
            return false;
        }
        // Safe to divide only after the stride test above.
        if ((n.vertices.size() * 4) % stride) {
            error = "vertex data is not a whole number of vertices in node " + n.name;
            return false;
        }
        if (n.indices.size() % 3) {
            error = "index count is not a multiple of 3 in node " + n.name;
            return false;
        }
    }
    const size_t vcount = n.VertexCount();
    // Without vertices the count is 0, so a node that has indices but no vertices fails here.
    for (uint16_t i : n.indices)
        if (i >= vcount) {
            error = "index out of range in node " + n.name;
            return false;
        }
    if (!n.subsets.empty()) {
        size_t next = 0;
        for (const M8Subset& s : n.subsets) {
            // Each subset must start where the previous one ended. With 9 indices, subsets of 2
            // and 1 triangles must start at 0 and 6, and `next` ends at 9.
            if (s.firstIndex != next || size_t(s.firstIndex) + size_t(s.triangleCount) * 3 > n.indices.size() ||
                size_t(s.firstVertex) + s.vertexCount > vcount) {
                error = "subsets do not cover the index list in order in node " + n.name;
                return false;
            }
            for (uint32_t k = 0; k < s.triangleCount * 3; ++k) {
                const uint16_t i = n.indices[s.firstIndex + k];
                if (i < s.firstVertex || i >= s.firstVertex + s.vertexCount) {
                    error = "an index lies outside its subset's vertex range in node " + n.name;
                    return false;
                }
            }
            next = s.firstIndex + s.triangleCount * 3;
        }
        if (next != n.indices.size()) {
            error = "subsets do not cover every triangle in node " + n.name;
            return false;
        }
    }
    if (n.hasKeyframes &&
        !(KeysValid(n.keyframes.rotation, 4) && KeysValid(n.keyframes.scale, 3) &&
          KeysValid(n.keyframes.position, 3) && KeysValid(n.keyframes.matrix, 16))) {
        error = "keyframe with the wrong number of values in node " + n.name;
        return false;
    }
    return true;
}

// Writes one record and, by recursion, everything below and after it. On failure the writer may
// already hold part of the tree, which EncodeM8 then discards.
bool PutNode(CByteWriter& w, const M8Node& n, std::string& error)
{
    if (!CheckNode(n, error))
        return false;
    w.U16(n.Flags());
    if (!PutName(w, n.name, error))
        return false;
    for (float v : n.matrix)
        w.F32(v);
    for (int a = 0; a < 3; ++a)
        w.F32(n.box.min[a]);
    for (int a = 0; a < 3; ++a)
        w.F32(n.box.max[a]);
    for (float v : n.sphere)
        w.F32(v);

    if (!n.vertices.empty()) {
        w.U32(n.fvf);
        w.U32(uint32_t(n.VertexCount()));
        w.U32(uint32_t(n.indices.size()));
        for (float v : n.vertices)
            w.F32(v);
        for (uint16_t i : n.indices)
            w.U16(i);
    }
    if (!n.subsets.empty()) {
        w.U32(uint32_t(n.subsets.size()));
        for (const M8Subset& s : n.subsets) {
            w.U32(s.material);
            w.U32(s.firstIndex);
            w.U32(s.triangleCount);
            w.U32(s.firstVertex);
            w.U32(s.vertexCount);
            w.U32(0);
            w.U32(0);
        }
        // The material of every triangle, as u32, in a packed block.
        CByteWriter perTriangle;
        // CheckNode has made sure that the subsets follow the index list, so entry t belongs to
        // triangle t. Subsets of 2 and 1 triangles with materials 0 and 1 give 0, 0, 1.
        for (const M8Subset& s : n.subsets)
            for (uint32_t t = 0; t < s.triangleCount; ++t)
                perTriangle.U32(s.material);
        w.PackedBlock(perTriangle.Bytes());
        if (n.writeSubsetBoxes) {
            const size_t floats = FvfStride(n.fvf) / 4;
            for (const M8Subset& s : n.subsets) {
                float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
                for (uint32_t k = 0; k < s.triangleCount * 3; ++k) {
                    const float* p = &n.vertices[n.indices[s.firstIndex + k] * floats];
                    for (int a = 0; a < 3; ++a) {
                        // The first corner sets the box and later ones widen it; a subset without
                        // triangles keeps an all-zero box.
                        lo[a] = k ? std::min(lo[a], p[a]) : p[a];
                        hi[a] = k ? std::max(hi[a], p[a]) : p[a];
                    }
                }
                for (float v : lo)
                    w.F32(v);
                for (float v : hi)
                    w.F32(v);
            }
        }
    }
    if (!n.materials.empty()) {
        w.U32(uint32_t(n.materials.size()));
        for (const M8Material& m : n.materials) {
            PutColor(w, m.diffuse);
            PutColor(w, m.ambient);
            PutColor(w, m.specular);
            PutColor(w, m.emissive);
            w.F32(m.power);
            w.U8(m.cull);
            w.U8(m.blend);
            w.U8(m.sourceBlend);
            w.U8(m.destBlend);
            w.U32(m.colorKey);
            w.Zeros(16);
        }
        // Names vary in length, so they follow in a second pass, in material order, after all the
        // fixed records of 92 bytes each.
        for (const M8Material& m : n.materials) {
            if (m.texture.empty()) {
                // A lone zero length marks an untextured material; PutName would write a length of
                // 1 and a terminator.
                w.U8(0);
            } else if (!PutName(w, m.texture, error)) {
                return false;
            }
        }
    }
    if (!n.values.empty()) {
        w.U32(uint32_t(n.values.size()));
        for (uint32_t v : n.values)
            w.U32(v);
    }
    if (n.hasTiming) {
        w.U32(n.timing.a);
        w.U8(n.timing.aVariation);
        w.U32(n.timing.b);
        w.U8(n.timing.bVariation);
        w.F32(n.timing.c);
        w.U8(n.timing.cVariation);
        w.U32(n.timing.d);
    }
    if (n.hasKeyframes) {
        PutKeys(w, n.keyframes.rotation);
        PutKeys(w, n.keyframes.scale);
        PutKeys(w, n.keyframes.position);
        PutKeys(w, n.keyframes.matrix);
    }
    // The child's whole subtree comes before the sibling. Long sibling chains also deepen the
    // recursion.
    if (n.child && !PutNode(w, *n.child, error))
        return false;
    if (n.sibling && !PutNode(w, *n.sibling, error))
        return false;
    return true;
}

} // namespace

std::vector<uint8_t> EncodeM8(const M8Node& node, std::string& error)
{
    CByteWriter w;
    if (!PutNode(w, node, error))
        return {};
    return w.Take();
}

} // namespace content
