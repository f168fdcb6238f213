// The aquarium scene over the recording device, with the shipped system, tank and fish packages
// generated into a folder of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "content/fish/FishPackages.h"
#include "content/system/SystemPackage.h"
#include "content/tank/TankComposer.h"
#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "content/vmf/VmfWriter.h"
#include "mesh/MeshModelData.h"
#include "mesh/deformers/BodyList.h"
#include "scene/SceneProbe.h"
#include "scene/BubbleSystem.h"
#include "scene/CommandTable.h"
#include "scene/CursorRules.h"
#include "scene/FishPackages.h"
#include "scene/SceneController.h"
#include "scene/SceneStates.h"
#include "scene/ScreenVertex.h"
#include "scene/TankLoader.h"
#include "scene/aquarium/AquariumScene.h"
#include "scene/aquarium/SceneProbeAnswer.h"
#include "tests/unit/aquarium/QuietSceneHost.h"
#include "tests/unit/package/PackageDamage.h"
#include "tests/unit/scene/TestSupport.h"
#include "tests/unit/texture/TextureDevice.h"
#include "tests/unit/UniqueTempName.h"

namespace fs = std::filesystem;

namespace {

// Program folders: "full" holds System, Tank0000 and the fish; "empty" only System. Made once per
// process.
const fs::path& Folder(bool withTank)
{
  static const fs::path root = [] {
    // A folder per test: ctest runs the cases as processes side by side.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(LR_BINARY_DIR) / "test-output" / "aquarium" / (info ? info->name() : "all");
    fs::remove_all(dir);
    std::string error;
    for (const char* sub : {"full", "empty"}) {
      fs::create_directories(dir / sub);
      EXPECT_TRUE(content::WriteSystemPackage((dir / sub).string(), error)) << error;
    }
    EXPECT_TRUE(content::WriteTankPackage(0, (dir / "full").string(), error)) << error;
    EXPECT_TRUE(GenerateFishPackages((dir / "full").string(), error)) << error;
    return dir;
  }();
  static const fs::path full = root / "full", empty = root / "empty";
  return withTank ? full : empty;
}

// A program folder like "full" (an intact Tank0000 besides) whose system package and the package of tank
// `damaged` have every packed member (the pictures and sounds) damaged; the fish packages are intact.
// `scenery` false garbles that tank's meshes as well, so that it yields nothing to draw. Made afresh per
// call, under the test's name.
fs::path DamagedFolder(int damaged, bool scenery)
{
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(LR_BINARY_DIR) / "test-output" / "aquarium-damaged" / (info ? info->name() : "all");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string error;
  EXPECT_TRUE(content::WriteSystemPackage(dir.string(), error)) << error;
  for (int tank : {0, damaged})
    EXPECT_TRUE(content::WriteTankPackage(tank, dir.string(), error)) << error;
  EXPECT_TRUE(GenerateFishPackages(dir.string(), error)) << error;
  char tank[16];
  std::snprintf(tank, sizeof tank, "Tank%04d.vmf", damaged);
  const auto meshes = [scenery](const std::string& name) { return !scenery && name.find(".m8") != std::string::npos; };
  EXPECT_GT(package_test::DamagePackedMembers((dir / "System.vmf").string()), 5);
  EXPECT_GT(package_test::DamagePackedMembers((dir / tank).string(), 300, {}, meshes), 0);
  return dir;
}

// What a draw is, by its vertex layout: the frame order is background, tank, water, fish, bubbles.
enum EDrawKind { DRAW_BACKGROUND, DRAW_TANK, DRAW_WATER, DRAW_FISH, DRAW_BUBBLES };
constexpr uint32_t kFishFvf = 0x312;
EDrawKind KindOf(const SGfxDrawRecord& draw)
{
  if (draw.fvf == SCREEN_VERTEX_FVF)
    return DRAW_BACKGROUND;
  if (draw.fvf == WATER_VERTEX_FVF)
    return DRAW_WATER;
  if (draw.fvf == BUBBLE_VERTEX_FVF)
    return DRAW_BUBBLES;
  if (draw.fvf == kFishFvf)
    return DRAW_FISH;
  return DRAW_TANK;
}

class AquariumScene : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ResetSettings(settings);
    SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL);
    caps.TextureOpCaps |= 0x4;  // select second argument: the fish take the second texture
    device = MakeRecordingDevice(640, 480, caps);
    scene.Textures().SetupFormats(device.Get(), texture_test::AllFormats(true));
  }
  void TearDown() override
  {
    scene.Lose();
    scene.Unload();
    system.Close();
    EXPECT_EQ(device->LiveObjectCount(), 0u);
    EXPECT_EQ(device->LiveStateBlockCount(), 0u);
  }
  GfxResult Load(bool withTank) { return LoadFrom(Folder(withTank)); }

  // Frames of 20 ms: the scene's step and the world's.
  void StepFrames(int count)
  {
    for (int i = 0; i < count; ++i) {
      now += 20.0;
      scene.Step(now / 1000.0, 0.02f);
      scene.StepWorld();
    }
  }

  GfxResult LoadFrom(const fs::path& dir)
  {
    const std::string folder = dir.string() + "/";
    EXPECT_TRUE(system.Open(folder + "System", 2));
    scene.SetSources(folder, &system);
    StartUpCatalogue(folder);
    SGfxCaps caps{};
    device->GetDeviceCaps(&caps);
    return scene.Load(device.Get(), caps, 640, 480, Windowed);
  }

  // What start-up does before any device exists: the catalogue and its random candidates.
  void StartUpCatalogue(const std::string& folder)
  {
    catalogue = EnumerateFish(folder);
    LoadRandomCandidates(folder, catalogue, settings);
    scene.SetCatalogue(&catalogue);
  }

  double now = 30000.0;  // ms: past the first hold of 20 s, so the first morph runs
  AppSettings settings;
  std::vector<FishInfo> catalogue;
  CGfxPtr<CRecordingDevice> device;
  CVmfPackage system;
  CAquariumScene scene{settings, [this] { return now; }};
};

