/*
 * Builds one aquarium on a 3D device, draws it and tears it down again. Load shares the device,
 * takes the common textures, food and overlay from the system package and calls LoadTank, which
 * fills the simulated world from a tank package. Restore then makes the buffers and state blocks;
 * m_defaultStates is recorded last and doubles as the sign of a running scene. Each frame Step
 * advances the tank, and Draw works from the background through tank, water, food and fish to the
 * bubbles and the front mesh. Lose undoes Restore and Unload undoes Load, in that order, because
 * state blocks are deleted through the device that Unload drops.
 */
#include "scene/aquarium/AquariumScene.h"

#include <cstdio>
#include <cstring>

#include "mesh/VertexFormat.h"
#include "mesh/deformers/BodyList.h"
#include "mesh/deformers/PartDeformerSet.h"
#include "mesh/model/MeshNode.h"
#include "package/DataBlock.h"
#include "scene/FishPackages.h"
#include "scene/SceneStates.h"
#include "scene/TankLoader.h"
#include "sim/content/SimContent.h"

namespace {

// The tank's meshes in the order they load; the draw order is DrawTank's.
// The fish's drawing layout: position, normal, three texture pairs.
constexpr uint32_t kFishRenderFvf = Fvf::RenderMesh;

// D3DTTFF_COUNT2, D3DTEXOPCAPS_SELECTARG2.
constexpr uint32_t kTextureCount2 = 2;
constexpr uint32_t kTextureOpSelectArg2 = 0x4;

// The caps' side of the fish's second texture; the device still validates the stages (see
// BeginCreatureStates).
bool SecondTextureCaps(const SGfxCaps& caps)
{
  return caps.MaxSimultaneousTextures > 1 && (caps.TextureOpCaps & kTextureOpSelectArg2) != 0;
}

// A name the package lacks is skipped at loading, so positions in m_meshes need not match this
// table. Look meshes up by name through Mesh().
const char* const kTankMeshes[] = {"FS.m8", "BS.m8", "FW.m8", "BW.m8", "FC.m8", "BC.m8", "D0.m8", "D1.m8"};

SGfxMatrix ToGfx(const Matrix4& m)
{
  SGfxMatrix g;
  // The bytes are copied as they lie, with no transposing, so both types must keep the same
  // element order and size.
  std::memcpy(g.m, m.m, sizeof g.m);
  return g;
}

std::string FishPackageName(int32_t number)
{
  char name[16];
  // Number 7 gives "Fish0007" and 12345 gives "Fish12345", as the width is only a minimum. The
  // longest int has 11 characters with its sign, which with "Fish" and the terminator fills the 16
  // bytes exactly. AddSpecies and RemoveSpecies must both use this name for the world to find the
  // species again.
  std::snprintf(name, sizeof name, "Fish%04d", int(number));
  return name;
}

} // namespace

// Members are made in the order the class declares them: the world is built from the clock, the
// link from the world and the tank from the link, so that order must stay. The population receives
// the scene as its port while later members such as m_fishModels do not exist yet; it must not
// call back from its constructor.
CAquariumScene::CAquariumScene(AppSettings& settings, CSimClock::MillisecondSource milliseconds,
                               IFontRasterizer& rasterizer)
    : m_settings(settings), m_clock(std::move(milliseconds)), m_world(m_clock), m_link(m_world),
      m_tank(settings, m_link), m_population(settings, *this), m_overlay(rasterizer)
{
}

CAquariumScene::~CAquariumScene()
{
  // Also runs after the owner has already called both: by then the tokens are zero and the lists
  // empty.
  Lose();
  Unload();
}

// Call before Load. With a null system package Load skips the textures, food and overlay; the
// folder is the prefix for tank and fish packages alike, joined without adding a separator.
void CAquariumScene::SetSources(const std::string& folder, CVmfPackage* system)
{
  m_folder = folder;
  m_system = system;
}

