#pragma once
// Collects mesh parts by material and builds one .m8 node: subset j is drawn with material j, and
// each subset's vertices are contiguous so that its indices stay within its own vertex range.
// Opaque materials keep the order they were added in; see-through ones (diffuse alpha below 1)
// follow, the most transparent first.
#include "content/tank/M8Writer.h"
#include "content/tank/MeshPart.h"

#include <string>
#include <vector>

namespace content {

class CMeshBuilder {
public:
    // Returns the group to add parts to (its subset index once built follows the order above).
    int AddMaterial(const M8Material& material);
    void Add(int material, const MeshPart& part);
    size_t VertexCount() const;
    size_t TriangleCount() const;
    const MeshPart& Part(int material) const { return m_groups[size_t(material)].part; }

    // fvf: kFvfPositionNormalTex, kFvfPositionTex or kFvfPosition. False (with a reason) when the
    // mesh has more vertices than 16-bit indices reach or a group is empty.
    bool Build(const std::string& nodeName, uint32_t fvf, M8Node& node, std::string& error) const;

private:
    struct Group {
        M8Material material;
        MeshPart part;
    };
    std::vector<Group> m_groups;
};

} // namespace content