TEST_F(AquariumScene, LoadsTheShippedTankWithItsFishAndObstacles)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  EXPECT_FALSE(scene.FellBackToDefaultTank());
  for (const char* mesh : {"FS.m8", "BS.m8", "FW.m8", "BW.m8", "FC.m8", "BC.m8"})
    EXPECT_TRUE(scene.HasMesh(mesh)) << mesh;
  EXPECT_TRUE(scene.Tank().Layout().hasWater);
  EXPECT_FALSE(scene.World().Obstacles().empty());
  // The default slots: two each of three species and one more (each slot adds its species' count).
  EXPECT_GE(scene.World().FishList().size(), 7u);
  ASSERT_TRUE(scene.World().Bounds().has_value());
  const CBounds box = *scene.World().Bounds();
  EXPECT_LT(box.min.x, box.max.x);
  EXPECT_LT(box.min.y, box.max.y);
  EXPECT_LT(box.min.z, box.max.z);
  for (const auto& fish : scene.World().FishList()) {
    const Vec3 p = fish->Position();
    EXPECT_TRUE(p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
                p.z >= box.min.z && p.z <= box.max.z);
  }
}

TEST_F(AquariumScene, MissingDefaultTankFailsWithItsMessage)
{
  std::memcpy(settings.tankName, "Tank0042", sizeof "Tank0042");
  EXPECT_TRUE(GfxFailed(Load(false)));
  EXPECT_EQ(scene.Error(), DEFAULT_TANK_ERROR);
}

// Each damaged member fails on its own: the tank's subsets lose their pictures, the water band (its
// textures unreadable) is left out, and the fish, whose packages are intact, swim and are drawn.
TEST_F(AquariumScene, DamagedPicturesLeaveTheirFeaturesOutButNotTheTankOrTheFish)
{
  ASSERT_EQ(LoadFrom(DamagedFolder(0, true)), GFX_OK) << scene.Error();
  EXPECT_FALSE(scene.FellBackToDefaultTank());
  for (const char* mesh : {"FS.m8", "BS.m8", "FC.m8", "BC.m8"})
    EXPECT_TRUE(scene.HasMesh(mesh)) << mesh;
  EXPECT_GE(scene.World().FishList().size(), 7u);
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  StepFrames(10);
  device->ClearLog();
  ASSERT_TRUE(scene.Draw(false));
  device->EndScene();
  int counts[5] = {};
  for (const SGfxDrawRecord& d : device->Draws()) {
    ++counts[KindOf(d)];
    if (KindOf(d) == DRAW_TANK) {
      EXPECT_EQ(d.state.TextureId(0), 0u) << "a subset whose picture does not decode is drawn untextured";
    }
  }
  EXPECT_EQ(counts[DRAW_BACKGROUND], 1);
  EXPECT_GT(counts[DRAW_TANK], 0);
  EXPECT_EQ(counts[DRAW_WATER], 0);
  EXPECT_GE(counts[DRAW_FISH], int(scene.World().FishList().size()));
  EXPECT_GT(scene.World().FishList().size(), 0u);
}

// A tank whose meshes do not load shows nothing (no sand for the camera to fit, so no fish either): it
// counts as a tank that failed, and the default tank takes its place; the default one failing so ends
// the program with its message.
TEST_F(AquariumScene, TankWithoutSceneryCountsAsFailed)
{
  struct {
    int tank;
    bool loads;
  } const cases[] = {{1, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tank);
    scene.Lose();
    scene.Unload();
    system.Close();
    ResetSettings(settings);
    std::snprintf(settings.tankName, sizeof settings.tankName, "Tank%04d", c.tank);
    const GfxResult hr = LoadFrom(DamagedFolder(c.tank, false));
    if (!c.loads) {
      EXPECT_TRUE(GfxFailed(hr));
      EXPECT_EQ(scene.Error(), DEFAULT_TANK_ERROR);
      continue;
    }
    ASSERT_EQ(hr, GFX_OK) << scene.Error();
    EXPECT_TRUE(scene.FellBackToDefaultTank());
    EXPECT_STREQ(settings.tankName, DEFAULT_TANK_NAME);
    EXPECT_TRUE(scene.HasMesh("FS.m8"));
    EXPECT_GE(scene.World().FishList().size(), 7u);
  }
}