GfxResult CAquariumScene::Load(IGfxDevice* device, const SGfxCaps& caps, uint32_t width, uint32_t height,
                               RunMode mode, bool fullScreen)
{
  if (!device)
    return GFX_E_INVALIDCALL;
  m_device.Share(device);
  m_caps = caps;
  m_error.clear();
  m_world.secondTexture = SecondTextureCaps(caps);
  // The water textures, the fish's second texture and the bubble texture, from the system package.
  if (m_system) {
    const SWaterTextureChoice water = ChooseWaterTexture(caps);
    m_waterColourBlend = water.colourBlend;
    m_waterTexture = m_textures.GetFromPackage(*m_system, water.member, 0);
    m_secondTexture = m_textures.GetFromPackage(*m_system, WATER_SECOND_TEXTURE, 0);
    const SBubbleTextureChoice bubble = ChooseBubbleTexture(caps);
    m_bubblesAdditive = bubble.additive;
    m_bubbleTexture = m_textures.GetFromPackage(*m_system, bubble.member, 0);
    LoadFood();
    // An overlay failure ends the load here, before the tank package is opened.
    const GfxResult hr = m_overlay.Load(device, *m_system, m_textures, mode, fullScreen);
    if (GfxFailed(hr))
      return hr;
  }
  return LoadTank(width, height, true, mode);
}

// Each early return leaves the food unregistered without failing the load; DrawFood finds no model
// under key 0 and draws nothing.
void CAquariumScene::LoadFood()
{
  if (!m_system->Read("Food.vmf"))
    return;
  // The package reads from these bytes while the model and its textures load.
  const CDataBlock bytes = m_system->Detach();
  CVmfPackage package;
  if (!package.Open("Food", kImageFromMemory, bytes.Data(), bytes.Size()))
    return;
  std::unique_ptr<CMeshModel> model = LoadModel(package, m_modelTextures);
  MeshBox box;
  if (!model || !model->BoundingBox(box))
    return;
  model->BuildSubsets();
  // The food gets the fish's vertex layout, so both can be drawn under the states of
  // BeginCreatureStates.
  if (GfxFailed(model->CloneRenderMesh(m_device.Get(), kFishRenderFvf)))
    return;
  // Kept by the world under key 0: food of type 0 is drawn with it.
  m_world.LoadModel(0, std::make_unique<CWorldModelOf<CMeshModel>>(std::move(model), Vec3{box.min.x, box.min.y, box.min.z},
                                                                  Vec3{box.max.x, box.max.y, box.max.z}));
}

GfxResult CAquariumScene::LoadTank(uint32_t width, uint32_t height, bool restart, RunMode mode)
{
  CVmfPackage package;
  // The name sits in a fixed array that may be filled to its last byte without a terminator;
  // strnlen stops at the array's end.
  const STankOpenResult opened = OpenTank(m_folder, std::string(m_settings.tankName, strnlen(m_settings.tankName, sizeof m_settings.tankName)), package, m_settings);
  // Returning here leaves the tank loaded before untouched, since its objects and meshes are
  // released only further down.
  if (!opened.opened) {
    m_error = opened.error;
    return GFX_E_FAIL;
  }
  // Once set, the flag stays set, even when a later tank opens under its own name.
  m_fellBack = m_fellBack || opened.fellBack;
  // A running scene (the dialog's tank list): the old tank's device objects go with its meshes and
  // are made again for the new one below.
  const bool restored = m_defaultStates != 0;
  // Restore sets m_defaultStates and Lose clears it, so a first load, or one between Lose and
  // Restore, skips this and leaves the device objects to the coming Restore.
  if (restored)
    LoseTankObjects();
  ReleaseMeshes();
  for (const char* name : kTankMeshes) {
    if (!package.Read(name))
      continue;
    const CDataBlock block = package.Detach();
    if (CMeshNode* mesh = GetTankMesh(m_meshList, name, kImageFromMemory, &block, m_device.Get(), m_textures, &package))
      m_meshes.push_back(mesh);
  }
  // Layout and environment are both read from the open package, so they come before Close.
  STankLayout layout = ReadTankLayout(package);
  // The environment first (it sets the raw box); the scene then gives the box fitted to the screen.
  LoadTankEnvironment(package, m_world);
  package.Close();
  m_world.lighting = m_settings.realTimeNormals != 0;
  // The layout moves into m_tank; from here on read it through m_tank.Layout().
  m_tank.ApplyTank(std::move(layout), width, height, restart);
  // Comes after ApplyTank, so the box fitted to the screen is already in place.
  m_world.ReplaceAllFish();
  // The catalogue comes from start-up: a new device or tank opens only the packages of the slots.
  if (restart)
    m_population.PopulateTank(*m_catalogue, mode);
  return restored ? RestoreTankObjects(width) : GFX_OK;
}

