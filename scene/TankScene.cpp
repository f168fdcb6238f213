/*
 * Holds the state of the loaded tank and recomputes it in order of dependence when the tank, the
 * back buffer or a setting changes. The camera is fitted from the layout, the emitter is placed
 * from the camera, and the water's flow and the bubble column follow from the emitter. What
 * concerns the fish goes out through ISceneWorld. The settings are held by reference, so the
 * caller's changes are seen at the next call.
 */
#include "scene/TankScene.h"

#include "scene/BackgroundLight.h"

CTankScene::CTankScene(AppSettings& settings, ISceneWorld& world) : m_settings(settings), m_world(world)
{
  m_bubbles.ApplyAmount(settings.bubbleAmount);
}

void CTankScene::FitCamera(uint32_t width, uint32_t height)
{
  m_width = width;
  m_height = height;
  m_camera = SetCamera(width, height, m_layout.sand, m_layout.set);
}

void CTankScene::PlaceBubbles()
{
  m_emitter = PlaceEmitter(m_settings, m_camera, m_layout.set);
  // The bubbles end at the emitter's current top: a new tank or camera takes effect at once.
  m_bubbles.SetEmitter(m_emitter);
  m_world.SetBubbleColumn(BubbleColumnFor(m_settings, m_emitter));
}

void CTankScene::AimWater()
{
  m_layout.frontWater.AimFlow(m_emitter.ex, m_emitter.ez);
  m_layout.backWater.AimFlow(m_emitter.ex, m_emitter.ez);
}

void CTankScene::ApplyTank(STankLayout layout, uint32_t width, uint32_t height, bool restart)
{
  // The layout goes in first, because FitCamera and PlaceBubbles read m_layout rather than the
  // parameter.
  m_layout = std::move(layout);
  FitCamera(width, height);
  m_lights.Rebuild(restart, m_settings);
  PlaceBubbles();
  // The coordinates depend on the emitter's depth, so PlaceBubbles has to run before this.
  m_layout.frontWater.ResetCoordinates(m_emitter.ez);
  m_layout.backWater.ResetCoordinates(m_emitter.ez);
  AimWater();
  m_world.SetFishBounds(FishBounds(width, height, m_camera, m_layout.set));
}

void CTankScene::Restore(uint32_t width, uint32_t height)
{
  FitCamera(width, height);
  PlaceBubbles();
  m_world.SetFishBounds(FishBounds(width, height, m_camera, m_layout.set));
  m_lights.Rebuild(false, m_settings);
  m_bubbles.FillOnFirstRestore(m_settings);
}

void CTankScene::Step(double now, float frameTime, bool* lightsChanged)
{
  // Under the lock the cycle is not stepped and this stays false, so the caller is told of no
  // change.
  bool changed = false;
  if (!m_settings.lightLock)
    changed = m_lights.Step(now, frameTime, m_settings);
  if (lightsChanged)
    *lightsChanged = changed;
  const bool curtain = m_settings.bubbleCurtain != 0;
  m_layout.frontWater.Step(frameTime, curtain, m_emitter.ez);
  m_layout.backWater.Step(frameTime, curtain, m_emitter.ez);
  m_bubbles.Step(frameTime, m_settings);
}

void CTankScene::BubblePlacementChanged()
{
  PlaceBubbles();
  AimWater();
}

void CTankScene::BubbleAmountChanged()
{
  PlaceBubbles();
  m_bubbles.ApplyAmount(m_settings.bubbleAmount);
}

void CTankScene::LightColourChanged(int index, double now)
{
  // With the lock left on, Step would skip the cycle that Start sets going below.
  m_settings.lightLock = 0;
  m_settings.lockedColorIndex = 0;
  m_settings.lightMorphProgress = 0.0f;
  m_lights.Start(index, now);
}

float CTankScene::BackgroundSplitHeight() const
{
  return BackgroundSplit(float(m_width), float(m_height), m_layout.set[TANKSET_SPLIT_RATIO], m_camera.wideScreen);
}