TEST_F(AquariumScene, FrameDrawsBackgroundTankWaterFishThenBubbles)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  StepFrames(10);
  device->ClearLog();
  ASSERT_TRUE(scene.Draw(false));
  EXPECT_TRUE(device->InScene());
  device->EndScene();

  const auto& draws = device->Draws();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(KindOf(draws.front()), DRAW_BACKGROUND);
  EXPECT_EQ(KindOf(draws.back()), DRAW_BUBBLES);
  int counts[5] = {};
  for (size_t i = 0; i < draws.size(); ++i) {
    ++counts[KindOf(draws[i])];
    if (i > 0) {
      EXPECT_LE(KindOf(draws[i - 1]), KindOf(draws[i])) << "draw " << i << " out of the frame order";
    }
    EXPECT_EQ(draws[i].state.renderStates[GFX_RS_FILLMODE], uint32_t(GFX_FILL_SOLID));
  }
  EXPECT_EQ(counts[DRAW_BACKGROUND], 1);
  EXPECT_GT(counts[DRAW_TANK], 0);
  EXPECT_EQ(counts[DRAW_WATER], 2);  // back, then front
  EXPECT_GT(counts[DRAW_BUBBLES], 0);
  EXPECT_GE(counts[DRAW_FISH], int(scene.World().FishList().size()));  // a pass or two per fish
  EXPECT_EQ(scene.FishModelCount(), 4u);  // the default slots' species
  for (const SGfxDrawRecord& d : draws) {
    if (KindOf(d) == DRAW_BACKGROUND) {
      EXPECT_EQ(d.state.renderStates[GFX_RS_ZENABLE], 0u);  // behind everything, without depth
    }
    if (KindOf(d) == DRAW_WATER) {
      EXPECT_EQ(d.state.renderStates[GFX_RS_ZWRITEENABLE], 0u);
    }
    if (KindOf(d) == DRAW_FISH) {
      EXPECT_NE(d.state.TextureId(1), 0u);  // "Water1.bmp", the fish's second texture
      EXPECT_EQ(d.state.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
      EXPECT_EQ(d.state.stageStates[1][GFX_TSS_TEXCOORDINDEX], 1u);
      EXPECT_EQ(d.state.stageStates[1][GFX_TSS_TEXTURETRANSFORMFLAGS], 2u);
      EXPECT_NE(d.state.renderStates[GFX_RS_ZENABLE], 0u);
      EXPECT_EQ(d.state.renderStates[GFX_RS_CULLMODE], uint32_t(GFX_CULL_NONE));  // fins seen from both sides
    }
    if (KindOf(d) == DRAW_BUBBLES) {
      EXPECT_EQ(d.state.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_DISABLE));
      EXPECT_NE(d.state.TextureId(0), 0u);  // the bubble texture
    }
  }
  // The default states are back after the water and before the bubbles.
  EXPECT_EQ(device->CountCalls(GFXCALL_APPLYSTATEBLOCK) >= 2, true);
}

// A driver whose caps offer the second stage may still refuse to blend it with the first
// (ValidateDevice): the fish are then drawn with stage 1 off and no texture on it, and the device is
// asked once per restore, not every frame.
// Another monitor's view: its own camera fit (here a portrait one beside the 4:3 scene) and the
// background for its width at its corner; the scene's own fit comes back after, and nothing simulated
// follows the view.
TEST_F(AquariumScene, ViewOfAnotherMonitorHasItsOwnCameraFit)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  StepFrames(5);
  const STankLayout& layout = scene.Tank().Layout();
  auto sameMatrix = [](const SGfxMatrix& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (std::abs(a.m[r][c] - b.m[r][c]) > 1e-6f) return false;
    return true;
  };
  const STankCamera own = scene.Tank().Camera();
  const STankCamera portrait = SetCamera(480, 640, layout.sand, layout.set);
  ASSERT_FALSE(sameMatrix(device->State().Transform(GFX_TS_PROJECTION), portrait.projection));
  const struct {
    const char* name;
    uint32_t width, height;
    int32_t x, y;
    const STankCamera& camera;
  } views[] = {{"portrait beside", 480, 640, 640, 0, portrait}, {"own again", 640, 480, 0, 0, own}};
  for (const auto& v : views) {
    scene.FitView(v.width, v.height, v.x, v.y);
    EXPECT_TRUE(sameMatrix(device->State().Transform(GFX_TS_PROJECTION), v.camera.projection)) << v.name;
    EXPECT_TRUE(sameMatrix(device->State().Transform(GFX_TS_VIEW), v.camera.view)) << v.name;
    device->ClearLog();
    ASSERT_TRUE(scene.Draw(false));
    device->EndScene();
    ASSERT_FALSE(device->Draws().empty());
    const SGfxDrawRecord& background = device->Draws().front();
    ASSERT_EQ(KindOf(background), DRAW_BACKGROUND) << v.name;
    EXPECT_EQ(background.VertexFloat(0, 0), float(v.x)) << v.name;
    EXPECT_EQ(background.VertexFloat(3, 0), float(v.x + int32_t(v.width))) << v.name;
    EXPECT_EQ(background.VertexFloat(1, 4), float(v.y)) << v.name;
  }
  EXPECT_EQ(scene.Tank().Width(), 640u);
}

