#pragma once
// CSceneOverlay: what the aquarium draws over its tank in the modes with a pointer (ScreenSaver,
// Windowed, Desktop) — the pop-up tool bar with its texture, the device cursor made from the cursor
// sheets, the status line and the help text.
//
// Life, inside the scene's device slots: Load after each device creation (cursor sheet, tool-bar
// texture, the two text objects from one font that is deleted again), Restore after each creation
// and reset (text state blocks, the help text placed for the back buffer, the cursor sheet of the new
// window or full-screen state), Draw once per frame between the scene and EndScene, Lose before a
// reset (cursor image, text state blocks), Unload when the device goes (sheet, texts, texture). In the
// other modes every operation does nothing.
//
// Ownership: the overlay owns its text objects, its cursor image and its share of the tool-bar
// texture; the device, the system package and the texture manager are borrowed (the manager must
// outlive Unload).
#include <cstdint>
#include <string>

#include "settings/RunMode.h"
#include "package/VmfPackage.h"
#include "package/texture/CursorSurface.h"
#include "package/text/FontRasterizer.h"
#include "package/text/TextSprite.h"
#include "package/texture/TextureManager.h"
#include "platform/gfx/Gfx.h"
#include "scene/CursorRules.h"

class CSceneController;

constexpr const char* TOOLBAR_TEXTURE = "LumaTool.tga";

// The modes with tool bar, pointer and on-screen text.
bool OverlayShownIn(RunMode mode);

class CSceneOverlay {
 public:
  explicit CSceneOverlay(IFontRasterizer& rasterizer);
  ~CSceneOverlay();
  CSceneOverlay(const CSceneOverlay&) = delete;
  CSceneOverlay& operator=(const CSceneOverlay&) = delete;

  // LoadDeviceResources' overlay step. A missing sheet or texture leaves that part out (nothing is
  // drawn from it); only a failed text object fails the load.
  GfxResult Load(IGfxDevice* device, CVmfPackage& system, CTextureManager& textures, RunMode mode, bool fullScreen);
  // After each creation and reset, for a back buffer of width x height.
  GfxResult Restore(uint32_t width, uint32_t height, bool fullScreen);
  void Lose();
  void Unload();

  // RenderScene's overlay step, inside the scene: solid fill, the tool bar (after the controller's
  // per-frame fade and pointer rules), the status line while it is visible, the help text while shown.
  void Draw(CSceneController& controller, float frameTime);

  // The pointer: the cell copied from the current sheet into a new cursor image, set as the device
  // cursor (hot spot at the top-left corner) and shown or hidden. Remembered, so that a new sheet (a
  // switch between window and full screen) shows the same cell.
  GfxResult ApplyCursor(bool shown, const SCursorCell& cell);
  IGfxSurface* CursorImage() const { return m_cursorImage.Get(); }
  bool CursorShown() const { return m_cursorShown; }

  bool Loaded() const { return m_loaded; }
  const CTextSprite& Status() const { return m_status; }
  const CTextSprite& Help() const { return m_help; }
  const std::string& StatusText() const { return m_statusText; }
  IGfxTexture* ToolBarTexture() const { return m_toolTexture ? m_toolTexture->texture.Get() : nullptr; }
  const CCursorSurface& CursorSheet() const { return m_sheet; }
  const SCursorSheet& CursorLayout() const { return m_layout; }

 private:
  void LoadCursorSheet(bool fullScreen);

  IFontRasterizer& m_rasterizer;
  CGfxPtr<IGfxDevice> m_device;
  CVmfPackage* m_system = nullptr;
  CTextureManager* m_textures = nullptr;
  RunMode m_mode = Windowed;
  bool m_loaded = false;
  CTextureItem* m_toolTexture = nullptr;
  CTextSprite m_status;
  CTextSprite m_help;
  std::string m_helpText;
  std::string m_statusText;  // what the status sprite holds now
  CCursorSurface m_sheet;    // the sheet of m_layout, A8R8G8B8 with its pure red made transparent
  SCursorSheet m_layout{};
  bool m_sheetFullScreen = false;
  CGfxPtr<IGfxSurface> m_cursorImage;
  bool m_cursorShown = true;
  bool m_cursorApplied = false;
  SCursorCell m_cursorCell{0, 0};
};
