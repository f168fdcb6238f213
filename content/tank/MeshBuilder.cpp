/*
 * Gathers geometry into one group per material and flattens the groups into a single node with
 * shared vertex and index lists. AddMaterial hands out the group number that Add needs, and Build
 * then sorts the groups and emits a subset and a material for each. Build leaves the groups
 * unchanged.
 */
#include "content/tank/MeshBuilder.h"

#include <algorithm>

namespace content {

int CMeshBuilder::AddMaterial(const M8Material& material)
{
    m_groups.push_back(Group{material, MeshPart{}});
    return int(m_groups.size() - 1);
}

void CMeshBuilder::Add(int material, const MeshPart& part)
{
    // The number must come from AddMaterial, as it indexes the groups directly.
    m_groups[size_t(material)].part.Append(part);
}

size_t CMeshBuilder::VertexCount() const
{
    size_t n = 0;
    for (const Group& g : m_groups)
        n += g.part.vertices.size();
    return n;
}

size_t CMeshBuilder::TriangleCount() const
{
    size_t n = 0;
    for (const Group& g : m_groups)
        n += g.part.triangles.size() / 3;
    return n;
}

bool CMeshBuilder::Build(const std::string& nodeName, uint32_t fvf, M8Node& node, std::string& error) const
{
    if (VertexCount() > 65535) {
        error = nodeName + ": " + std::to_string(VertexCount()) + " vertices do not fit 16-bit indices";
        return false;
    }
    node = M8Node{};
    node.name = nodeName;
    node.fvf = fvf;
    // The program draws subset j with material j, in that order, with depth writes on. A
    // see-through group hides what is drawn after it behind it, so those groups come after the
    // opaque ones, the most transparent (the farthest away) first.
    std::vector<size_t> order;
    for (size_t g = 0; g < m_groups.size(); ++g)
        order.push_back(g);
    // Alphas of 1, 0.3, 1 and 0.6 give the order 0, 2, 3, 1; the stable sort keeps equal ones as
    // added.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return m_groups[a].material.diffuse[3] > m_groups[b].material.diffuse[3];
    });
    uint32_t vbase = 0;
    for (size_t g : order) {
        const MeshPart& part = m_groups[g].part;
        if (part.triangles.empty()) {
            error = nodeName + ": material " + std::to_string(g) + " has no triangles";
            return false;
        }
        M8Subset s;
        // Numbered by position after sorting, which matches the material pushed below.
        s.material = uint32_t(node.subsets.size());
        s.firstIndex = uint32_t(node.indices.size());
        s.triangleCount = uint32_t(part.triangles.size() / 3);
        s.firstVertex = vbase;
        s.vertexCount = uint32_t(part.vertices.size());
        for (const MeshVertex& v : part.vertices) {
            node.vertices.insert(node.vertices.end(), {v.p.x, v.p.y, v.p.z});
            if (fvf == kFvfPositionNormalTex)
                node.vertices.insert(node.vertices.end(), {v.n.x, v.n.y, v.n.z});
            if (fvf != kFvfPosition)
                node.vertices.insert(node.vertices.end(), {v.u, v.v});
        }
        // Part indices start at 0, so they are shifted past the earlier groups: after 100
        // vertices, index 5 becomes 105. The limit checked at the top keeps the result within 16
        // bits.
        for (uint32_t i : part.triangles)
            node.indices.push_back(uint16_t(vbase + i));
        node.subsets.push_back(s);
        node.materials.push_back(m_groups[g].material);
        vbase += s.vertexCount;
    }
    node.ComputeBounds();
    return true;
}

} // namespace content
