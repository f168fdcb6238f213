#include "sim/FoodPellet.h"

namespace {
constexpr float PI = 3.14159265f;

std::shared_ptr<const CShape> PelletBox(const CFoodModel* model)
{
  // Half the model's box extents, in model units: the collider's matrix carries the draw scale.
  const Vec3 half = model ? (model->boxMax - model->boxMin) * 0.5f : Vec3(1, 1, 1);
  return std::make_shared<CCentredBox>(half);
}
}  // namespace

CFoodPellet::CFoodPellet(int foodType, const CFoodModel* model, CFoodManager* manager, const Vec3& position,
                         int wobbleCounter)
  : m_foodType(foodType), m_manager(manager), m_model(model),
    m_matrix(Matrix4::Scaling(PELLET_DRAW_SCALE) * Matrix4::RotationY(PI)), m_collider(PelletBox(model), &m_matrix),
    m_wobble(wobbleCounter)
{
  m_matrix.SetRow(3, position);
}
