#pragma once
// The scene's link to the simulation world: the bubble column and the fish box go to CFishWorld, and
// clicks in the tank go to its picking and feeding through the tank camera.
#include "scene/TankCamera.h"
#include "scene/TankScene.h"

class CFishWorld;
struct CFoodModel;

class CFishWorldLink final : public ISceneWorld {
 public:
  explicit CFishWorldLink(CFishWorld& world) : m_world(world) {}
  void SetBubbleColumn(const SBubbleColumn& column) override;
  void SetFishBounds(const SFishBox& box) override;

 private:
  CFishWorld& m_world;
};

// The hand tool: the nearest fish under the click (normalised device coordinates) dashes.
bool PickFishAt(CFishWorld& world, const STankCamera& camera, float x, float y);
// The feed tool: food of type 0 (the model may be null when "Food.vmf" is missing) under the click.
bool DropFoodAt(CFishWorld& world, const CFoodModel* model, const STankCamera& camera, float x, float y);