// The fish go first, then the candidates and the tank are loaded. If the tank package cannot be
// opened, the old tank's meshes stay, without fish.
GfxResult CAquariumScene::ReloadFromSettings(uint32_t width, uint32_t height, RunMode mode, bool fullScreen)
{
  if (!m_device)
    return GFX_E_INVALIDCALL;
  m_world.RemoveAllFish();
  // The file brought its own random-fish choice; the installed packages have not changed.
  LoadRandomCandidates(m_folder, *m_catalogue, m_settings);
  const GfxResult hr = LoadTank(width, height, true, mode);
  if (GfxFailed(hr))
    return hr;
  // The water buffers and states belong to the old tank's meshes.
  Lose();
  // LoadTank renews only the tank's own objects in a running scene; the full round also renews the
  // bubbles, the overlay and the default states for this size and screen mode.
  return Restore(width, height, fullScreen);
}

// The tank goes first because it works out the camera and split height that RestoreTankObjects
// reads. An error part way returns before the default states are recorded, so after a Lose the
// scene does not count as running.
GfxResult CAquariumScene::Restore(uint32_t width, uint32_t height, bool fullScreen)
{
  IGfxDevice* d = m_device.Get();
  if (!d)
    return GFX_E_INVALIDCALL;
  m_tank.Restore(width, height);
  // A reset device (or another mode) may blend the two stages after all: ask again.
  m_world.secondTexture = SecondTextureCaps(m_caps);
  m_secondStage = ESecondStage::Unchecked;
  GfxResult hr = RestoreTankObjects(width);
  if (GfxFailed(hr))
    return hr;
  hr = m_bubbles.Restore(d, m_bubblesAdditive);
  if (GfxFailed(hr))
    return hr;
  hr = m_overlay.Restore(width, height, fullScreen);
  if (GfxFailed(hr))
    return hr;
  return RecordDefaultStates(d, m_caps, &m_defaultStates);
}

// Shared by Restore and by LoadTank on a running scene. It relies on m_tank already holding the
// camera for the current size.
GfxResult CAquariumScene::RestoreTankObjects(uint32_t width)
{
  IGfxDevice* d = m_device.Get();
  const STankCamera& camera = m_tank.Camera();
  const SGfxMatrix view = ToGfx(camera.view), projection = ToGfx(camera.projection);
  d->SetTransform(GFX_TS_VIEW, &view);
  d->SetTransform(GFX_TS_PROJECTION, &projection);

  GfxResult hr = RestoreWater();
  if (GfxFailed(hr))
    return hr;
  hr = m_background.Restore(d);
  if (GfxFailed(hr))
    return hr;
  // Build lays out the quad and the light's direction, Apply only the colours; that is why Step
  // can call Apply alone when the lights change.
  m_background.Build(float(width), m_tank.BackgroundSplitHeight(), m_tank.LightDirection());
  return m_background.Apply(m_tank.LightColours());
}

