// The overlay over the recording device, with the shipped system package (tool-bar texture, cursor
// sheets) generated into a folder of the test's own and the fixed-metric font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/system/SystemPackage.h"
#include "package/DataBlock.h"
#include "package/image/Image.h"
#include "package/image/ImageDecode.h"
#include "package/text/FixedFontRasterizer.h"
#include "scene/CommandTable.h"
#include "scene/HelpText.h"
#include "scene/SceneController.h"
#include "scene/ScreenVertex.h"
#include "scene/aquarium/SceneOverlay.h"
#include "tests/unit/aquarium/QuietSceneHost.h"
#include "tests/unit/scene/TestSupport.h"
#include "tests/unit/texture/TextureDevice.h"

namespace fs = std::filesystem;

namespace {

const std::string& SystemFolder()
{
  static const std::string folder = [] {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(LR_BINARY_DIR) / "test-output" / "overlay" / (info ? info->name() : "all");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    EXPECT_TRUE(content::WriteSystemPackage(dir.string(), error)) << error;
    return dir.string() + "/";
  }();
  return folder;
}

// The application's part of the controller's host as far as the overlay goes: the pointer reaches the
// overlay as the program hands it on; everything else is counted away.
struct OverlayHost final : QuietSceneHost {
  CSceneOverlay* overlay = nullptr;
  int cursorChanges = 0;
  void ApplyCursor(bool shown, const SCursorCell& cell) override
  {
    ++cursorChanges;
    if (overlay)
      overlay->ApplyCursor(shown, cell);
  }
  void GetStatusInfo(SStatusInfo* info) const override
  {
    info->clientWidth = 640;
    info->clientHeight = 480;
    info->desktopFormat = GFX_FMT_X8R8G8B8;
    info->depthName = "D16";
    info->framesPerSecond = 30.0;
  }
};

// What an overlay draw is: the tool bar (its texture), a text's background (no texture) or a text page.
enum EOverlayDraw { DRAW_BAR, DRAW_TEXT_BACKGROUND, DRAW_TEXT };

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ResetSettings(settings);
    ASSERT_TRUE(system.Open(SystemFolder() + "System", 2));
    device = MakeRecordingDevice(640, 480);
    textures.SetupFormats(device.Get(), texture_test::AllFormats(true));
    host.overlay = &overlay;
  }
  void TearDown() override
  {
    overlay.Lose();
    overlay.Unload();
    EXPECT_EQ(device->LiveObjectCount(), 0u);
    EXPECT_EQ(device->LiveStateBlockCount(), 0u);
  }
  // Load and Restore in `mode`, with a controller of that mode over a 640 x 480 client.
  void Start(RunMode mode, bool fullScreen = false)
  {
    ASSERT_EQ(overlay.Load(device.Get(), system, textures, mode, fullScreen), GFX_OK);
    ASSERT_EQ(overlay.Restore(640, 480, fullScreen), GFX_OK);
    controller = std::make_unique<CSceneController>(settings, mode, host);
    controller->SetClientSize(640, 480);
  }
  // One overlay step inside a scene, drawn over a wire-frame scene.
  std::vector<SGfxDrawRecord> Frame(float frameTime)
  {
    device->ClearLog();
    EXPECT_EQ(device->BeginScene(), GFX_OK);
    device->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_WIREFRAME);
    overlay.Draw(*controller, frameTime);
    device->EndScene();
    return device->Draws();
  }
  EOverlayDraw KindOf(const SGfxDrawRecord& d) const
  {
    if (d.state.TextureId(0) == 0)
      return DRAW_TEXT_BACKGROUND;
    return d.state.TextureId(0) == CRecordingDevice::IdOf(overlay.ToolBarTexture()) ? DRAW_BAR : DRAW_TEXT;
  }

  AppSettings settings;
  CVmfPackage system;
  CGfxPtr<CRecordingDevice> device;
  CTextureManager textures;
  CFixedFontRasterizer rasterizer{4, 16, 96};
  CSceneOverlay overlay{rasterizer};
  OverlayHost host;
  std::unique_ptr<CSceneController> controller;
};

