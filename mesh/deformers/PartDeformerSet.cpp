/*
 * Sets up the eight deformers from one body list and makes further sets that share the result. A
 * copy shares the recorded arrays through CSharedVector, so only the motion state has to be
 * restarted.
 */
#include "mesh/deformers/PartDeformerSet.h"

#include "mesh/MeshModelData.h"
#include "mesh/deformers/BodyList.h"

void CPartDeformerSet::Setup(MeshModelData& model)
{
  MeshBox box;
  model.BoundingBox(box);  // no positions: a zero box, and every list comes out empty
  std::vector<uint16_t> body = BuildBodyList(model, box);
  Setup(model, body);
}

void CPartDeformerSet::Setup(MeshModelData& model, const std::vector<uint16_t>& body)
{
  // Clearing first gives this set a new array, so a set that shared the old one keeps its list.
  m_body.clear();
  m_body.Edit() = body;
  for (int i = 0; i < COUNT; ++i)
    At(i).Setup(model, m_body);
}

CPartDeformerSet CPartDeformerSet::ForAnotherFish() const
{
  CPartDeformerSet copy(*this);
  for (int i = 0; i < COUNT; ++i)
    copy.At(i).RestartMotion();
  return copy;
}

CPartDeformer& CPartDeformerSet::At(int i)
{
  CPartDeformer* const all[COUNT] = {&tail, &dorsal, &pectoral, &eyes, &anal, &pelvic, &sides, &mouth};
  // Out-of-range numbers are clamped: -1 gives the tail, 8 the mouth.
  return *all[i < 0 ? 0 : i >= COUNT ? COUNT - 1 : i];
}
