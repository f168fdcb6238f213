/*
 * Forwards the scene's bubble column, fish box and tank clicks to CFishWorld, repacking the box as
 * CBounds and passing the camera's projection and view separately.
 */
#include "scene/FishWorldLink.h"

#include "sim/FishWorld.h"

void CFishWorldLink::SetBubbleColumn(const SBubbleColumn& column)
{
  m_world.SetBubbleColumn(column.point, column.curtain);
}

void CFishWorldLink::SetFishBounds(const SFishBox& box)
{
  m_world.SetBounds(CBounds{box.min, box.max});
}

bool PickFishAt(CFishWorld& world, const STankCamera& camera, float x, float y)
{
  return world.Pick(x, y, camera.projection, camera.view);
}

bool DropFoodAt(CFishWorld& world, const CFoodModel* model, const STankCamera& camera, float x, float y)
{
  return world.DropFood(0, model, x, y, camera.projection, camera.view);
}