TEST_F(OverlayTest, LoadsTheToolBarTextureTheSheetAndBothTexts)
{
  Start(Windowed);
  EXPECT_TRUE(overlay.Loaded());
  ASSERT_NE(overlay.ToolBarTexture(), nullptr);
  SGfxSurfaceDesc desc{};
  ASSERT_EQ(overlay.ToolBarTexture()->GetLevelDesc(0, &desc), GFX_OK);
  EXPECT_EQ(desc.Width, 256u);
  EXPECT_EQ(desc.Height, 128u);  // the bar over the highlighted bar
  EXPECT_STREQ(overlay.CursorLayout().member, "CursorS.bmp");
  ASSERT_NE(overlay.CursorSheet().Surface(), nullptr);
  EXPECT_EQ(overlay.CursorSheet().Format(), GFX_FMT_A8R8G8B8);
  // The status glyphs and the help text's own characters.
  EXPECT_GT(overlay.Status().PageCount(), 0u);
  EXPECT_GT(overlay.Help().PageCount(), 0u);
  // Placed on its blue background in the middle of the screen.
  EXPECT_GT(overlay.Help().Width(), 0.0f);
  EXPECT_NEAR(overlay.Help().PenX() + overlay.Help().Width() / 2, 320.0f, 1.0f);
  EXPECT_NEAR(overlay.Help().PenY() + overlay.Help().Height() / 2, 240.0f, 1.0f);
}