void CAquariumScene::LoseTankObjects()
{
  IGfxDevice* d = m_device.Get();
  // The loop takes the tokens by address so that each is zeroed, even with no device to delete it.
  // DrawTank reads a zero m_waterApply as "no water".
  for (uint32_t* token : {&m_waterApply, &m_waterCapture}) {
    if (*token && d)
      d->DeleteStateBlock(*token);
    *token = 0;
  }
  // Assigning an empty record drops both buffers and zeroes the counts, which makes DrawWater skip
  // the surface.
  for (SWaterDraw& w : m_water)
    w = SWaterDraw{};
  m_background.Release();
}

GfxResult CAquariumScene::RestoreWater()
{
  IGfxDevice* d = m_device.Get();
  const CWaterSurface* surfaces[2] = {&m_tank.Layout().backWater, &m_tank.Layout().frontWater};
  const char* meshes[2] = {"BW.m8", "FW.m8"};
  for (int i = 0; i < 2; ++i) {
    SWaterDraw& w = m_water[i];
    const CMeshNode* mesh = Mesh(meshes[i]);
    const TankNode* root = mesh ? mesh->Root() : nullptr;
    const size_t count = surfaces[i]->Vertices().size();
    // The vertices come from the simulated surface but the indices from the mesh, so the two
    // counts must agree or the indices could point past the buffer. A surface that does not match
    // keeps an empty record and is not drawn.
    if (!root || count == 0 || root->indices.empty() || count != root->vertexCount)
      continue;
    // Dynamic, because DrawWater rewrites the vertices at each draw; the indices are written once
    // below.
    GfxResult hr = d->CreateVertexBuffer(uint32_t(count * sizeof(SWaterVertex)), GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC,
                                         WATER_VERTEX_FVF, GFX_POOL_DEFAULT, w.vertices.Out());
    if (GfxFailed(hr))
      return hr;
    const uint32_t indexBytes = uint32_t(root->indices.size() * sizeof(uint16_t));
    hr = d->CreateIndexBuffer(indexBytes, GFX_USAGE_WRITEONLY, GFX_FMT_INDEX16, GFX_POOL_DEFAULT, w.indices.Out());
    if (GfxFailed(hr))
      return hr;
    uint8_t* p = nullptr;
    if (GfxFailed(hr = w.indices->Lock(0, indexBytes, &p, 0)))
      return hr;
    std::memcpy(p, root->indices.data(), indexBytes);
    w.indices->Unlock();
    // The counts are set only after the indices are in place. After an earlier error the vertex
    // count is still 0, and DrawWater passes over the half-made record.
    w.vertexCount = uint32_t(count);
    w.indexCount = uint32_t(root->indices.size());
  }
  // Without a water texture no state blocks are recorded, so the water is left out altogether.
  if (m_waterTexture)
    return RecordWaterStates(d, m_waterColourBlend, m_waterTexture->texture.Get(), &m_waterApply, &m_waterCapture);
  return GFX_OK;
}

void CAquariumScene::Step(double now, float frameTime)
{
  bool lightsChanged = false;
  m_tank.Step(now, frameTime, &lightsChanged);
  // Between Lose and Restore the background has no device objects; the tank still steps, and
  // Restore applies its colours later.
  if (lightsChanged && m_background.Restored())
    m_background.Apply(m_tank.LightColours());
}

void CAquariumScene::FitView(uint32_t width, uint32_t height, int32_t x, int32_t y)
{
  IGfxDevice* d = m_device.Get();
  if (!d)
    return;
  // Another monitor of the tank's own size also takes the stored camera, and only its corner
  // differs. For other sizes a camera is worked out from the same layout but not stored in m_tank,
  // so Pick and DropFood keep using the scene's own.
  const bool own = width == m_tank.Width() && height == m_tank.Height();
  const STankLayout& layout = m_tank.Layout();
  const STankCamera camera = own ? m_tank.Camera() : SetCamera(width, height, layout.sand, layout.set);
  const SGfxMatrix view = ToGfx(camera.view), projection = ToGfx(camera.projection);
  d->SetTransform(GFX_TS_VIEW, &view);
  d->SetTransform(GFX_TS_PROJECTION, &projection);
  const float split = own ? m_tank.BackgroundSplitHeight()
                          : BackgroundSplit(float(width), float(height), layout.set[TANKSET_SPLIT_RATIO], camera.wideScreen);
  if (m_background.Restored())
    m_background.Reshape(float(width), split, float(x), float(y));
}

