// The fish world's parts that read mesh data: species from an attribute file and a model, obstacles
// from tank mesh nodes.
#include <vector>

#include "mesh/MeshModelData.h"
#include "mesh/TankMesh.h"
#include "mesh/VertexFormat.h"
#include "sim/FishWorld.h"

// Everything is checked before the first fish is made, so a rejected species leaves the world
// unchanged.
int CFishWorld::AddSpeciesFromModel(const char* attributesText, size_t attributesSize,
                                    const std::shared_ptr<const MeshModelData>& model, int species,
                                    const CSourceMotion* parts)
{
  CFishAttributes attributes;
  if (!ParseFishAttributes(attributesText, attributesSize, &attributes) || attributes.count <= 0 || !model)
    return 0;
  MeshBox box;
  if (!model->BoundingBox(box))
    return 0;
  const CBox3 modelBox = CBox3::FromMinMax({box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z});
  const float radius = model->BoundingRadius();
  int added = 0;
  std::shared_ptr<const CDeformSet> prepared;  // the same for every fish of the model
  for (int i = 0; i < attributes.count; ++i) {
    auto fish = std::make_shared<CFish>();
    fish->BindModelBox(modelBox, radius);
    fish->SetModel(model, prepared, parts);
    // The first pass hands SetModel a null set, which makes it prepare one; later fish reuse that
    // set instead of preparing their own.
    prepared = fish->DeformSet();
    fish->SetSpecies(species);
    AddFish(fish);
    // By now AddFish has set the fish's world pointer. The count stored here is what RemoveSpecies
    // later reads.
    fish->ApplyAttributes(attributes);
    ++added;
  }
  return added;
}

bool CFishWorld::AddObstacleTankNode(const TankNode& node)
{
  if (!(node.vertexFormat & Fvf::Xyz) || node.vertexCount == 0 || node.indices.size() < 3)
    return false;
  std::vector<Vec3> positions(node.vertexCount);
  for (uint32_t v = 0; v < node.vertexCount; ++v) {
    float p[3];
    // One unreadable vertex rejects the whole node, before any obstacle has been added.
    if (!node.Position(v, p))
      return false;
    positions[v] = {p[0], p[1], p[2]};
  }
  const size_t before = m_obstacleMeshes.size();
  AddObstacleMesh(positions.data(), static_cast<int>(positions.size()), node.indices.data(),
                  static_cast<int>(node.indices.size()));
  // AddObstacleMesh returns nothing, so success shows only in the list's growth; it stays the same
  // when no triangle has all its indices within the vertices.
  return m_obstacleMeshes.size() > before;
}