TEST_F(OverlayTest, DrawsBarThenStatusThenHelpAllSolid)
{
  Start(Windowed);
  EXPECT_TRUE(Frame(0.02f).empty());  // nothing shown yet
  controller->OnCommand(CMD_STATUS_LINE);
  controller->OnCommand(CMD_HELP);
  controller->OnRightButtonDown(300, 200, false);
  const std::vector<SGfxDrawRecord> draws = Frame(0.1f);
  ASSERT_GE(draws.size(), 4u);
  EXPECT_EQ(KindOf(draws[0]), DRAW_BAR);
  // The status line's shadow and text, then the help text's background, shadow and text.
  size_t i = 1;
  while (i < draws.size() && KindOf(draws[i]) == DRAW_BAR)
    ++i;
  ASSERT_LT(i + 2, draws.size());
  EXPECT_EQ(KindOf(draws[i]), DRAW_TEXT);
  EXPECT_EQ(KindOf(draws[i + 1]), DRAW_TEXT);
  EXPECT_EQ(KindOf(draws[i + 2]), DRAW_TEXT_BACKGROUND);
  for (size_t k = i + 3; k < draws.size(); ++k)
    EXPECT_EQ(KindOf(draws[k]), DRAW_TEXT) << k;
  for (const SGfxDrawRecord& d : draws) {
    EXPECT_EQ(d.fvf, SCREEN_VERTEX_FVF);
    EXPECT_EQ(d.state.renderStates[GFX_RS_FILLMODE], uint32_t(GFX_FILL_SOLID));
    EXPECT_NE(d.state.renderStates[GFX_RS_ALPHABLENDENABLE], 0u);
  }
  // The status sprite holds the controller's line: one glyph quad per character but the spaces.
  EXPECT_EQ(overlay.StatusText(), controller->Status().Text());
  const std::string& text = controller->Status().Text();
  const size_t glyphs = size_t(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
  EXPECT_EQ(draws[i + 1].primitiveCount, 2 * glyphs);
}

TEST_F(OverlayTest, BarFadesInAndHighlightsTheHoveredButton)
{
  struct Case {
    const char* what;
    RunMode mode;
    int hoverDx;      // mouse x from the bar's centre
    bool highlight;
  } cases[] = {
      {"hand button", Windowed, -72, true},
      {"exit button", Desktop, 70, true},
      {"settings button in a window", Windowed, 20, true},
      {"settings button in the screen saver", ScreenSaver, 20, false},
      {"the bar between buttons", Windowed, -100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.mode);
    controller->OnRightButtonDown(320, 240, false);
    controller->OnMouseMove(320 + c.hoverDx, 240);
    const float frames[] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    float fade = TOOLBAR_FADE_START;
    for (float t : frames) {
      fade = std::min(1.0f, fade + t);
      const std::vector<SGfxDrawRecord> draws = Frame(t);
      ASSERT_EQ(draws.size(), c.highlight ? 2u : 1u);
      EXPECT_EQ(draws[0].type, GFX_PT_TRIANGLESTRIP);
      EXPECT_EQ(draws[0].primitiveCount, 2u);
      for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(draws[0].VertexDword(v, 16) >> 24, uint32_t(fade * 255.0f)) << "vertex " << v;
      EXPECT_EQ(draws[0].state.renderStates[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_SRCALPHA));
      EXPECT_EQ(draws[0].state.renderStates[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_INVSRCALPHA));
      if (c.highlight) {
        EXPECT_EQ(draws[1].VertexDword(0, 16), 0xFFFFFFFFu);  // opaque from the first frame
        EXPECT_EQ(draws[1].VertexFloat(0, 24), 1.0f);         // v of the highlighted half
        const float left = draws[1].VertexFloat(0, 0);
        EXPECT_EQ(left, float(320 + ToolButton(controller->ToolBar().Hovered()).from));
      }
    }
    overlay.Lose();
    overlay.Unload();
  }
}

TEST_F(OverlayTest, NothingInTheModesWithoutPointer)
{
  for (RunMode mode : {Preview, Config, ChangePassword}) {
    SCOPED_TRACE(int(mode));
    Start(mode);
    EXPECT_FALSE(overlay.Loaded());
    EXPECT_EQ(device->LiveObjectCount(), 0u);
    controller->OnCommand(CMD_STATUS_LINE);
    controller->OnCommand(CMD_HELP);
    controller->OnRightButtonDown(300, 200, false);
    EXPECT_TRUE(Frame(0.1f).empty());
    EXPECT_EQ(overlay.ApplyCursor(true, {1, 0}), GFX_OK);
    EXPECT_EQ(device->CountCalls(GFXCALL_SETCURSORPROPERTIES), 0u);
    overlay.Unload();
  }
}

TEST_F(OverlayTest, LoseAndUnloadLeaveNothing)
{
  Start(Windowed);
  controller->OnCommand(CMD_STATUS_LINE);
  controller->OnMouseMove(10, 10);  // the pointer's first image
  Frame(0.02f);
  EXPECT_GT(device->LiveStateBlockCount(), 0u);
  overlay.Lose();
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
  // A reset with everything of the default pool given back, then the same frame again.
  SGfxPresentParameters pp = device->PresentParameters();
  pp.BackBufferWidth = 800;
  pp.BackBufferHeight = 600;
  ASSERT_EQ(device->Reset(&pp), GFX_OK);
  ASSERT_EQ(overlay.Restore(800, 600, false), GFX_OK);
  EXPECT_NEAR(overlay.Help().PenX() + overlay.Help().Width() / 2, 400.0f, 1.0f);
  EXPECT_FALSE(Frame(0.02f).empty());
  overlay.Lose();
  overlay.Unload();
  // No call to the texture manager's Clear: the overlay's share was the tool-bar texture's last one.
  EXPECT_EQ(textures.Count(), 0);
  EXPECT_EQ(device->LiveObjectCount(), 0u);
}

uint32_t SurfacePixel(IGfxSurface* surface, uint32_t x, uint32_t y)
{
  SGfxLockedRect locked{};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
  uint32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(locked.pBits) + y * uint32_t(locked.Pitch) + x * 4, 4);
  surface->UnlockRect();
  return v;
}