bool CAquariumScene::Draw(bool wireFrame)
{
  IGfxDevice* d = m_device.Get();
  if (!d)
    return false;
  d->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  // When this fails no scene is open, so the caller must neither draw its overlay nor end the
  // scene.
  if (GfxFailed(d->BeginScene()))
    return false;
  const uint32_t fill = wireFrame ? GFX_FILL_WIREFRAME : GFX_FILL_SOLID;
  if (m_defaultStates)
    d->ApplyStateBlock(m_defaultStates);
  // Set after the state block, here and again below, so that a fill mode held in the block cannot
  // override the wire frame.
  d->SetRenderState(GFX_RS_FILLMODE, fill);
  m_background.Draw();
  DrawTank(wireFrame);
  // The wire frame is drawn without any texture.
  const bool textured = !wireFrame;
  // The fish and the food take the second texture from stage 1.
  BeginCreatureStates();
  DrawFood(textured);
  DrawFish(textured);
  EndCreatureStates();
  if (m_defaultStates)
    d->ApplyStateBlock(m_defaultStates);
  d->SetRenderState(GFX_RS_FILLMODE, fill);
  m_bubbles.Draw(m_tank.Bubbles(), m_bubbleTexture && textured ? m_bubbleTexture->texture.Get() : nullptr);
  // Drawn last, so this mesh blends over fish and bubbles; the filtering calls are skipped for a
  // tank without it.
  if (Mesh("D0.m8")) {
    SetTankFiltering(d, m_tank.Width());
    DrawMesh("D0.m8", textured);
    RestoreTankFiltering(d);
  }
  return true;
}

void CAquariumScene::DrawTank(bool wireFrame)
{
  IGfxDevice* d = m_device.Get();
  SetTankFiltering(d, m_tank.Width());
  for (const char* name : {"D1.m8", "BS.m8", "FS.m8"})
    DrawMesh(name, !wireFrame);
  RestoreTankFiltering(d);
  // The water comes after the solid meshes so that it can blend over them.
  if (!wireFrame && m_tank.Layout().hasWater && m_waterApply) {
    // Capturing refreshes the block with the device's present values, and applying it after
    // DrawWater puts those back.
    d->CaptureStateBlock(m_waterCapture);
    d->ApplyStateBlock(m_waterApply);
    DrawWater();
    d->ApplyStateBlock(m_waterCapture);
  }
  // The texture stays bound to stage 1 for the food and fish that follow. It is bound while the
  // check is still open too, so that ValidateDevice judges the real set-up.
  const bool second = m_secondTexture && !wireFrame && m_secondStage != ESecondStage::Refused;
  d->SetTexture(1, second ? m_secondTexture->texture.Get() : nullptr);
}

