#include "scene/aquarium/SceneOverlay.h"

#include "package/DataBlock.h"
#include "package/image/ImageDecode.h"
#include "package/text/AquariumTexts.h"
#include "scene/CursorImage.h"
#include "scene/HelpSprite.h"
#include "scene/HelpText.h"
#include "scene/SceneController.h"
#include "scene/ToolBar.h"

bool OverlayShownIn(RunMode mode) { return mode == ScreenSaver || mode == Windowed || mode == Desktop; }

CSceneOverlay::CSceneOverlay(IFontRasterizer& rasterizer)
    : m_rasterizer(rasterizer), m_status(rasterizer), m_help(rasterizer)
{
}

CSceneOverlay::~CSceneOverlay()
{
  Lose();
  Unload();
}

GfxResult CSceneOverlay::Load(IGfxDevice* device, CVmfPackage& system, CTextureManager& textures, RunMode mode,
                              bool fullScreen)
{
  Unload();
  m_mode = mode;
  if (!OverlayShownIn(mode))
    return GFX_OK;
  if (!device)
    return GFX_E_INVALIDCALL;
  m_device.Share(device);
  m_system = &system;
  m_textures = &textures;
  LoadCursorSheet(fullScreen);
  m_toolTexture = textures.GetFromPackage(system, TOOLBAR_TEXTURE, 0);

  // One font for both texts, deleted once their glyph pages are drawn.
  std::unique_ptr<IRasterFont> font = m_rasterizer.OpenFont(AquariumTextFont(m_rasterizer.PixelsPerInchY()));
  if (!font)
    return GFX_E_FAIL;
  GfxResult hr = BuildStatusText(m_status, device, font.get());
  if (GfxFailed(hr))
    return hr;
  m_statusText = "Lumareef";
  m_helpText = HelpTextFor(mode);
  hr = BuildHelpText(m_help, device, font.get(), m_helpText.data(), m_helpText.size());
  if (GfxFailed(hr))
    return hr;
  m_loaded = true;
  return GFX_OK;
}

void CSceneOverlay::LoadCursorSheet(bool fullScreen)
{
  m_sheetFullScreen = fullScreen;
  m_layout = CursorSheetFor(fullScreen);
  m_sheet = CImage{};
  if (!m_system)
    return;
  const CDataBlock* bytes = m_system->Read(m_layout.member);
  if (!bytes || !DecodeImage(bytes->Data(), bytes->Size(), m_sheet))
    m_sheet = CImage{};
  m_system->Release();
}

GfxResult CSceneOverlay::Restore(uint32_t width, uint32_t height, bool fullScreen)
{
  if (!m_loaded)
    return GFX_OK;
  GfxResult hr = m_status.RestoreDeviceObjects();
  if (GfxFailed(hr))
    return hr;
  hr = m_help.RestoreDeviceObjects();
  if (GfxFailed(hr))
    return hr;
  hr = PlaceHelpSprite(m_help, m_status, m_helpText, int(width), int(height));
  if (GfxFailed(hr))
    return hr;
  if (fullScreen != m_sheetFullScreen) {
    LoadCursorSheet(fullScreen);
    if (m_cursorApplied)
      return ApplyCursor(m_cursorShown, m_cursorCell);
  }
  return GFX_OK;
}

void CSceneOverlay::Draw(CSceneController& controller, float frameTime)
{
  IGfxDevice* d = m_device.Get();
  if (!m_loaded || !d)
    return;
  // The scene may be drawn as lines; the overlay never is.
  d->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_SOLID);
  controller.AdvanceOverlay(frameTime);
  DrawToolBar(d, controller.ToolBar(), ToolBarTexture(), m_mode);
  const CStatusLine& status = controller.Status();
  if (status.Visible()) {
    if (status.Text() != m_statusText && GfxSucceeded(m_status.SetText(status.Text().data(), status.Text().size())))
      m_statusText = status.Text();
    m_status.Draw();
  }
  if (controller.HelpShown())
    m_help.Draw();
}

GfxResult CSceneOverlay::ApplyCursor(bool shown, const SCursorCell& cell)
{
  m_cursorApplied = true;
  m_cursorShown = shown;
  m_cursorCell = cell;
  IGfxDevice* d = m_device.Get();
  if (!m_loaded || !d)
    return GFX_OK;
  GfxResult hr = GFX_OK;
  if (!m_sheet.pixels.empty()) {
    const std::vector<uint32_t> pixels =
        ComposeCursorImage(m_sheet.pixels.data(), int(m_sheet.width), int(m_sheet.height), m_layout, cell);
    hr = SetDeviceCursor(d, pixels, m_layout.surface, &m_cursorImage);
  }
  d->ShowCursor(shown);
  return hr;
}

void CSceneOverlay::Lose()
{
  // The device keeps its own reference to a cursor image it shows; ours goes.
  m_cursorImage.Reset();
  m_status.InvalidateDeviceObjects();
  m_help.InvalidateDeviceObjects();
}

void CSceneOverlay::Unload()
{
  m_cursorImage.Reset();
  m_sheet = CImage{};
  m_status.Release();
  m_help.Release();
  m_statusText.clear();
  if (m_textures)
    m_textures->Release(m_toolTexture);
  m_toolTexture = nullptr;
  m_textures = nullptr;
  m_system = nullptr;
  m_loaded = false;
  m_cursorApplied = false;
  m_device.Reset();
}