TEST_F(AquariumScene, FishGoSingleTexturedWhenTheDeviceRefusesTheSecondStage)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  StepFrames(10);
  ASSERT_FALSE(scene.World().FishList().empty());
  // The fish draws of two frames; the first one asks the device.
  const auto drawTwoFrames = [&] {
    device->ClearLog();
    std::vector<SGfxDrawRecord> fish;
    for (int frame = 0; frame < 2; ++frame) {
      EXPECT_TRUE(scene.Draw(false));
      device->EndScene();
      for (const SGfxDrawRecord& d : device->Draws())
        if (KindOf(d) == DRAW_FISH)
          fish.push_back(d);
    }
    return fish;
  };

  device->SetValidateResult(GFX_E_TOOMANYOPERATIONS);
  std::vector<SGfxDrawRecord> fish = drawTwoFrames();
  EXPECT_EQ(device->CountCalls(GFXCALL_VALIDATEDEVICE), 1u);
  ASSERT_FALSE(fish.empty());
  for (const SGfxDrawRecord& d : fish) {
    EXPECT_EQ(d.state.TextureId(1), 0u);
    EXPECT_EQ(d.state.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_DISABLE));
    EXPECT_EQ(d.state.stageStates[1][GFX_TSS_TEXTURETRANSFORMFLAGS], uint32_t(GFX_TTFF_DISABLE));
    EXPECT_NE(d.state.TextureId(0), 0u);  // still the fish's own skin
  }

  // After a reset the device is asked again; now it blends both stages.
  scene.Lose();
  SGfxPresentParameters pp = device->PresentParameters();
  ASSERT_EQ(device->Reset(&pp), GFX_OK);
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  device->SetValidateResult(GFX_OK);
  fish = drawTwoFrames();
  EXPECT_EQ(device->CountCalls(GFXCALL_VALIDATEDEVICE), 1u);
  ASSERT_FALSE(fish.empty());
  for (const SGfxDrawRecord& d : fish) {
    EXPECT_NE(d.state.TextureId(1), 0u);  // "Water1.bmp"
    EXPECT_EQ(d.state.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
  }
}

TEST_F(AquariumScene, FishAreDrawnWhereTheWorldBentThem)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  for (int i = 0; i < 30; ++i) {
    now += 20.0;
    scene.Step(now / 1000.0, 0.02f);
    scene.StepWorld();
  }
  const auto order = scene.World().DrawOrder();
  ASSERT_FALSE(order.empty());
  device->ClearLog();
  ASSERT_TRUE(scene.Draw(false));
  device->EndScene();
  const SGfxDrawRecord* first = nullptr;
  for (const SGfxDrawRecord& d : device->Draws())
    if (!first && KindOf(d) == DRAW_FISH)
      first = &d;
  ASSERT_NE(first, nullptr);
  // The nearest-last order: the first fish drawn is the world's first, with its own bent positions.
  const std::vector<Float3>& positions = order.front()->DeformedPositions();
  ASSERT_LE(first->firstVertex + first->vertexCount, positions.size());
  ASSERT_GT(first->vertexCount, 0u);
  for (uint32_t i = 0; i < first->vertexCount; ++i) {
    const Float3& p = positions[first->firstVertex + i];
    ASSERT_EQ(first->VertexFloat(i, 0), p.x) << "vertex " << i;
    ASSERT_EQ(first->VertexFloat(i, 4), p.y) << "vertex " << i;
    ASSERT_EQ(first->VertexFloat(i, 8), p.z) << "vertex " << i;
  }
}

// The body faces are drawn in the order the part deformers sorted them (the model's "-b" subsets), not
// in the file's order.
TEST_F(AquariumScene, FishBodyFacesAreDrawnInTheSortedOrder)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  const auto order = scene.World().DrawOrder();
  ASSERT_FALSE(order.empty());
  char name[16];
  std::snprintf(name, sizeof name, "Fish%04d", int(order.front()->species));
  CVmfPackage package;
  ASSERT_TRUE(package.Open((Folder(true) / name).string(), 2));
  const CDataBlock* x = package.Read("x");
  ASSERT_NE(x, nullptr);
  MeshModelData sorted, fileOrder;
  ASSERT_TRUE(LoadMeshModelData(x->Data(), x->Size(), sorted));
  fileOrder = sorted;
  MeshBox box;
  sorted.BoundingBox(box);
  BuildBodyList(sorted, box);
  ASSERT_NE(sorted.mesh.indices, fileOrder.mesh.indices) << "the sort must change this fish's order";

  device->ClearLog();
  ASSERT_TRUE(scene.Draw(false));
  device->EndScene();
  const SGfxDrawRecord* first = nullptr;
  size_t compared = 0;
  for (const SGfxDrawRecord& d : device->Draws()) {
    if (KindOf(d) != DRAW_FISH)
      continue;
    if (!first)
      first = &d;
    if (d.state.streams[0].Id() != first->state.streams[0].Id())
      continue;  // another species' model
    ASSERT_LE(d.startIndex + d.indices.size(), sorted.mesh.indices.size());
    for (size_t i = 0; i < d.indices.size(); ++i, ++compared)
      ASSERT_EQ(d.indices[i], sorted.mesh.indices[d.startIndex + i]) << "index " << d.startIndex + i;
  }
  EXPECT_GT(compared, 0u);
}