void CAquariumScene::DrawWater()
{
  IGfxDevice* d = m_device.Get();
  const CWaterSurface* surfaces[2] = {&m_tank.Layout().backWater, &m_tank.Layout().frontWater};
  for (int i = 0; i < 2; ++i) {
    SWaterDraw& w = m_water[i];
    // Guards the copy below, which reads vertexCount vertices from the surface; the sizes must be
    // equal.
    if (!w.vertices || w.vertexCount != surfaces[i]->Vertices().size())
      continue;
    uint8_t* p = nullptr;
    const uint32_t bytes = w.vertexCount * uint32_t(sizeof(SWaterVertex));
    // Discard hands out fresh memory while the device may still read the old, so the whole buffer
    // has to be written each time.
    if (GfxFailed(w.vertices->Lock(0, bytes, &p, GFX_LOCK_DISCARD)))
      continue;
    std::memcpy(p, surfaces[i]->Vertices().data(), bytes);
    w.vertices->Unlock();
    d->SetVertexShader(WATER_VERTEX_FVF);
    d->SetStreamSource(0, w.vertices.Get(), sizeof(SWaterVertex));
    d->SetIndices(w.indices.Get(), 0);
    // Three indices make a triangle: 600 indices draw 200. The back surface is drawn before the
    // front one.
    d->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, w.vertexCount, 0, w.indexCount / 3);
  }
}

void CAquariumScene::DrawFish(bool textured)
{
  IGfxDevice* d = m_device.Get();
  // Both sides of each face are drawn; EndCreatureStates turns culling on again.
  d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
  const SGfxMatrix identity = ToGfx(Matrix4::Identity());
  for (const auto& fish : m_world.DrawOrder()) {
    const auto found = m_fishModels.find(fish->species);
    if (found == m_fishModels.end())
      continue;
    // All fish of a species share this model's vertex buffer, so each fish must be written and
    // drawn before the next one overwrites it.
    CMeshModel& model = *found->second;
    // The world's model and the drawn copy must have the same number of vertices, as the bent ones
    // go straight into the locked buffer.
    if (!fish->Model() || fish->Model()->mesh.positions.size() != model.VertexCount() || !model.HasRenderMesh())
      continue;
    model.workOnSource = false;
    uint8_t* p = model.LockVertices();
    if (!p)
      continue;
    // The fish is bent here, straight into the buffer, rather than in its step.
    fish->WriteBentVertices(p, FvfStride(kFishRenderFvf), FvfNormalOffset(kFishRenderFvf), true);
    model.UnlockVertices();
    // The bent vertices already stand in world space, so no further placing is applied.
    d->SetTransform(GFX_TS_WORLD, &identity);
    if (m_world.secondTexture) {
      fish->ScrollTexture(m_world.Clock().Dtc());
      const SGfxMatrix texture = ToGfx(fish->TextureMatrix());
      d->SetTransform(GfxTransformState(GFX_TS_TEXTURE0 + 1), &texture);
    }
    model.Draw(d, textured);
  }
}

// Sets up stage 0, then stage 1 if the second texture is in use, and finally blending and a base
// material. DrawTank must have bound the second texture before, and EndCreatureStates must follow.
void CAquariumScene::BeginCreatureStates()
{
  IGfxDevice* d = m_device.Get();
  d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
  d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
  d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
  d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
  d->SetTextureStageState(0, GFX_TSS_MINFILTER, GFX_TEXF_LINEAR);
  d->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_LINEAR);
  d->SetTextureStageState(0, GFX_TSS_MAXMIPLEVEL, 0);
  if (m_world.secondTexture) {
    // The water's light on the fish: "Water1.bmp" (set by the tank) over the lit body, from the
    // detail coordinates, scrolled by each fish's texture matrix.
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d->SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, 1);
    // Two coordinates go through the stage 1 texture matrix, which DrawFish sets for each fish.
    d->SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, kTextureCount2);
    if (m_secondStage == ESecondStage::Unchecked) {
      // The caps promise the operations, not that the driver blends them together in one pass.
      uint32_t passes = 0;
      // Validation judges the states as they stand now, so it has to follow the stage settings
      // above. The answer is kept, and later frames do not ask again until Restore.
      m_secondStage = GfxFailed(d->ValidateDevice(&passes)) ? ESecondStage::Refused : ESecondStage::Valid;
    }
    if (m_secondStage == ESecondStage::Refused) {
      // Single-textured fish from now until the next restore.
      m_world.secondTexture = false;
      // Stage 1 is undone here because EndCreatureStates, seeing the cleared flag, will leave it
      // alone.
      d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
      d->SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
      d->SetTexture(1, nullptr);
    }
  }
  d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  // Ordinary transparency: at alpha 0.25 the pixel is a quarter fish and three quarters what was
  // drawn before it.
  d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
  d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
  SGfxMaterial material{};
  material.Diffuse = material.Ambient = {0.0f, 0.0f, 0.5f, 1.0f};
  d->SetMaterial(&material);
  d->SetTexture(0, nullptr);
}

