#pragma once
// CAquariumScene: the aquarium's scene objects and the order of their work over the 3D interface —
// what CAquariumApp does in its device and frame slots, kept free of Windows so that the order can be
// checked on the recording device.
//
// Life (the framework decides when): Load after each device creation (textures, tank meshes and
// layout, the world's environment, the fish), Restore after each creation and reset (camera, emitter,
// bounds, then the device objects and state blocks), Step and Draw per frame, Lose before a reset and
// before the device goes (every default-pool object and state block), Unload when the device goes
// (meshes, textures, fish and obstacles).
//
// Ownership: the scene owns its world, renderers, textures and tank meshes; the device and the system
// package are borrowed and must outlive Unload.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mesh/model/MeshModel.h"
#include "mesh/model/ModelTextureCache.h"
#include "package/NamedList.h"
#include "package/VmfPackage.h"
#include "package/texture/TextureManager.h"
#include "platform/gfx/Gfx.h"
#include "scene/BackgroundLight.h"
#include "scene/BubbleRenderer.h"
#include "scene/FishPopulation.h"
#include "scene/FishWorldLink.h"
#include "scene/TankScene.h"
#include "scene/aquarium/SceneOverlay.h"
#include "settings/AppSettings.h"
#include "sim/FishWorld.h"
#include "sim/SimClock.h"
#include "sim/WorldModel.h"

class CMeshNode;
class CSceneController;

class CAquariumScene final : private IFishPopulationPort {
 public:
  // `milliseconds` is the simulation clock's time source; the overlay's texts are drawn with
  // `rasterizer` (which must outlive the scene).
  CAquariumScene(AppSettings& settings, CSimClock::MillisecondSource milliseconds,
                 IFontRasterizer& rasterizer = SystemFontRasterizer());
  ~CAquariumScene();
  CAquariumScene(const CAquariumScene&) = delete;
  CAquariumScene& operator=(const CAquariumScene&) = delete;

  // The program folder (with its trailing separator) that holds the tank and fish packages, and the
  // open system package.
  void SetSources(const std::string& folder, CVmfPackage* system);
  // The fish catalogue, built once at start-up and owned by the application object (which keeps it
  // for the whole run); the scene only reads it and applies the random candidates of a loaded
  // settings file. Without one the tank gets no fish.
  void SetCatalogue(std::vector<FishInfo>* catalogue) { m_catalogue = catalogue ? catalogue : &m_noCatalogue; }
  // The texture manager, to be set up for the device before Load.
  CTextureManager& Textures() { return m_textures; }

  // LoadDeviceResources' scene part for a back buffer of width x height: textures, food, the overlay
  // (in the modes that have one), then the tank with its fish. A failure leaves Error() set ("Failed to
  // load default tank").
  GfxResult Load(IGfxDevice* device, const SGfxCaps& caps, uint32_t width, uint32_t height, RunMode mode,
                 bool fullScreen = false);
  // LoadTank(requested settings name, restart) on the loaded device; on a restored (running) scene
  // the tank's device objects are made again for the new tank.
  GfxResult LoadTank(uint32_t width, uint32_t height, bool restart, RunMode mode);
  // A settings file was loaded: every fish goes, the candidates and the tank named in the settings
  // load again with a new population, and the device objects are made again for the new tank.
  GfxResult ReloadFromSettings(uint32_t width, uint32_t height, RunMode mode, bool fullScreen);
  GfxResult Restore(uint32_t width, uint32_t height, bool fullScreen = false);
  // StepScene's scene part (lights, water, bubbles); StepWorld is the world's step, false while the
  // world's clock has not yet reached its next tick.
  void Step(double now, float frameTime);
  bool StepWorld() { return m_world.StepOnce(); }
  // RenderScene's steps 1 and 2: clears, begins the scene and draws it. True when the scene began; the
  // caller draws its overlay and ends the scene then.
  bool Draw(bool wireFrame);
  // Before Draw: the camera and background for a view of width x height whose corner is at (x, y) of
  // the back buffer (another monitor's, the tank fitted to its own shape by the same rules; the caller
  // sets the viewport there); FitView(Tank().Width(), Tank().Height(), 0, 0) returns to the scene's own.
  // The fish box, bubbles and everything simulated stay the scene's own.
  void FitView(uint32_t width, uint32_t height, int32_t x, int32_t y);
  // RenderScene's step 3, inside the scene begun by Draw (only the modes with an overlay draw one).
  void DrawOverlay(CSceneController& controller, float frameTime) { m_overlay.Draw(controller, frameTime); }
  void Lose();
  void Unload();
  // The minute timer: the random fish renewal. True when the fish were drawn anew.
  bool OnMinuteTimer(RunMode mode, bool minimised) { return m_population.OnMinuteTimer(*m_catalogue, mode, minimised); }
  const std::vector<FishInfo>& Catalogue() const { return *m_catalogue; }