// The settings dialog's tank list changes the tank of a running scene (restart 0): the old tank's
// device objects go, the new tank's water, camera and light are made, and nothing is left over.
TEST_F(AquariumScene, TankChangeWhileRunningRebuildsTheTanksDeviceObjects)
{
  // "Tank0001" with a light from the side and another background split than "Tank0000".
  {
    content::CTankComposer tank;
    ASSERT_TRUE(content::ComposeTank(1, tank));
    tank.settings[4] = 1.0f;
    tank.settings[5] = -1.0f;
    tank.settings[6] = 0.0f;
    tank.settings[13] = 0.6f;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    std::string error;
    ASSERT_TRUE(tank.Members(members, error)) << error;
    CVmfWriter writer;
    for (auto& [name, bytes] : members)
      ASSERT_TRUE(writer.Add(name, std::move(bytes), false, kContentFileTime)) << writer.LastError();
    ASSERT_TRUE(writer.Write((Folder(true) / "Tank0001.vmf").string())) << writer.LastError();
  }
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  const size_t objects = device->LiveObjectCount(), blocks = device->LiveStateBlockCount();
  const Vec3 oldLight = scene.Tank().LightDirection();
  const size_t fish = scene.World().FishList().size();

  for (const char* name : {"Tank0001", "Tank0000"}) {
    SCOPED_TRACE(name);
    std::memset(settings.tankName, 0, sizeof settings.tankName);
    std::memcpy(settings.tankName, name, std::strlen(name));
    ASSERT_EQ(scene.LoadTank(640, 480, false, Windowed), GFX_OK) << scene.Error();
    EXPECT_EQ(scene.World().FishList().size(), fish);  // the fish stay
    const Vec3 light = scene.Tank().LightDirection();
    if (std::strcmp(name, "Tank0001") == 0) {
      ASSERT_NE(light.x, oldLight.x) << "the two tanks must light differently";
    }
    const SGfxLight& light0 = device->State().lights.at(0);
    EXPECT_FLOAT_EQ(light0.Direction.x, light.x);
    EXPECT_FLOAT_EQ(light0.Direction.y, light.y);
    EXPECT_FLOAT_EQ(light0.Direction.z, light.z);
    const SGfxMatrix view = device->State().Transform(GFX_TS_VIEW);
    EXPECT_EQ(std::memcmp(view.m, scene.Tank().Camera().view.m, sizeof view.m), 0);

    device->ClearLog();
    ASSERT_TRUE(scene.Draw(false));
    device->EndScene();
    const CWaterSurface* surfaces[2] = {&scene.Tank().Layout().backWater, &scene.Tank().Layout().frontWater};
    int water = 0;
    for (const SGfxDrawRecord& d : device->Draws()) {
      if (KindOf(d) == DRAW_BACKGROUND) {
        // The quad's split row follows the tank's ratio (vertices 2 and 3 at the split height).
        EXPECT_FLOAT_EQ(d.VertexFloat(2, 4), scene.Tank().BackgroundSplitHeight());
      }
      if (KindOf(d) != DRAW_WATER || water >= 2)
        continue;
      const auto& vertices = surfaces[water++]->Vertices();
      ASSERT_EQ(d.vertexCount, vertices.size());
      EXPECT_EQ(std::memcmp(d.vertices.data(), vertices.data(), d.vertices.size()), 0);
    }
    EXPECT_EQ(water, 2);
    EXPECT_EQ(device->LiveStateBlockCount(), blocks);
  }
  // Back to the first tank: exactly as many objects as it had.
  EXPECT_EQ(device->LiveObjectCount(), objects);
  // Nothing of the default pool outlives Lose: the device can be reset.
  scene.Lose();
  SGfxPresentParameters pp = device->PresentParameters();
  EXPECT_EQ(device->Reset(&pp), GFX_OK);
}