void CAquariumScene::EndCreatureStates()
{
  IGfxDevice* d = m_device.Get();
  d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
  if (m_world.secondTexture) {
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d->SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
  }
}

void CAquariumScene::DrawFood(bool textured)
{
  // The cast is unchecked and relies on key 0 holding the very type that LoadFood stores there;
  // change both together.
  const auto* food = static_cast<const CWorldModelOf<CMeshModel>*>(m_world.FindModel(0));
  if (!food || m_world.Food().Pellets().empty())
    return;
  IGfxDevice* d = m_device.Get();
  for (const auto& pellet : m_world.Food().Pellets()) {
    // Models are compared by address, so a pellet made from another model is passed over.
    if (pellet->Model() != &food->Food())
      continue;
    const SGfxMatrix world = ToGfx(pellet->Matrix());
    d->SetTransform(GFX_TS_WORLD, &world);
    food->Drawable()->Draw(d, textured);
  }
  // Puts the world transform back, or the last pellet's place would carry over to the next thing
  // drawn.
  const SGfxMatrix identity = ToGfx(Matrix4::Identity());
  d->SetTransform(GFX_TS_WORLD, &identity);
}

bool CAquariumScene::Pick(float x, float y)
{
  const STankCamera& camera = m_tank.Camera();
  return m_world.Pick(x, y, camera.projection, camera.view);
}

bool CAquariumScene::DropFood(float x, float y)
{
  const STankCamera& camera = m_tank.Camera();
  return m_world.DropFood(0, x, y, camera.projection, camera.view);
}

void CAquariumScene::LightLockChanged(double now)
{
  m_tank.LightLockChanged(now);
  if (m_background.Restored())
    m_background.Apply(m_tank.LightColours());
}

void CAquariumScene::NormalsChanged()
{
  m_world.lighting = m_settings.realTimeNormals != 0;
  if (m_background.Restored())
    m_background.Apply(m_tank.LightColours());  // the ambient level follows the flag
}

// Takes the fish's position through view and projection to pixels. On false, x and y are left as
// they were.
bool CAquariumScene::FishScreenPosition(size_t index, uint32_t width, uint32_t height, int* x, int* y) const
{
  const auto& fish = m_world.FishList();
  if (index >= fish.size() || width == 0 || height == 0)
    return false;
  const STankCamera& camera = m_tank.Camera();
  // Row vectors: clip = p x view x projection.
  const Vec3 p = fish[index]->Position();
  const float in[4] = {p.x, p.y, p.z, 1.0f};
  float eye[4] = {}, clip[4] = {};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      eye[c] += in[r] * camera.view.m[r][c];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      clip[c] += eye[r] * camera.projection.m[r][c];
  // A w of zero or less means the point is level with or behind the eye; dividing by it would fail
  // or mirror the point onto the screen.
  if (clip[3] <= 0.0f)
    return false;
  const float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
  if (nx < -1.0f || nx > 1.0f || ny < -1.0f || ny > 1.0f)
    return false;
  // The inverse of the click's conversion: x' = 2 x / width - 1, y' = 1 - 2 y / height.
  *x = int((nx + 1.0f) * 0.5f * float(width));
  *y = int((1.0f - ny) * 0.5f * float(height));
  return true;
}

void CAquariumScene::DrawMesh(const char* name, bool textured)
{
  const CMeshNode* mesh = Mesh(name);
  if (!mesh)
    return;
  for (size_t i = 0; i < mesh->Mesh().Nodes().size(); ++i)
    mesh->DrawNode(m_device.Get(), i, textured);
}

