// The framework's clean-up when its window goes away, over a real device layer and the recording
// device: a device that something else still holds is reported, and the rest of the clean-up runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/device/DeviceLayer.h"
#include "app/device/FrameworkError.h"
#include "app/framework/FrameworkShutdown.h"
#include "platform/gfx/RecordingSystem.h"

namespace {

// A window with no scene; the device layer asks nothing of it that matters here.
class CPlainWindow final : public IDeviceHost {
 public:
  GfxResult LoadDeviceResources() override { return GFX_OK; }
  GfxResult RestoreDeviceResources() override { return GFX_OK; }
  void LoseDeviceResources() override {}
  void UnloadDeviceResources() override {}
  GfxWindow DeviceWindow() override { return reinterpret_cast<GfxWindow>(0x10); }
  void GetClientSize(uint32_t* w, uint32_t* h) override {
    *w = 400;
    *h = 300;
  }
  void SetWindowStyle(bool) override {}
  void PlaceWindow() override {}
  void DeviceCreated(IGfxDevice&, GfxFormat) override {}
  GfxResult DeviceFormats(IGfxDevice&, GfxFormat) override { return GFX_OK; }
  void DeviceReset(bool) override {}
  void DeviceReady() override {}
};

// The framework side: the device layer's release, and a log of everything else.
class CRecordingShutdown final : public IFrameworkShutdownHost {
 public:
  explicit CRecordingShutdown(CDeviceLayer& layer) : m_layer(layer) {}
  GfxResult ReleaseDevice() override {
    log.push_back("release");
    return m_layer.ReleaseDevice();
  }
  void StopRenderTimer() override { log.push_back("timer off"); }
  void FreeCursorClip() override { log.push_back("clip off"); }
  void ReportError(GfxResult code, EErrorKind kind) override {
    char text[64];
    std::snprintf(text, sizeof text, "report %08X %s", unsigned(code), kind == ERRKIND_FATAL ? "fatal" : "ref");
    log.push_back(text);
  }
  std::vector<std::string> log;

 private:
  CDeviceLayer& m_layer;
};

TEST(FrameworkShutdown, ReportsADeviceStillHeldElsewhere) {
  const struct {
    const char* name;
    bool heldElsewhere;
    std::vector<std::string> expected;
  } cases[] = {
      {"clean", false, {"release", "timer off", "clip off"}},
      {"held", true, {"release", "report 8200000A fatal", "timer off", "clip off"}},
  };
  for (const auto& c : cases) {
    SGfxSystemDesc desc;
    desc.adapters.push_back(GfxTypicalAdapter());
    CGfxPtr<CRecordingSystem> system(new CRecordingSystem(std::move(desc)));
    CDeviceList list;
    ASSERT_EQ(list.Build(*system, {}, [](const SGfxCaps&, uint32_t, GfxFormat) { return true; }), GFX_OK) << c.name;
    GfxResult warning = GFX_OK;
    ASSERT_EQ(list.ChooseInitialDevice(0, false, &warning), GFX_OK) << c.name;
    CPlainWindow window;
    CDeviceLayer layer(*system, list, window);
    ASSERT_EQ(layer.CreateDevice(), GFX_OK) << c.name;
    IGfxDevice* extra = layer.Device();
    if (c.heldElsewhere) extra->AddRef();

    CRecordingShutdown shutdown(layer);
    RunFrameworkShutdown(shutdown);
    EXPECT_EQ(shutdown.log, c.expected) << c.name;
    EXPECT_EQ(layer.Device(), nullptr) << c.name;
    if (c.heldElsewhere) {
      EXPECT_EQ(extra->Release(), 0u) << c.name;
    }
  }
}

}  // namespace