TEST_F(AquariumScene, DroppedFoodIsDrawnAtItsPellets)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  ASSERT_NE(scene.FoodModel(), nullptr);
  // A click in the middle of the screen drops food of type 0, drawn with the model kept under key 0.
  ASSERT_TRUE(scene.DropFood(0.0f, 0.0f));
  const auto& pellets = scene.World().Food().Pellets();
  ASSERT_FALSE(pellets.empty());
  device->ClearLog();
  ASSERT_TRUE(scene.Draw(false));
  device->EndScene();
  size_t atPellets = 0;
  for (const SGfxDrawRecord& d : device->Draws()) {
    const SGfxMatrix world = d.state.Transform(GFX_TS_WORLD);
    for (const auto& pellet : pellets)
      if (world.m[3][0] == pellet->Position().x && world.m[3][1] == pellet->Position().y &&
          world.m[3][2] == pellet->Position().z && world.m[0][0] != 1.0f)
        ++atPellets;
  }
  EXPECT_GE(atPellets, pellets.size());
  // The bubbles after the food are drawn in the world's own coordinates again.
  EXPECT_EQ(device->Draws().back().state.Transform(GFX_TS_WORLD).m[3][0], 0.0f);
}

TEST_F(AquariumScene, WireFrameLeavesOutTheWaterAndEveryTexture)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  ASSERT_TRUE(scene.DropFood(0.0f, 0.0f));  // the pellets are drawn too
  device->ClearLog();
  ASSERT_TRUE(scene.Draw(true));
  device->EndScene();
  int counts[5] = {};
  for (const SGfxDrawRecord& d : device->Draws()) {
    ++counts[KindOf(d)];
    EXPECT_NE(KindOf(d), DRAW_WATER);
    EXPECT_EQ(d.state.renderStates[GFX_RS_FILLMODE], uint32_t(GFX_FILL_WIREFRAME));
    EXPECT_EQ(d.state.TextureId(0), 0u) << "draw of kind " << KindOf(d) << " textured on stage 0";
    EXPECT_EQ(d.state.TextureId(1), 0u) << "draw of kind " << KindOf(d) << " textured on stage 1";
  }
  EXPECT_GT(counts[DRAW_TANK], 0);
  EXPECT_GT(counts[DRAW_FISH], 0);
  for (const SGfxCall& call : device->Calls())
    if (call.op == GFXCALL_SETTEXTURE) {
      EXPECT_EQ(call.args[1], 0u) << "a texture set on stage " << call.args[0] << " in wire frame";
    }
}

TEST_F(AquariumScene, StepMorphsTheBackgroundAndMovesTheBubbles)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  auto frame = [&] {
    device->ClearLog();
    scene.Draw(false);
    device->EndScene();
    return device->Draws();
  };
  const auto before = frame();
  for (int i = 0; i < 100; ++i) {
    now += 20.0;
    scene.Step(now / 1000.0, 0.02f);
  }
  const auto after = frame();
  ASSERT_EQ(KindOf(before.front()), DRAW_BACKGROUND);
  ASSERT_EQ(KindOf(after.front()), DRAW_BACKGROUND);
  EXPECT_NE(before.front().vertices, after.front().vertices) << "the gradient did not morph";
  ASSERT_EQ(KindOf(before.back()), DRAW_BUBBLES);
  EXPECT_NE(before.back().vertices, after.back().vertices) << "the bubbles did not move";
}

TEST_F(AquariumScene, StateBlocksLiveFromRestoreToLose)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  const size_t loaded = device->LiveStateBlockCount();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  EXPECT_NE(scene.DefaultStates(), 0u);
  // Default states, water apply and capture, the bubbles' two.
  EXPECT_EQ(device->LiveStateBlockCount(), loaded + 5);
  scene.Lose();
  EXPECT_EQ(scene.DefaultStates(), 0u);
  // The text objects' blocks (made with their pages at load) go too: nothing lives across a reset.
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
}

TEST_F(AquariumScene, ResetCycleLeavesNoDefaultPoolObjects)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  const size_t restored = device->LiveObjectCount();
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    scene.Lose();
    const size_t lost = device->LiveObjectCount();
    EXPECT_LT(lost, restored);
    // The recording device refuses a reset while default-pool objects are held, as Direct3D does.
    SGfxPresentParameters pp = device->PresentParameters();
    pp.BackBufferWidth = cycle % 2 ? 640 : 800;
    pp.BackBufferHeight = cycle % 2 ? 480 : 600;
    ASSERT_EQ(device->Reset(&pp), GFX_OK);
    ASSERT_EQ(scene.Restore(pp.BackBufferWidth, pp.BackBufferHeight), GFX_OK);
    EXPECT_EQ(scene.Tank().Width(), pp.BackBufferWidth);
    device->ClearLog();
    ASSERT_TRUE(scene.Draw(false));
    device->EndScene();
    EXPECT_EQ(KindOf(device->Draws().front()), DRAW_BACKGROUND);
    EXPECT_EQ(device->Draws().front().VertexFloat(4, 0), float(pp.BackBufferWidth));
  }
}

}  // namespace