// Direct3D cannot reset a device while default-pool buffers or state blocks are alive, so all of
// them go here. Meshes, textures and fish stay for the next Restore.
void CAquariumScene::Lose()
{
  IGfxDevice* d = m_device.Get();
  if (m_defaultStates && d)
    d->DeleteStateBlock(m_defaultStates);
  m_defaultStates = 0;
  LoseTankObjects();
  m_bubbles.Release();
  m_overlay.Lose();
}

void CAquariumScene::Unload()
{
  m_overlay.Unload();
  ReleaseMeshes();
  m_world.RemoveAllFish();
  m_world.ClearObstacles();
  // The drawn models and the food model hold shares of textures, so they go before the texture
  // manager is cleared; the device is let go last.
  m_fishModels.clear();
  m_world.RemoveModel(0);
  ReleaseTextures();
  m_textures.Clear();
  m_device.Reset();
}

void CAquariumScene::ReleaseTextures()
{
  for (CTextureItem** item : {&m_bubbleTexture, &m_waterTexture, &m_secondTexture}) {
    m_textures.Release(*item);
    *item = nullptr;
  }
}

void CAquariumScene::ReleaseMeshes()
{
  // Each entry stands for one GetTankMesh call and is given back once.
  for (CMeshNode* mesh : m_meshes)
    m_meshList.Release(mesh);
  m_meshes.clear();
  m_meshList.Clear();
}

// Null means that this tank has no such mesh, which is a normal case; callers have to test for it.
CMeshNode* CAquariumScene::Mesh(const char* name) const
{
  for (CMeshNode* mesh : m_meshes)
    if (mesh->Name() == name)
      return mesh;
  return nullptr;
}

bool CAquariumScene::HasMesh(const char* name) const { return Mesh(name) != nullptr; }

// False only when the package does not open. If just the drawn copy fails, the result is still
// true: the species lives in the world, but DrawFish finds no model and skips its fish.
bool CAquariumScene::AddSpecies(int32_t number)
{
  const std::string name = FishPackageName(number);
  CVmfPackage package;
  if (!package.Open(m_folder + name, 2))
    return false;
  AddSpeciesFromPackage(package, name, m_world);
  if (m_device && !m_fishModels.count(number)) {
    std::unique_ptr<CMeshModel> model = LoadModel(package, m_modelTextures);
    if (model) {
      // The world's copy had its body faces sorted (BuildBodyList); the drawn copy is the one whose
      // order shows, so it is sorted the same way.
      model->ReorderFaces([](MeshModelData& data) {
        MeshBox box;
        data.BoundingBox(box);
        BuildBodyList(data, box);
      });
      // Subsets are built from the sorted faces, and the marker search below needs them, so the
      // order of these three steps matters.
      model->BuildSubsets();
      // The world's copy of the model had its markers hidden by the part deformers' set-up; this
      // drawn copy hides them too.
      for (const char* fragment : CPartDeformerSet::MARKER_FRAGMENTS)
        for (size_t s : model->FindSubsets(fragment, false))
          model->Subsets()[s].enabled = false;
      // Both clones must succeed before the model is kept; otherwise it is freed at the end of
      // this block.
      if (GfxSucceeded(model->CloneRenderMesh(m_device.Get(), kFishRenderFvf)) &&
          GfxSucceeded(model->CloneRenderMeshWithDetailCoordinates(m_device.Get())))
        m_fishModels[number] = std::move(model);
    }
  }
  return true;
}

// The drawn copy stays in m_fishModels until Unload, so adding the species again reuses it.
void CAquariumScene::RemoveSpecies(int32_t number) { m_world.RemoveSpecies(FishPackageName(number).c_str()); }

void CAquariumScene::RemoveAllFish() { m_world.RemoveAllFish(); }
