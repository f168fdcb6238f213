/*
 * Keeps what lies over the scene: tool bar, status line, help text and a mouse cursor cut from a
 * sheet. Load gathers the textures and builds the texts, and sets m_loaded only when all of that
 * has worked; until then Restore and Draw do nothing. Restore makes the texts' device objects and
 * must come before Draw, after a load as after a Lose. ApplyCursor remembers its last request so
 * that Restore can repeat it from another sheet.
 */
#include "scene/aquarium/SceneOverlay.h"

#include "package/DataBlock.h"
#include "package/text/AquariumTexts.h"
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
  // Gives back what an earlier load took, and forgets its cursor request too.
  Unload();
  m_mode = mode;
  // A mode without an overlay counts as success with m_loaded false, so the later calls pass
  // quietly.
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
  GfxResult hr = BuildStatusText(m_status, device, font.get(), m_rasterizer.PixelsPerInchY());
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
  // The old sheet goes first; if the new one does not load, there is no surface and ApplyCursor
  // only shows or hides the pointer.
  m_sheet.Release();
  if (!m_system || !m_device)
    return;
  // Pure red is the sheets' transparent colour.
  const CDataBlock* bytes = m_system->Read(m_layout.member);
  if (!bytes || GfxFailed(m_sheet.LoadSurface(m_device.Get(), m_layout.member, kImageFromMemory, bytes, CURSOR_SHEET_KEY)))
    m_sheet.Release();
  // Only now, since the bytes returned by Read belong to the package and the sheet is made from
  // them above.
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
  hr = PlaceHelpSprite(m_help, m_status, m_helpText, int(width), int(height), m_rasterizer.PixelsPerInchY());
  if (GfxFailed(hr))
    return hr;
  // The sheet survives Lose, so it is read again only when the screen mode has changed.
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
  // Advanced before anything is read, so this frame already shows the new state.
  controller.AdvanceOverlay(frameTime);
  DrawToolBar(d, controller.ToolBar(), ToolBarTexture(), m_mode);
  const CStatusLine& status = controller.Status();
  if (status.Visible()) {
    // The text is rebuilt only when it differs. If SetText fails, m_statusText keeps the old value
    // and the next visible frame tries again.
    if (status.Text() != m_statusText && GfxSucceeded(m_status.SetText(status.Text().data(), status.Text().size())))
      m_statusText = status.Text();
    m_status.Draw();
  }
  if (controller.HelpShown())
    m_help.Draw();
}

GfxResult CSceneOverlay::ApplyCursor(bool shown, const SCursorCell& cell)
{
  // Noted before anything can fail, so Restore can repeat the request.
  m_cursorApplied = true;
  m_cursorShown = shown;
  m_cursorCell = cell;
  IGfxDevice* d = m_device.Get();
  if (!m_loaded || !d)
    return GFX_OK;
  GfxResult hr = GFX_OK;
  if (m_sheet.Surface()) {
    // The cell into the top-left corner of a new cursor surface, the hot spot at that corner.
    CCursorSurface image;
    // With 32-pixel cells, column 3 of row 1 is copied from x = 96, y = 32.
    hr = image.CopyCell(d, m_sheet, uint32_t(cell.column * m_layout.cell), uint32_t(cell.row * m_layout.cell),
                        uint32_t(m_layout.cell), uint32_t(m_layout.cell), uint32_t(m_layout.surface));
    if (GfxSucceeded(hr))
      hr = d->SetCursorProperties(0, 0, image.Surface());
    if (GfxSucceeded(hr))
      m_cursorImage.Share(image.Surface());
  }
  // Reached even when the image failed, so visibility is set anyway and hr reports the image's
  // error.
  d->ShowCursor(shown);
  return hr;
}

// m_loaded, the sheet and the tool-bar texture stay, which is what lets Restore go on without a
// new Load.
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
  m_sheet.Release();
  m_status.Release();
  m_help.Release();
  m_statusText.clear();
  // Null before the first load and after an earlier Unload, when there is no texture to give back.
  if (m_textures)
    m_textures->Release(m_toolTexture);
  m_toolTexture = nullptr;
  m_textures = nullptr;
  m_system = nullptr;
  m_loaded = false;
  m_cursorApplied = false;
  m_device.Reset();
}
