/*
 * Drives CDeviceLayer against a recording graphics system and a fake host, and checks the order of
 * the host's callbacks, the present parameters the device receives and the result codes that come
 * back. Start builds the device list, picks an initial device and makes the layer; CreateDevice
 * then calls into the host, and the tests compare the host's log with the system's recorded calls.
 * The list and the host are shared with the layer, so a test that changes either of them after
 * Start changes what the layer does next. The last test goes through RecoverFromOutOfVideoMemory,
 * which works on the same layer and list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device/DeviceLayer.h"
#include "app/VideoMemoryFallback.h"
#include "app/device/FrameworkError.h"
#include "package/texture/TextureManager.h"
#include "platform/gfx/RecordingSystem.h"

namespace {

// A bit test, not an equality, so hardware processing is refused with the pure-device flag beside
// it too. On the typical adapter that leaves mixed processing, which CreateWindowedDevice expects
// to find in the recorded call.
bool AquariumCheck(const SGfxCaps& caps, uint32_t behavior, GfxFormat) {
  if (behavior & GFX_CREATE_HARDWARE_VERTEXPROCESSING) return false;
  return (caps.SrcBlendCaps & GFX_PBLENDCAPS_SRCALPHA) && (caps.DestBlendCaps & GFX_PBLENDCAPS_INVSRCALPHA);
}

// A window and scene that write down what they are asked to do. Like a scene with a dynamic vertex
// buffer, it holds a default-pool buffer between Restore and Lose.
class CFakeHost final : public IDeviceHost {
 public:
  GfxResult LoadDeviceResources() override {
    log.push_back("Load");
    return loadResult;
  }
  GfxResult RestoreDeviceResources() override {
    log.push_back("Restore");
    // device is null until DeviceCreated has run, so a buffer exists only if the layer reports the
    // device before it asks for a restore. The buffer is what makes the order of Lose and reset
    // matter: while it is alive, the recording device refuses to reset.
    if (device) device->CreateVertexBuffer(240, GFX_USAGE_DYNAMIC | GFX_USAGE_WRITEONLY, 0x142, GFX_POOL_DEFAULT,
                                           dynamicBuffer.Out());
    return GFX_OK;
  }
  void LoseDeviceResources() override {
    log.push_back("Lose");
    // With leakOnLose set, the buffer outlives Lose and the reset that follows fails;
    // ResetFailsWhenTheSceneKeepsDefaultPoolResources relies on this.
    if (!leakOnLose) dynamicBuffer.Reset();
  }
  void UnloadDeviceResources() override {
    log.push_back("Unload");
    // Dropped whatever leakOnLose says, so a leak staged for a reset does not also hold on to the
    // device when it is released.
    dynamicBuffer.Reset();
  }
  // Any value but null will do, since the tests only compare it: a windowed device must carry this
  // handle as hDeviceWindow, a full-screen one must carry null.
  GfxWindow DeviceWindow() override { return reinterpret_cast<GfxWindow>(0x10); }
  void GetClientSize(uint32_t* w, uint32_t* h) override {
    *w = clientWidth;
    *h = clientHeight;
  }
  void SetWindowStyle(bool fullScreen) override { log.push_back(fullScreen ? "StyleFull" : "StyleWindow"); }
  void PlaceWindow() override { log.push_back("Place"); }
  void DeviceCreated(IGfxDevice& d, GfxFormat format) override {
    log.push_back("Created");
    // Borrowed without a reference, because an extra one would make ReleaseDevice report
    // D3DAPPERR_NONZEROREFCOUNT. It is not cleared on release; the next DeviceCreated replaces it.
    device = &d;
    createdFormat = format;
  }
  // Like the aquarium: the texture manager's table for the adapter format in use.
  GfxResult DeviceFormats(IGfxDevice& d, GfxFormat adapterFormat) override {
    formatsFor.push_back(adapterFormat);
    // The table is built for adapter 0 and the hardware type, so textureFormatsFor in the
    // adapter's hal description decides what the texture manager finds.
    return textures.SetupFormats(system, 0, GFX_DEVTYPE_HAL, adapterFormat, &d);
  }
  void DeviceReset(bool fullScreen) override { log.push_back(fullScreen ? "ResetFull" : "ResetWindow"); }
  void DeviceReady() override { log.push_back("Ready"); }

  std::string Log() const {
    std::string s;
    // The blank is put in front of an entry only when something precedes it, so "Lose" and
    // "Unload" give "Lose Unload" and an empty log gives "", which LostDeviceWaitsThenResets
    // compares with.
    for (const std::string& e : log) s += (s.empty() ? "" : " ") + e;
    return s;
  }
  std::vector<std::string> log;
  IGfxDevice* device = nullptr;  // not owned: the layer's
  CGfxPtr<IGfxVertexBuffer> dynamicBuffer;
  GfxResult loadResult = GFX_OK;
  bool leakOnLose = false;
  GfxFormat createdFormat = GFX_FMT_UNKNOWN;
  uint32_t clientWidth = 400, clientHeight = 300;
  IGfxSystem* system = nullptr;  // not owned
  CTextureManager textures;
  std::vector<GfxFormat> formatsFor;  // the adapter formats DeviceFormats was given, in order
};

class DeviceLayerTest : public ::testing::Test {
 protected:
  // May run several times in one test, replacing the system, the list's contents and the layer.
  // Callers release the old device first, because the system is replaced before the layer that was
  // made on it. The list must be built and a device chosen before the layer can create anything.
  void Start(bool fullScreen, SGfxSystemDesc desc = Typical()) {
    system = CGfxPtr<CRecordingSystem>(new CRecordingSystem(std::move(desc)));
    host.system = system.Get();
    ASSERT_EQ(list.Build(*system, {}, AquariumCheck), GFX_OK);
    GfxResult warning = GFX_OK;
    ASSERT_EQ(list.ChooseInitialDevice(0, fullScreen, &warning), GFX_OK);
    layer = std::make_unique<CDeviceLayer>(*system, list, host);
  }
  static SGfxSystemDesc Typical() {
    SGfxSystemDesc d;
    d.adapters.push_back(GfxTypicalAdapter());
    return d;
  }
  // Valid only while a device exists: LastDevice gives null once the last reference is gone, as
  // ReleaseReportsLeftOverReferences shows.
  CRecordingDevice& Device() { return *system->LastDevice(); }
  // Releases while the host is still alive, since the release calls its Lose and Unload. Tests
  // that have already released the device are no problem: a second ReleaseDevice finds nothing and
  // returns GFX_OK. The texture manager was handed the device in DeviceFormats and is told to
  // forget it last.
  void TearDown() override {
    if (layer) layer->ReleaseDevice();
    host.textures.ForgetDevice();
  }

  CGfxPtr<CRecordingSystem> system;
  CDeviceList list;
  CFakeHost host;
  // Declared after the system, the list and the host it works with; members are destroyed in
  // reverse order, so the layer goes first.
  std::unique_ptr<CDeviceLayer> layer;
};

TEST_F(DeviceLayerTest, CreateWindowedDevice) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  // The style is set before the device exists, while Place, Load and Restore follow Created. Ready
  // comes last, after the reset notice that a plain creation also sends.
  EXPECT_EQ(host.Log(), "StyleWindow Created Place Load Restore ResetWindow Ready");
  EXPECT_TRUE(layer->Ready());
  const SGfxCreateDeviceCall& call = system->CreateDeviceCalls().back();
  EXPECT_EQ(call.type, GFX_DEVTYPE_HAL);
  EXPECT_EQ(call.behavior, GFX_CREATE_MIXED_VERTEXPROCESSING);
  const SGfxPresentParameters& pp = call.params;
  EXPECT_EQ(pp.Windowed, 1);
  // The back buffer takes the host's client area, 400 by 300, not one of the list's full-screen
  // modes.
  EXPECT_EQ(pp.BackBufferWidth, 400u);
  EXPECT_EQ(pp.BackBufferHeight, 300u);
  EXPECT_EQ(pp.BackBufferFormat, GFX_FMT_X8R8G8B8);  // the desktop's
  EXPECT_EQ(pp.BackBufferCount, 1u);
  EXPECT_EQ(pp.SwapEffect, GFX_SWAPEFFECT_DISCARD);
  EXPECT_EQ(pp.hDeviceWindow, host.DeviceWindow());
  EXPECT_EQ(pp.EnableAutoDepthStencil, 1);
  EXPECT_EQ(pp.AutoDepthStencilFormat, GFX_FMT_D16);
  EXPECT_EQ(host.createdFormat, GFX_FMT_X8R8G8B8);
  EXPECT_EQ(layer->Width(), 400u);
  EXPECT_EQ(layer->Height(), 300u);
  EXPECT_EQ(layer->Bits(), 32u);
  EXPECT_EQ(layer->BackBufferDesc().Width, 400u);
  ASSERT_NE(layer->EmptyCursor(), nullptr);
  SGfxSurfaceDesc cursor{};
  layer->EmptyCursor()->GetDesc(&cursor);
  EXPECT_EQ(cursor.Width, 1u);
  EXPECT_EQ(cursor.Format, GFX_FMT_A8R8G8B8);
}

TEST_F(DeviceLayerTest, ReadBackPreviewAsksForALockableSingleSampledBackBuffer) {
  Start(false);
  layer->SetLockableBackBuffer(true);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  const SGfxPresentParameters& pp = system->CreateDeviceCalls().back().params;
  // Compared through a mask, so other present flags may be set beside this one.
  EXPECT_EQ(pp.Flags & GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER, GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER);
  EXPECT_EQ(pp.MultiSampleType, uint32_t(GFX_MULTISAMPLE_NONE));
}

// One window over several monitors shown view by view: a windowed device that keeps its back buffer
// when presenting, which then shows any part of it in any part of the window, the same size; a
// device presenting as usual refuses that, and so does a part outside the back buffer.
TEST_F(DeviceLayerTest, PresentByRegionKeepsTheBackBufferAndShowsItPieceByPiece) {
  for (const bool byRegion : {false, true}) {
    Start(false);
    // Set before CreateDevice, so the first present parameters already carry the swap effect.
    layer->SetPresentByRegion(byRegion);
    ASSERT_EQ(layer->CreateDevice(), GFX_OK);
    const SGfxPresentParameters& pp = system->CreateDeviceCalls().back().params;
    EXPECT_EQ(pp.SwapEffect, byRegion ? GFX_SWAPEFFECT_COPY : GFX_SWAPEFFECT_DISCARD);
    IGfxDevice* device = layer->Device();
    const int32_t w = int32_t(pp.BackBufferWidth), h = int32_t(pp.BackBufferHeight);
    // With the 400 by 300 client area, the first row shows {0,0,200,150} at {400,0,600,150}: the
    // target lies outside the buffer's own extent and is still accepted, because only its size has
    // to match. The last two rows keep source and target equally large, 401 and 400 wide, so the
    // only thing wrong is that the source leaves the buffer, by one pixel on the right or on the
    // left.
    const struct {
      const char* name;
      SGfxRect source, dest;
      bool shown;
    } cases[] = {
        {"the corner to the right of it", {0, 0, w / 2, h / 2}, {w, 0, w + w / 2, h / 2}, true},
        {"the whole buffer", {0, 0, w, h}, {0, 0, w, h}, true},
        {"another size", {0, 0, w / 2, h / 2}, {0, 0, w, h}, false},
        {"beyond the buffer", {0, 0, w + 1, h}, {0, 0, w + 1, h}, false},
        {"before the buffer", {-1, 0, w - 1, h}, {0, 0, w, h}, false},
    };
    // A device that presents by discarding must refuse all five rows, even those that would be
    // fine by region.
    for (const auto& c : cases)
      EXPECT_EQ(GfxSucceeded(device->PresentRegion(c.source, c.dest)), byRegion && c.shown) << byRegion << " " << c.name;
    // The next pass calls Start again and replaces the system, so the device has to go now.
    ASSERT_EQ(layer->ReleaseDevice(), GFX_OK);
  }
}

TEST_F(DeviceLayerTest, CreateFullScreenDeviceInTheChosenMode) {
  Start(true);
  uint32_t w = 800, h = 600, bits = 32;
  // The search also makes the found mode the list's current one, and that is where the layer reads
  // it. Without this call the device would start in mode 0, 640 by 480 with 16 bits.
  ASSERT_EQ(list.FindFullScreenMode(&w, &h, &bits), GFX_FMT_X8R8G8B8);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  EXPECT_EQ(host.Log(), "StyleFull Created Load Restore ResetFull Ready");
  const SGfxPresentParameters& pp = system->CreateDeviceCalls().back().params;
  EXPECT_EQ(pp.Windowed, 0);
  EXPECT_EQ(pp.BackBufferWidth, 800u);
  EXPECT_EQ(pp.BackBufferHeight, 600u);
  EXPECT_EQ(pp.BackBufferFormat, GFX_FMT_X8R8G8B8);
  // In full screen the window handle travels as the focus window of the creation call only; in a
  // window it is also the device window.
  EXPECT_EQ(pp.hDeviceWindow, nullptr);
  EXPECT_EQ(system->CreateDeviceCalls().back().focusWindow, host.DeviceWindow());
  EXPECT_EQ(layer->Bits(), 32u);
}

TEST_F(DeviceLayerTest, CreationFailuresAreReturned) {
  SGfxSystemDesc desc = Typical();
  desc.adapters[0].hal.createResult = GFX_E_OUTOFVIDEOMEMORY;
  // Only the first creation fails, so the second CreateDevice on the same layer succeeds.
  desc.adapters[0].hal.createFailures = 1;
  Start(false, desc);
  EXPECT_EQ(layer->CreateDevice(), GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_EQ(layer->Device(), nullptr);
  EXPECT_FALSE(layer->Ready());
  // Neither Created nor any later callback may arrive for a device that was not made; only the
  // style had been applied by then.
  EXPECT_EQ(host.Log(), "StyleWindow");
  // The application's fallback tries again.
  EXPECT_EQ(layer->CreateDevice(), GFX_OK);

  CFakeHost failing;
  // Here the device itself is created and the failure comes from the host's Load. The layer passes
  // the host's code on unchanged and does not count as ready.
  failing.loadResult = D3DAPPERR_MEDIANOTFOUND;
  failing.system = system.Get();
  CDeviceLayer other(*system, list, failing);
  EXPECT_EQ(other.CreateDevice(), D3DAPPERR_MEDIANOTFOUND);
  EXPECT_FALSE(other.Ready());
  // TearDown releases only the fixture's layer, so this one lets go of its device here, while its
  // host still exists.
  other.ReleaseDevice();
}

TEST_F(DeviceLayerTest, LostDeviceWaitsThenResets) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  host.log.clear();
  bool draw = false;
  ASSERT_EQ(layer->PrepareFrame(&draw), GFX_OK);
  EXPECT_TRUE(draw);

  // A lost device cannot be reset yet. The frame is skipped with GFX_OK, and the host hears
  // nothing, so its resources stay as they are until a reset is possible.
  Device().SetCooperativeState(GFX_E_DEVICELOST);
  ASSERT_EQ(layer->PrepareFrame(&draw), GFX_OK);
  EXPECT_FALSE(draw);
  EXPECT_EQ(host.Log(), "");

  // While lost, the desktop changed to 16 bits; the window's back buffer follows it.
  Device().SetCooperativeState(GFX_E_DEVICENOTRESET);
  // Changed before the next PrepareFrame, which must read the desktop format anew: the back buffer
  // goes from X8R8G8B8 to R5G6B5 and Bits from 32 to 16.
  system->Desc().adapters[0].desktopMode.Format = GFX_FMT_R5G6B5;
  // The frame that performs the reset does not draw. The reset also brings the device back to its
  // normal state, so the following call asks for drawing without any help from the test.
  ASSERT_EQ(layer->PrepareFrame(&draw), GFX_OK);
  EXPECT_FALSE(draw);
  EXPECT_EQ(host.Log(), "Lose Restore ResetWindow");
  EXPECT_EQ(Device().PresentParameters().BackBufferFormat, GFX_FMT_R5G6B5);
  EXPECT_EQ(layer->Bits(), 16u);
  ASSERT_EQ(layer->PrepareFrame(&draw), GFX_OK);
  EXPECT_TRUE(draw);

  // A reset that fails is the fatal "Could not reset" error.
  Device().SetCooperativeState(GFX_E_DEVICENOTRESET);
  // The device's own code is not passed on: out of video memory during a reset comes back as
  // D3DAPPERR_RESIZEFAILED.
  Device().FailNext(GFXCALL_RESET, GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_EQ(layer->PrepareFrame(&draw), D3DAPPERR_RESIZEFAILED);
  EXPECT_FALSE(draw);
}

TEST_F(DeviceLayerTest, ResetFailsWhenTheSceneKeepsDefaultPoolResources) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  host.leakOnLose = true;  // a scene that forgets its dynamic buffer in LoseDeviceResources
  EXPECT_EQ(layer->Resize(640, 480), D3DAPPERR_RESIZEFAILED);
  host.leakOnLose = false;
  // Now Lose drops the buffer and the same layer resets, so one failed resize does not put an end
  // to later ones.
  EXPECT_EQ(layer->Resize(800, 600), GFX_OK);
  EXPECT_EQ(Device().PresentParameters().BackBufferWidth, 800u);
}

TEST_F(DeviceLayerTest, ResizeOnlyWhenTheClientSizeChanged) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  // Resets are compared with a count taken after creation, so the test does not depend on how many
  // calls creation made.
  size_t resets = Device().CountCalls(GFXCALL_RESET);
  EXPECT_EQ(layer->Resize(400, 300), GFX_OK);
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets);
  EXPECT_EQ(layer->Resize(440, 330), GFX_OK);
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets + 1);
  EXPECT_EQ(layer->Width(), 440u);
  EXPECT_EQ(layer->Height(), 330u);
  EXPECT_TRUE(layer->Ready());
}

// A window that comes to cover several monitors, and goes back: the device follows the window's size
// and its way of presenting in one reset each way, and not at all when nothing changed.
TEST_F(DeviceLayerTest, FitWindowFollowsTheClientSizeAndThePresentingWay) {
  Start(false);
  // Written into the list's current device before creation; the layer takes its windowed
  // multisampling from there.
  list.CurrentDevice().windowedMultiSample = 2;
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  const size_t resets = Device().CountCalls(GFXCALL_RESET);
  EXPECT_EQ(layer->FitWindow(), GFX_OK);
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets);

  host.clientWidth = 1440;
  host.clientHeight = 600;
  layer->SetPresentByRegion(true);
  ASSERT_EQ(layer->FitWindow(), GFX_OK);
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets + 1);
  EXPECT_TRUE(layer->Ready());
  EXPECT_EQ(layer->Width(), 1440u);
  EXPECT_EQ(layer->PresentParameters().SwapEffect, GFX_SWAPEFFECT_COPY);
  // Presenting by region needs the copy swap effect, and multisampling gives way to it: the 2
  // chosen above is not used here, but it is kept and comes back with the discard effect at the
  // end of the test.
  EXPECT_EQ(layer->PresentParameters().MultiSampleType, uint32_t(GFX_MULTISAMPLE_NONE));
  // The target runs from x = 800 to 1440, the right end of the widened window, and is 640 by 480
  // like the source.
  EXPECT_TRUE(GfxSucceeded(layer->Device()->PresentRegion({0, 0, 640, 480}, {800, 0, 1440, 480})));

  host.clientWidth = 400;
  host.clientHeight = 300;
  layer->SetPresentByRegion(false);
  ASSERT_EQ(layer->FitWindow(), GFX_OK);
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets + 2);
  EXPECT_EQ(layer->Width(), 400u);
  EXPECT_EQ(layer->PresentParameters().SwapEffect, GFX_SWAPEFFECT_DISCARD);
  EXPECT_EQ(layer->PresentParameters().MultiSampleType, 2u);
}

TEST_F(DeviceLayerTest, SwitchBetweenWindowAndFullScreen) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  host.log.clear();
  ASSERT_EQ(layer->SwitchMode(false, 800, 600, 16), GFX_OK);
  EXPECT_FALSE(layer->Windowed());
  // Unlike creation, a switch applies the window style after the reset; going back to a window,
  // Place follows the style.
  EXPECT_EQ(host.Log(), "Lose Restore ResetFull StyleFull");
  const SGfxPresentParameters& full = Device().PresentParameters();
  EXPECT_EQ(full.Windowed, 0);
  EXPECT_EQ(full.BackBufferWidth, 800u);
  EXPECT_EQ(full.BackBufferFormat, GFX_FMT_R5G6B5);
  EXPECT_EQ(full.hDeviceWindow, nullptr);
  EXPECT_EQ(layer->Bits(), 16u);

  // Already there: nothing happens.
  size_t resets = Device().CountCalls(GFXCALL_RESET);
  ASSERT_EQ(layer->SwitchMode(false, 800, 600, 16), GFX_OK);
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets);
  // Another full-screen mode; one not offered becomes mode 0.
  ASSERT_EQ(layer->SwitchMode(false, 1280, 1024, 32), GFX_OK);
  // The typical adapter has no 1280 by 1024 mode, so the switch lands on mode 0, which is 640
  // wide.
  EXPECT_EQ(Device().PresentParameters().BackBufferWidth, 640u);

  host.log.clear();
  host.clientWidth = 320;
  host.clientHeight = 240;
  // The zeros play no part for a window: its size comes from the client area, 320 by 240, and its
  // format from the desktop.
  ASSERT_EQ(layer->SwitchMode(true, 0, 0, 0), GFX_OK);
  EXPECT_TRUE(layer->Windowed());
  EXPECT_EQ(host.Log(), "Lose Restore ResetWindow StyleWindow Place");
  const SGfxPresentParameters& win = Device().PresentParameters();
  EXPECT_EQ(win.Windowed, 1);
  EXPECT_EQ(win.BackBufferWidth, 320u);
  EXPECT_EQ(win.BackBufferFormat, GFX_FMT_X8R8G8B8);
  EXPECT_EQ(win.hDeviceWindow, host.DeviceWindow());
  // Counted again, because two more switches have reset the device since the first count.
  resets = Device().CountCalls(GFXCALL_RESET);
  ASSERT_EQ(layer->SwitchMode(true, 0, 0, 0), GFX_OK);
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets);
}

TEST_F(DeviceLayerTest, FailedSwitchRestoresThePreviousMode) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  // One failure hits the reset into full screen; the second reset, back to the old parameters,
  // goes through. That is why the result is DEVICE_S_RESTORED and the window is still 400 wide.
  Device().FailNext(GFXCALL_RESET, GFX_E_OUTOFVIDEOMEMORY, 1);
  EXPECT_EQ(layer->SwitchMode(false, 1024, 768, 32), DEVICE_S_RESTORED);
  EXPECT_TRUE(layer->Windowed());
  EXPECT_TRUE(layer->Ready());
  EXPECT_EQ(Device().PresentParameters().Windowed, 1);
  EXPECT_EQ(Device().PresentParameters().BackBufferWidth, 400u);
  // In the typical adapter's sorted list 1024 by 768 with 32 bits is the last of six modes, index
  // 5, so a current mode of 0 shows that the list went back together with the device.
  EXPECT_EQ(list.CurrentDevice().currentMode, 0u);  // the mode search was undone too

  // Two failures hit the switch and the way back as well. No working parameters are left, so the
  // error is a real one and the layer is no longer ready.
  Device().FailNext(GFXCALL_RESET, GFX_E_OUTOFVIDEOMEMORY, 2);
  EXPECT_EQ(layer->SwitchMode(false, 1024, 768, 32), D3DAPPERR_RESIZEFAILED);
  EXPECT_FALSE(layer->Ready());
}

TEST_F(DeviceLayerTest, SwitchIgnoredWithoutAReadyDevice) {
  Start(false);
  // Without a device the request is dropped with GFX_OK: the list stays windowed and no device is
  // created on the way.
  EXPECT_EQ(layer->SwitchMode(false, 800, 600, 16), GFX_OK);
  EXPECT_TRUE(layer->Windowed());
  EXPECT_EQ(system->CreateDeviceCalls().size(), 0u);
}

// Key F on a device that cannot render into a window: the switch is refused like a failed one, so
// the program stays in full screen with the previous parameters instead of ending. The caller may
// have restyled the window for the switch already; the full-screen style is applied again.
TEST_F(DeviceLayerTest, WindowRefusedForAFullScreenOnlyDeviceKeepsFullScreen) {
  SGfxSystemDesc desc = Typical();
  // Clearing Caps2 takes away the ability to render into a window, and with the reference device
  // gone too, nothing else on the adapter offers it. The test therefore has to start in full
  // screen.
  desc.adapters[0].hal.caps.Caps2 = 0;
  desc.adapters[0].ref.present = false;
  Start(true, desc);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  // A copy, not a reference: the device's parameters are compared with it after the refused
  // switch, and a reference would compare them with themselves.
  const SGfxPresentParameters before = Device().PresentParameters();
  const size_t resets = Device().CountCalls(GFXCALL_RESET);
  host.log.clear();
  EXPECT_EQ(layer->SwitchMode(true, 0, 0, 0), DEVICE_S_RESTORED);
  // DEVICE_S_RESTORED counts as success, so a caller that only tests for failure carries on
  // running.
  EXPECT_FALSE(GfxFailed(DEVICE_S_RESTORED));
  EXPECT_FALSE(layer->Windowed());
  EXPECT_TRUE(layer->Ready());
  // No Lose and no Restore: the switch is refused before the scene's resources or the device are
  // touched.
  EXPECT_EQ(host.Log(), "StyleFull");
  EXPECT_EQ(Device().CountCalls(GFXCALL_RESET), resets);
  EXPECT_EQ(Device().PresentParameters().Windowed, before.Windowed);
  EXPECT_EQ(Device().PresentParameters().BackBufferWidth, before.BackBufferWidth);
  EXPECT_EQ(Device().PresentParameters().BackBufferHeight, before.BackBufferHeight);
}

TEST_F(DeviceLayerTest, ReleaseReportsLeftOverReferences) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  host.log.clear();
  IGfxDevice* extra = layer->Device();
  extra->AddRef();
  // The extra reference turns the result into an error, yet the layer still gives up its own
  // reference and its pointer, so it does not hold a device that somebody else keeps alive.
  EXPECT_EQ(layer->ReleaseDevice(), D3DAPPERR_NONZEROREFCOUNT);
  EXPECT_EQ(host.Log(), "Lose Unload");
  EXPECT_EQ(layer->Device(), nullptr);
  // The test's reference was the last one; the count reaches 0 and the system no longer has a
  // device.
  EXPECT_EQ(extra->Release(), 0u);
  EXPECT_EQ(system->LastDevice(), nullptr);
  EXPECT_EQ(layer->ReleaseDevice(), GFX_OK);  // nothing left to release
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  EXPECT_EQ(layer->ReleaseDevice(), GFX_OK);
}

TEST_F(DeviceLayerTest, FallBackToTheReferenceDevice) {
  Start(false);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  ASSERT_EQ(layer->FallBackToReference(), GFX_OK);
  EXPECT_EQ(system->CreateDeviceCalls().back().type, GFX_DEVTYPE_REF);
  EXPECT_EQ(list.CurrentDevice().type, GFX_DEVTYPE_REF);
  EXPECT_TRUE(layer->Windowed());

  // A reference device that cannot render into a window starts full screen.
  SGfxSystemDesc desc = Typical();
  desc.adapters[0].ref.caps.Caps2 = 0;
  // Start below replaces the system, so the first device is released while its own system is still
  // there.
  layer->ReleaseDevice();
  Start(false, desc);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  ASSERT_EQ(layer->FallBackToReference(), GFX_OK);
  // The hardware device was windowed, but the list turns to full screen because the reference
  // device cannot do the same.
  EXPECT_FALSE(layer->Windowed());
  EXPECT_EQ(system->CreateDeviceCalls().back().params.Windowed, 0);
}

TEST_F(DeviceLayerTest, NoReferenceDeviceToFallBackTo) {
  SGfxSystemDesc desc = Typical();
  desc.adapters[0].ref.present = false;
  Start(false, desc);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  EXPECT_EQ(layer->FallBackToReference(), D3DAPPERR_NOCOMPATIBLEDEVICES);
  EXPECT_NE(layer->Device(), nullptr);  // the hardware device stays
}

}  // namespace

namespace {

// A card whose 16-bit full-screen mode offers only 16-bit textures while its 32-bit desktop offers
// 32-bit ones: the texture table follows every creation and reset.
TEST_F(DeviceLayerTest, TextureFormatsFollowEachResetAndSwitch) {
  SGfxSystemDesc desc = Typical();
  // Only adapter format R5G6B5 gets a list of its own; other formats keep the typical textures.
  // That makes the table differ between the two depths.
  desc.adapters[0].hal.textureFormatsFor[GFX_FMT_R5G6B5] = {GFX_FMT_R5G6B5, GFX_FMT_A4R4G4B4};
  Start(false, desc);
  ASSERT_EQ(layer->CreateDevice(), GFX_OK);
  // For the first step the adapter format is R5G6B5, so the opaque format is R5G6B5 and the one
  // for eight-bit alpha is A4R4G4B4, the only format with alpha on offer there. The window step
  // gives zeros for the size, and its adapter format is the desktop's.
  const struct {
    const char* step;
    bool windowed;
    uint32_t width, height, bits;
    GfxFormat adapterFormat;
    uint32_t opaque, eightBitAlpha;
  } steps[] = {
      {"to full screen 16", false, 800, 600, 16, GFX_FMT_R5G6B5, GFX_FMT_R5G6B5, GFX_FMT_A4R4G4B4},
      {"to full screen 32", false, 800, 600, 32, GFX_FMT_X8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_A8R8G8B8},
      {"back to 16", false, 640, 480, 16, GFX_FMT_R5G6B5, GFX_FMT_R5G6B5, GFX_FMT_A4R4G4B4},
      {"to the window", true, 0, 0, 0, GFX_FMT_X8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_A8R8G8B8},
  };
  EXPECT_EQ(host.formatsFor, std::vector<GfxFormat>{GFX_FMT_X8R8G8B8});
  EXPECT_EQ(host.textures.Formats().opaque, uint32_t(GFX_FMT_X8R8G8B8));
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    // Cleared so that the comparison below proves exactly one query per switch; a table left over
    // from the previous mode would show up in the formats.
    host.formatsFor.clear();
    ASSERT_EQ(layer->SwitchMode(s.windowed, s.width, s.height, s.bits), GFX_OK);
    EXPECT_EQ(host.formatsFor, std::vector<GfxFormat>{s.adapterFormat});
    EXPECT_EQ(host.textures.Formats().opaque, s.opaque);
    EXPECT_EQ(host.textures.Formats().eightBitAlpha, s.eightBitAlpha);
  }
  // A reset of the same mode (a window resized) asks again.
  host.formatsFor.clear();
  ASSERT_EQ(layer->Resize(440, 330), GFX_OK);
  EXPECT_EQ(host.formatsFor, std::vector<GfxFormat>{GFX_FMT_X8R8G8B8});
}

}  // namespace

namespace {

class CFakeVideoMemoryWindow final : public IVideoMemoryWindow {
 public:
  explicit CFakeVideoMemoryWindow(CFakeHost& host) : m_host(host) {}
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  // Nothing is resized for real. The new size goes into the fake host, where the layer reads it
  // when it creates the device again.
  void ResizeClient(uint32_t width, uint32_t height) override {
    m_host.clientWidth = width;
    m_host.clientHeight = height;
  }
  std::vector<std::string> warnings;

 private:
  CFakeHost& m_host;
};

}  // namespace

// The first creation runs out of video memory; what the aquarium does then, and its one retry.
TEST_F(DeviceLayerTest, OutOfVideoMemoryRetriesSmallerOnce) {
  struct Case {
    RunMode mode;
    bool fullScreen;
    uint32_t clientWidth, clientHeight;
    GfxResult result;
    const char* warningStart;  // "" for none
    GfxDevType type;
    uint32_t width, height;  // the retry's back buffer
  };
  // Full screen goes from 1024x768x32 to 800x600x16, and a 640 by 480 window to 320 by 240, both
  // with a warning. The preview keeps its size and changes to the reference device without a word.
  // A window already at 320 by 240 gets the original error back.
  const Case cases[] = {
      {Windowed, true, 400, 300, GFX_OK, "Not enough video memory to create\n1024x768x32 fullscreen", GFX_DEVTYPE_HAL,
       800, 600},
      {Windowed, false, 640, 480, GFX_OK, "Not enough video memory to create\n640x480 windowed", GFX_DEVTYPE_HAL, 320,
       240},
      {Config, false, 312, 234, GFX_OK, "", GFX_DEVTYPE_REF, 312, 234},  // the preview: the reference device
      {Windowed, false, 320, 240, GFX_E_OUTOFVIDEOMEMORY, "", GFX_DEVTYPE_HAL, 0, 0},  // nothing smaller to try
  };
  for (const Case& c : cases) {
    SGfxSystemDesc desc = Typical();
    desc.adapters[0].hal.createResult = GFX_E_OUTOFVIDEOMEMORY;
    // One failure is used up by the first CreateDevice, so a retry, if there is one, succeeds.
    desc.adapters[0].hal.createFailures = 1;
    if (layer) layer->ReleaseDevice();
    Start(c.fullScreen, desc);
    // Set after Start but before CreateDevice, since the layer asks the host for the client size
    // at creation.
    host.clientWidth = c.clientWidth;
    host.clientHeight = c.clientHeight;
    AppSettings settings;
    ResetSettings(settings);
    uint32_t w = 1024, h = 768, bits = 32;
    if (c.fullScreen) list.FindFullScreenMode(&w, &h, &bits);
    ASSERT_EQ(layer->CreateDevice(), GFX_E_OUTOFVIDEOMEMORY) << c.mode;
    CFakeVideoMemoryWindow window(host);
    SScreenMode mode = {w, h, bits};
    // Taken after the failed creation, so an unchanged count means that the recovery did not try
    // again.
    const size_t callsBefore = system->CreateDeviceCalls().size();
    EXPECT_EQ(RecoverFromOutOfVideoMemory(c.mode, *layer, list, settings, window, c.clientWidth, c.clientHeight, &mode),
              c.result)
        << c.mode << " " << c.clientWidth;
    if (*c.warningStart) {
      ASSERT_EQ(window.warnings.size(), 1u);
      // rfind with start position 0 can match only at the beginning, so this tests the prefix and
      // leaves the rest of the wording free.
      EXPECT_EQ(window.warnings[0].rfind(c.warningStart, 0), 0u) << window.warnings[0];
    } else {
      EXPECT_TRUE(window.warnings.empty());
    }
    if (c.result != GFX_OK) {
      EXPECT_EQ(system->CreateDeviceCalls().size(), callsBefore) << "no retry";
      continue;
    }
    const SGfxCreateDeviceCall& retry = system->CreateDeviceCalls().back();
    EXPECT_EQ(retry.type, c.type);
    EXPECT_EQ(retry.params.BackBufferWidth, c.width);
    EXPECT_EQ(retry.params.BackBufferHeight, c.height);
    if (c.fullScreen) {
      // The retry gives up colour depth as well as size, hence the 16-bit format. The reduced mode
      // is also written back to the caller's mode.
      EXPECT_EQ(retry.params.BackBufferFormat, GFX_FMT_R5G6B5);
      EXPECT_EQ(mode.width, 800u);
      EXPECT_EQ(mode.bits, 16u);
      EXPECT_EQ(settings.useDesktopResolution, 0);
    }
  }
}
