// Opening tanks with the fallback, and the layout of the shipped tanks as the scene reads it.
#include <gtest/gtest.h>

#include <cstring>

#include "content/tank/TankPackage.h"
#include "mesh/TankMesh.h"
#include "package/Path.h"
#include "package/VmfPackage.h"
#include "platform/FileSystem.h"
#include "scene/TankLoader.h"

#include "tests/unit/UniqueTempName.h"
namespace {

// Generates shipped tank packages into a temporary folder, opens them by name and checks what the
// loader reports and what the scene reads from them. Ship decides which tanks count as installed,
// so each test sets up its own gaps before it calls OpenTank. The settings are reset for each test
// because OpenTank writes the name of the opened tank into them.
class TankLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ResetSettings(settings);
    folder = UniqueTempName("lr_scene_tanks_");
    MakeFolder(folder);
  }
  void TearDown() override
  {
    // Tries all four names whichever tanks the test shipped, so the folder is empty before it is
    // removed.
    for (int n = 0; n < 4; ++n)
      RemoveFile(JoinPath(folder, "Tank000" + std::to_string(n) + ".vmf"));
    RemoveFolder(folder);
  }
  // A failed ASSERT leaves only this helper; the calling test carries on with the tank not
  // written.
  void Ship(int n)
  {
    std::string error;
    ASSERT_TRUE(content::WriteTankPackage(n, folder, error)) << error;
  }
  AppSettings settings;
  std::string folder;
};

TEST_F(TankLoaderTest, RequestedTankOrTheDefault)
{
  // Tank 0 is the default to fall back on, and the missing tank 1 is what forces the fallback.
  Ship(0);
  Ship(2);
  const struct {
    const char* requested;
    const char* opened;
    bool fellBack;
  } cases[] = {
      {"Tank0002", "Tank0002", false},
      {"C:\\Somewhere\\Tank0002.vmf", "Tank0002", false},  // base name only
      {"Tank0001", "Tank0000", true},                       // not installed
      {"", "Tank0000", true},                               // no name in the registry
  };
  for (const auto& c : cases) {
    CVmfPackage package;
    // Fills the whole buffer and leaves no terminator, so the string comparison below holds only
    // if OpenTank writes both the name and its ending zero.
    std::memset(settings.tankName, 'x', sizeof settings.tankName);
    const STankOpenResult r = OpenTank(folder, c.requested, package, settings);
    EXPECT_TRUE(r.opened) << c.requested;
    EXPECT_EQ(r.name, c.opened) << c.requested;
    EXPECT_EQ(r.fellBack, c.fellBack) << c.requested;
    // The settings take the name that was opened, not the one asked for: a request for "Tank0001"
    // leaves "Tank0000" here.
    EXPECT_STREQ(settings.tankName, c.opened);
    EXPECT_TRUE(package.IsOpen());
  }
}

TEST_F(TankLoaderTest, NoDefaultTankIsTheError)
{
  CVmfPackage package;
  std::strcpy(settings.tankName, "Tank0003");
  // Nothing was shipped, so the requested tank and the default both fail to open.
  const STankOpenResult r = OpenTank(folder, "Tank0003", package, settings);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.error, "Failed to load default tank");
  EXPECT_STREQ(settings.tankName, "Tank0003");  // left as it was
}

TEST_F(TankLoaderTest, ShippedTanksGiveACompleteLayout)
{
  for (int n = 0; n < 4; ++n) {
    Ship(n);
    CVmfPackage package;
    const std::string name = "Tank000" + std::to_string(n);
    ASSERT_TRUE(OpenTank(folder, name, package, settings).opened);
    const STankLayout layout = ReadTankLayout(package);
    EXPECT_TRUE(layout.sand.frontPresent) << name;
    EXPECT_TRUE(layout.sand.backPresent) << name;
    EXPECT_GT(layout.sand.frontMaxX - layout.sand.frontMinX, 50.0f) << name;
    EXPECT_TRUE(layout.hasWater) << name;
    EXPECT_TRUE(layout.frontWater.Flows()) << name << ": flow table must match the front water";
    EXPECT_TRUE(layout.backWater.Flows()) << name << ": flow table must match the back water";
    EXPECT_LT(layout.set[TANKSET_BOX_MIN_X], layout.set[TANKSET_BOX_MAX_X]) << name;
    EXPECT_GT(layout.set[TANKSET_SPLIT_RATIO], 0.0f) << name;

    // The camera over the layout: the fish box lies in front of the far plane and behind the near one.
    const STankCamera cam = SetCamera(1024, 768, layout.sand, layout.set);
    // The eye stands at z = -distance, so a tank depth z lies distance + z in front of it.
    EXPECT_LT(cam.nearPlane, cam.distance + layout.set[TANKSET_BOX_MIN_Z]) << name;
    EXPECT_GT(cam.farPlane, cam.distance + layout.set[TANKSET_BOX_MAX_Z]) << name;
  }
}

TEST_F(TankLoaderTest, MissingMembersLeaveTheirPartsOut)
{
  CTankMesh empty;
  const STankSandMeasures none = SandMeasuresFrom(nullptr, nullptr);
  EXPECT_FALSE(none.frontPresent);
  EXPECT_FALSE(none.backPresent);
  CWaterSurface w;
  // A mesh without data is refused by the return value, so the caller can leave that water out.
  EXPECT_FALSE(WaterSurfaceFrom(empty, nullptr, 0, &w));
}

}  // namespace