  // A click in normalised device coordinates through the camera's view and projection: the fish under
  // it dashes (Pick), or food of type 0 drops into the tank under it (DropFood).
  bool Pick(float x, float y);
  bool DropFood(float x, float y);
  // The settings changed by a key: the bubbles' place (emitter, water flow), amount and power; the
  // light lock; real-time normals (the world's flag and the ambient level).
  void BubblePlacementChanged() { m_tank.BubblePlacementChanged(); }
  void BubbleAmountChanged() { m_tank.BubbleAmountChanged(); }
  void BubblePowerChanged() { m_tank.BubblePowerChanged(); }
  void LightLockChanged(double now);
  void NormalsChanged();
  // "R": every random slot drawn anew from the candidates.
  void RefreshRandomFish() { m_population.RefreshRandomFish(*m_catalogue); }
  // Client pixels of the centre of fish `index` (world order) on a width x height back buffer; false
  // when there is no such fish or it is behind the camera or off screen.
  bool FishScreenPosition(size_t index, uint32_t width, uint32_t height, int* x, int* y) const;

  CSceneOverlay& Overlay() { return m_overlay; }
  const std::string& Error() const { return m_error; }
  bool FellBackToDefaultTank() const { return m_fellBack; }
  CTankScene& Tank() { return m_tank; }
  CFishWorld& World() { return m_world; }
  CFishPopulation& Population() { return m_population; }
  uint32_t DefaultStates() const { return m_defaultStates; }
  size_t FishModelCount() const { return m_fishModels.size(); }
  // The pellets' model from "Food.vmf" (null when the member is missing or does not load).
  const CFoodModel* FoodModel() const
  {
    const CWorldModel* model = m_world.FindModel(0);
    return model ? &model->Food() : nullptr;
  }
  bool HasMesh(const char* name) const;

 private:
  // IFishPopulationPort.
  bool AddSpecies(int32_t number) override;
  void RemoveSpecies(int32_t number) override;
  void RemoveAllFish() override;

  void ReleaseMeshes();
  CMeshNode* Mesh(const char* name) const;
  // Without `textured` (the wire frame) no texture is set.
  void DrawMesh(const char* name, bool textured);
  void DrawTank(bool wireFrame);
  void DrawWater();
  void DrawFish(bool textured);
  void DrawFood(bool textured);
  // The fish world's render states around the food and the fish.
  void BeginCreatureStates();
  void EndCreatureStates();
  void LoadFood();
  // The tank's own device objects: the camera's transforms, the water buffers and states, the
  // background quad and light 0. Made at every restore and when a running scene changes its tank.
  GfxResult RestoreTankObjects(uint32_t width);
  void LoseTankObjects();
  GfxResult RestoreWater();
  void ReleaseTextures();

  AppSettings& m_settings;
  CSimClock m_clock;
  CFishWorld m_world;
  CFishWorldLink m_link;
  CTankScene m_tank;
  CFishPopulation m_population;

  std::string m_folder;
  std::vector<FishInfo> m_noCatalogue;
  std::vector<FishInfo>* m_catalogue = &m_noCatalogue;  // not owned: see SetCatalogue
  CVmfPackage* m_system = nullptr;
  CGfxPtr<IGfxDevice> m_device;
  SGfxCaps m_caps{};
  CTextureManager m_textures;
  CModelTextureCache m_modelTextures{m_textures};
  // One device model per species (by fish number): every fish of the species is drawn with it after
  // its own deformed positions and normals are written into the render mesh. Declared after the
  // texture manager, which must outlive their texture shares.
  std::map<int32_t, std::unique_ptr<CMeshModel>> m_fishModels;
  CNamedList m_meshList;
  std::vector<CMeshNode*> m_meshes;  // the tank's, given back to the list on unload
  CTextureItem* m_bubbleTexture = nullptr;
  bool m_bubblesAdditive = true;
  CTextureItem* m_waterTexture = nullptr;
  CTextureItem* m_secondTexture = nullptr;
  // The device's answer to the fish's two-stage blend, asked at the first creature draw after each
  // restore (the answer holds until the device changes); refused: the fish go single-textured.
  enum class ESecondStage { Unchecked, Valid, Refused };
  ESecondStage m_secondStage = ESecondStage::Unchecked;
  bool m_waterColourBlend = true;

  CSceneOverlay m_overlay;  // declared after the texture manager, which holds its tool-bar texture
  CBackgroundLight m_background;
  CBubbleRenderer m_bubbles;
  // The animated water surfaces: their vertices (u, v from the scene's water) in dynamic buffers, with
  // the index lists of their meshes' root nodes.
  struct SWaterDraw {
    CGfxPtr<IGfxVertexBuffer> vertices;
    CGfxPtr<IGfxIndexBuffer> indices;
    uint32_t vertexCount = 0, indexCount = 0;
  };
  SWaterDraw m_water[2];  // back, front
  uint32_t m_defaultStates = 0, m_waterApply = 0, m_waterCapture = 0;
  std::string m_error;
  bool m_fellBack = false;
};
