#pragma once
// The aquarium's scene state between the device and the fish world: the tank's layout ("TankSet",
// sand measures, water surfaces), the camera fitted to the back buffer, the light cycle, the bubble
// emitter and bubbles. It keeps the orders the frame depends on: a tank load sets the camera, rebuilds
// the lights, places the emitter, resets the water coordinates and aims the flow, then gives the world
// its bounds; a device restore recomputes camera, emitter and bounds for the new back buffer; a step
// advances lights (unless locked), water and bubbles.
//
// Drawing stays with the renderers (CBackgroundLight, CBubbleRenderer, the tank meshes); they read the
// state here.
#include <cstdint>

#include "scene/BubbleEmitter.h"
#include "scene/BubbleSystem.h"
#include "scene/LightSystem.h"
#include "scene/TankCamera.h"
#include "scene/TankSet.h"
#include "scene/WaterSurface.h"
#include "settings/AppSettings.h"

// What the scene tells the fish world.
class ISceneWorld {
 public:
  virtual void SetBubbleColumn(const SBubbleColumn& column) = 0;
  virtual void SetFishBounds(const SFishBox& box) = 0;

 protected:
  ~ISceneWorld() = default;
};

// What a loaded tank hands the scene (the meshes themselves stay with the mesh layer).
struct STankLayout {
  STankSet set;
  STankSandMeasures sand;
  CWaterSurface frontWater;  // "FW.m8" with "FW.set"
  CWaterSurface backWater;   // "BW.m8" with "BW.set"
  bool hasWater = false;
};

class CTankScene {
 public:
  CTankScene(AppSettings& settings, ISceneWorld& world);

  // LoadTank after its meshes: camera, lights (restart: from colour 0), emitter, water coordinates
  // and flow, fish bounds.
  void ApplyTank(STankLayout layout, uint32_t width, uint32_t height, bool restart);
  // RestoreDeviceResources: camera, emitter and bounds for the back buffer; the lights' background
  // for it; on the first restore the bubble stream fills at once.
  void Restore(uint32_t width, uint32_t height);
  // StepScene's scene part. True in `lightsChanged` when the light colours must be applied.
  void Step(double now, float frameTime, bool* lightsChanged);

  // The bubble settings changed (keys, the dialog): location, rising or curtain; amount; power.
  void BubblePlacementChanged();
  void BubbleAmountChanged();
  void BubblePowerChanged() { PlaceBubbles(); }
  // The lock byte changed.
  void LightLockChanged(double now) { m_lights.SetLock(m_settings.lightLock != 0, m_settings, now); }
  // A colour was chosen in the settings dialog: it shows at once, held from now.
  void StartLights(int index, double now) { m_lights.Start(index, now); }
  // The dialog changed colour `index`: the lock goes off and that colour shows at once, held.
  void LightColourChanged(int index, double now);

  SLightFrame LightColours() const { return m_lights.Colours(m_settings); }
  // The background's split height for the current back buffer.
  float BackgroundSplitHeight() const;
  Vec3 LightDirection() const { return m_layout.set.LightDirection(); }

  const STankCamera& Camera() const { return m_camera; }
  const SBubbleEmitter& Emitter() const { return m_emitter; }
  const CBubbleSystem& Bubbles() const { return m_bubbles; }
  const CLightSystem& Lights() const { return m_lights; }
  const STankLayout& Layout() const { return m_layout; }
  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }

 private:
  void FitCamera(uint32_t width, uint32_t height);
  void PlaceBubbles();
  void AimWater();

  AppSettings& m_settings;
  ISceneWorld& m_world;
  STankLayout m_layout;
  STankCamera m_camera;
  SBubbleEmitter m_emitter;
  CBubbleSystem m_bubbles;
  CLightSystem m_lights;
  uint32_t m_width = 0, m_height = 0;
};