TEST_F(OverlayTest, PointerImageFromTheSheetOfWindowAndFullScreen)
{
  Start(Windowed);
  settings.handCursor = 1;  // cat paw
  controller->OnMouseMove(50, 50);
  ASSERT_NE(overlay.CursorImage(), nullptr);
  EXPECT_EQ(device->Cursor().image.Id(), CRecordingDevice::IdOf(overlay.CursorImage()));
  EXPECT_EQ(device->Cursor().hotX, 0u);
  EXPECT_EQ(device->Cursor().hotY, 0u);
  EXPECT_TRUE(device->Cursor().shown);
  struct Sheet {
    bool fullScreen;
    uint32_t surface, cell;
  } sheets[] = {{false, 32, 32}, {true, 64, 46}, {false, 32, 32}};
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.fullScreen);
    overlay.Lose();
    ASSERT_EQ(overlay.Restore(640, 480, s.fullScreen), GFX_OK);
    IGfxSurface* image = overlay.CursorImage();
    if (!image)  // the same sheet: the device kept the image it shows
      continue;
    SGfxSurfaceDesc desc{};
    ASSERT_EQ(image->GetDesc(&desc), GFX_OK);
    EXPECT_EQ(desc.Width, s.surface);
    EXPECT_EQ(desc.Height, s.surface);
    EXPECT_EQ(device->Cursor().image.Id(), CRecordingDevice::IdOf(image));
    // The cat paw's cell (column 2, row 0) of the sheet as stored, red transparent, the rest of the
    // surface empty.
    const CDataBlock* bytes = system.Read(overlay.CursorLayout().member);
    ASSERT_NE(bytes, nullptr);
    CImage sheet;
    ASSERT_TRUE(DecodeImage(bytes->Data(), bytes->Size(), sheet));
    system.Release();
    EXPECT_EQ(sheet.width, 5 * s.cell);
    for (uint32_t y = 0; y < s.surface; y += 3)
      for (uint32_t x = 0; x < s.surface; x += 3) {
        uint32_t expected = 0;
        if (x < s.cell && y < s.cell) {
          const uint32_t p = sheet.At(2 * s.cell + x, y);
          expected = (p & 0xFFFFFFu) == 0xFF0000u ? 0u : (p | 0xFF000000u);
        }
        ASSERT_EQ(SurfacePixel(image, x, y), expected) << x << "," << y;
      }
  }
  // Hidden after five idle seconds: the device cursor goes off.
  for (int i = 0; i < 6; ++i)
    Frame(1.0f);
  EXPECT_FALSE(device->Cursor().shown);
}

// A switch between window and full screen resets the device, which forgets its cursor image; the
// image the device holds afterwards must be the new sheet's, in the state the pointer had, every
// time (window, full screen, window again), whether the pointer was shown or hidden.
TEST_F(OverlayTest, DeviceCursorAfterEachSwitchIsTheNewSheetsImage)
{
  struct Switch {
    bool fullScreen;
    uint32_t surface;
  } const switches[] = {{true, 64}, {false, 32}, {true, 64}};
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    Start(Windowed);
    settings.handCursor = 2;  // dog paw
    controller->OnMouseMove(40, 40);
    ASSERT_EQ(overlay.ApplyCursor(shown, SCursorCell{3, 0}), GFX_OK);
    for (const Switch& s : switches) {
      SCOPED_TRACE(s.fullScreen ? "to full screen" : "to a window");
      overlay.Lose();
      SGfxPresentParameters pp = device->PresentParameters();
      ASSERT_EQ(device->Reset(&pp), GFX_OK);
      ASSERT_EQ(device->Cursor().image.Id(), 0u) << "the reset keeps no image";
      ASSERT_EQ(overlay.Restore(640, 480, s.fullScreen), GFX_OK);
      IGfxSurface* image = overlay.CursorImage();
      ASSERT_NE(image, nullptr);
      SGfxSurfaceDesc desc{};
      ASSERT_EQ(image->GetDesc(&desc), GFX_OK);
      EXPECT_EQ(desc.Width, s.surface);
      EXPECT_EQ(desc.Height, s.surface);
      EXPECT_EQ(device->Cursor().image.Id(), CRecordingDevice::IdOf(image));
      EXPECT_EQ(device->Cursor().shown, shown);
      EXPECT_EQ(overlay.CursorShown(), shown);
    }
    overlay.Lose();
    overlay.Unload();
  }
}

}  // namespace