namespace {

// Random slots are drawn from the folder's fish when the tank loads, and drawn anew on the minute
// timer once the interval has passed.
TEST_F(AquariumScene, RandomSlotsTakeFishAndRenewOnTheMinuteTimer)
{
  for (int32_t& slot : settings.fishSlots)
    slot = FISH_SLOT_EMPTY;
  settings.fishSlots[0] = settings.fishSlots[1] = settings.fishSlots[2] = FISH_SLOT_RANDOM;
  settings.randomFishRefresh = 1;  // minutes
  settings.randomFishInterval = 2;
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  EXPECT_FALSE(scene.Catalogue().empty());
  EXPECT_EQ(scene.Population().CountDrawn(), 3);
  EXPECT_FALSE(scene.World().FishList().empty());
  EXPECT_FALSE(scene.OnMinuteTimer(Windowed, false));
  EXPECT_TRUE(scene.OnMinuteTimer(Windowed, false));
  EXPECT_EQ(scene.Population().CountDrawn(), 3);
  EXPECT_FALSE(scene.World().FishList().empty());
}

}  // namespace

namespace {

// The marker subsets of the fish meshes only tell the part deformers which vertices move: a fish draws
// its body (an opaque and at most a translucent pass), never its nine markers.
TEST_F(AquariumScene, FishDrawTheirBodiesWithoutTheirMarkers)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  now += 20.0;
  scene.Step(now / 1000.0, 0.02f);
  scene.StepWorld();
  const size_t fishCount = scene.World().DrawOrder().size();
  ASSERT_GT(fishCount, 0u);
  device->ClearLog();
  ASSERT_TRUE(scene.Draw(false));
  device->EndScene();
  size_t fishDraws = 0;
  for (const SGfxDrawRecord& d : device->Draws())
    if (KindOf(d) == DRAW_FISH)
      ++fishDraws;
  EXPECT_GE(fishDraws, fishCount);
  EXPECT_LE(fishDraws, 2 * fishCount);
}

} // namespace

namespace {

// The probe only reads the controller.
struct QuietHost final : QuietSceneHost {};

// The probe's figures, and clicks at a fish's probed screen point: the camera's way from the world to
// the screen and the click's way back meet at that fish.
TEST_F(AquariumScene, ProbeFiguresAndClicksThroughTheCamera)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  for (int i = 0; i < 5; ++i) {
    now += 20.0;
    scene.Step(now / 1000.0, 0.02f);
    scene.StepWorld();
  }
  const auto& fish = scene.World().FishList();
  ASSERT_FALSE(fish.empty());
  EXPECT_EQ(AnswerSceneProbe(PROBE_FISH, 0, scene, nullptr), int64_t(fish.size()));
  EXPECT_EQ(AnswerSceneProbe(PROBE_PELLETS, 0, scene, nullptr), 0);
  EXPECT_EQ(AnswerSceneProbe(PROBE_DASHES, 0, scene, nullptr), 0);
  for (int64_t bad : {int64_t(-1), int64_t(fish.size())}) {
    EXPECT_EQ(AnswerSceneProbe(PROBE_FISH_SCREEN_X, bad, scene, nullptr), -1) << bad;
    EXPECT_EQ(AnswerSceneProbe(PROBE_FISH_SCREEN_Y, bad, scene, nullptr), -1) << bad;
    EXPECT_EQ(AnswerSceneProbe(PROBE_FISH_SPECIES, bad, scene, nullptr), -1) << bad;
  }
  EXPECT_EQ(AnswerSceneProbe(PROBE_FISH_SPECIES, 0, scene, nullptr), fish[0]->species);
  EXPECT_GT(fish[0]->species, 0);
  int dashes = 0;
  for (size_t i = 0; i < fish.size(); ++i) {
    SCOPED_TRACE(i);
    const int64_t x = AnswerSceneProbe(PROBE_FISH_SCREEN_X, int64_t(i), scene, nullptr);
    const int64_t y = AnswerSceneProbe(PROBE_FISH_SCREEN_Y, int64_t(i), scene, nullptr);
    if (x < 0)
      continue;  // off screen
    ASSERT_LT(x, 640);
    ASSERT_GE(y, 0);
    ASSERT_LT(y, 480);
    float nx = 0, ny = 0;
    ClickToNdc(int(x), int(y), 640, 480, &nx, &ny);
    EXPECT_TRUE(scene.Pick(nx, ny)) << "no fish under its own screen point " << x << "," << y;
    EXPECT_EQ(AnswerSceneProbe(PROBE_DASHES, 0, scene, nullptr), ++dashes);
  }
  EXPECT_GT(dashes, 0);
  float nx = 0, ny = 0;
  ClickToNdc(320, 240, 640, 480, &nx, &ny);
  EXPECT_TRUE(scene.DropFood(nx, ny));
  EXPECT_GT(AnswerSceneProbe(PROBE_PELLETS, 0, scene, nullptr), 0);
  EXPECT_EQ(AnswerSceneProbe(PROBE_PELLETS_BITTEN, 0, scene, nullptr), 0);

  // The controller's figures; none without it, and none for an unknown selector.
  EXPECT_EQ(AnswerSceneProbe(PROBE_TOOL_MODE, 0, scene, nullptr), -1);
  QuietHost host;
  CSceneController controller(settings, Windowed, host);
  controller.SetClientSize(640, 480);
  struct Case {
    int command;  // 0: none
    unsigned selector;
    int64_t expected;
  } cases[] = {
      {0, PROBE_TOOL_MODE, 1},       {CMD_FEED, PROBE_TOOL_MODE, 2},        {0, PROBE_STATUS_VISIBLE, 0},
      {CMD_STATUS_LINE, PROBE_STATUS_VISIBLE, 1}, {CMD_HELP, PROBE_HELP_SHOWN, 1}, {CMD_HELP, PROBE_HELP_SHOWN, 0},
      {CMD_TOOLBAR, PROBE_TOOLBAR_VISIBLE, 1},    {CMD_TOOLBAR, PROBE_TOOLBAR_VISIBLE, 0},
      {CMD_WIREFRAME, PROBE_WIRE_FRAME, 1},       {0, PROBE_CURSOR_SHOWN, 1}, {0, 99, -1},
  };
  for (const Case& c : cases) {
    if (c.command)
      controller.OnCommand(c.command);
    EXPECT_EQ(AnswerSceneProbe(c.selector, 0, scene, &controller), c.expected) << c.command << " " << c.selector;
  }
}

// A loaded settings file: the fish go, the population of the new slots comes, and the device objects
// are made again for the tank (nothing left over at the end, as the fixture checks).
TEST_F(AquariumScene, ReloadFromSettingsRepopulates)
{
  ASSERT_EQ(Load(true), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  const size_t before = scene.World().FishList().size();
  ASSERT_GT(before, 0u);
  const int32_t first = settings.fishSlots[0];
  for (int32_t& slot : settings.fishSlots)
    slot = FISH_SLOT_EMPTY;
  ASSERT_EQ(scene.ReloadFromSettings(640, 480, Windowed, false), GFX_OK);
  EXPECT_TRUE(scene.World().FishList().empty());
  settings.fishSlots[0] = first;
  ASSERT_EQ(scene.ReloadFromSettings(640, 480, Windowed, false), GFX_OK);
  EXPECT_GT(scene.World().FishList().size(), 0u);
  EXPECT_LT(scene.World().FishList().size(), before);
  EXPECT_NE(scene.DefaultStates(), 0u);
  device->ClearLog();
  ASSERT_TRUE(scene.Draw(false));
  device->EndScene();
  int water = 0;
  for (const SGfxDrawRecord& d : device->Draws())
    water += KindOf(d) == DRAW_WATER;
  EXPECT_EQ(water, 2);
}

}  // namespace

#ifdef __linux__
namespace {

// Every opening of a file in one folder from now on, by any process, counted per file name (the
// kernel queues the events as the files open, so reading them after the fact misses none).
class COpenWatch {
 public:
  explicit COpenWatch(const fs::path& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
  {
    EXPECT_GE(m_fd, 0);
    EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_OPEN), 0);
  }
  ~COpenWatch() { close(m_fd); }
  COpenWatch(const COpenWatch&) = delete;
  COpenWatch& operator=(const COpenWatch&) = delete;

  std::map<std::string, int> Opened()
  {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t length = read(m_fd, buffer, sizeof buffer);
      if (length <= 0)
        break;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0)
          ++m_opened[event->name];
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return m_opened;
  }

 private:
  int m_fd;
  std::map<std::string, int> m_opened;
};

// The catalogue is built once at start-up: a new device (after the screen saver's password check, or
// the fall-back to the reference device) loads the tank and its fish again, but opens only the
// packages of the species in the slots, not every installed fish package.
TEST_F(AquariumScene, NewDeviceOpensOnlyTheFishPackagesOfTheSlots)
{
  // A copy of the folder of the test's own, so that no other test's opens are counted.
  const fs::path dir = UniqueTempName("lr_aquarium_opens_");
  fs::copy(Folder(true), dir, fs::copy_options::recursive);
  ASSERT_EQ(LoadFrom(dir), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  std::set<std::string> slotPackages;
  for (int32_t slot : settings.fishSlots) {
    if (slot == FISH_SLOT_EMPTY || slot == FISH_SLOT_RANDOM)
      continue;
    char name[32];
    std::snprintf(name, sizeof name, "Fish%04d.vmf", int(slot));
    slotPackages.insert(name);
  }
  ASSERT_FALSE(slotPackages.empty());
  ASSERT_GT(catalogue.size(), slotPackages.size());

  COpenWatch watch(dir);
  scene.Lose();
  scene.Unload();
  SGfxCaps caps{};
  device->GetDeviceCaps(&caps);
  ASSERT_EQ(scene.Load(device.Get(), caps, 640, 480, Windowed), GFX_OK) << scene.Error();
  ASSERT_EQ(scene.Restore(640, 480), GFX_OK);
  std::set<std::string> fishOpened;
  for (const auto& [name, count] : watch.Opened())
    if (name.rfind("Fish", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".vmf")
      fishOpened.insert(name);
  EXPECT_EQ(fishOpened, slotPackages);
  EXPECT_FALSE(scene.World().FishList().empty());

  scene.Lose();
  scene.Unload();
  system.Close();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
#endif
