#pragma once
// On-screen text in the 3D view: the characters of a glyph set are rendered once into 256 x 256
// A4R4G4B4 glyph pages (GlyphAtlas.h), and each text is laid out (TextLayout.h) as pre-transformed
// quads drawn from one vertex buffer per page, with an optional shadow copy and background quad.
//
// Life: Build makes the pages and needs the device; Prepare or SetText lay a text out; Place moves it.
// Device resources are all in the managed pool, so a device reset needs only the two state blocks to be
// dropped (InvalidateDeviceObjects) and made again (RestoreDeviceObjects); Release drops everything.
// The sprite holds a reference to the device from Build to Release.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "package/text/FontRasterizer.h"
#include "package/text/GlyphAtlas.h"
#include "package/text/GlyphSurface.h"
#include "package/text/TextLayout.h"
#include "platform/gfx/Gfx.h"

class CTextSprite {
 public:
  // Uses SystemFontRasterizer().
  CTextSprite();
  explicit CTextSprite(IFontRasterizer& rasterizer);
  ~CTextSprite();
  CTextSprite(const CTextSprite&) = delete;
  CTextSprite& operator=(const CTextSprite&) = delete;

  // Makes the glyph pages for every distinct character of charset[0..length) (spaces, control bytes
  // and the tab character have none). A page whose texture cannot be made stays empty. Fails only when
  // device is null; the sprite's previous pages, buffers and text are dropped either way.
  GfxResult Build(IGfxDevice* device, const char* charset, size_t length, IRasterFont* doubleByteFont,
                  IRasterFont* singleByteFont);
  // Counts the text's characters per page, makes vertex buffers for exactly that many and lays the
  // text out at the pen position.
  GfxResult Prepare(const char* text, size_t length);
  // A single-page sprite gets buffers for n characters, so that later texts of up to n characters
  // reuse them. Does nothing for a sprite of several pages.
  GfxResult Reserve(uint32_t characters);
  // Lays a text out at the pen position. A sprite of several pages, or without buffers, or whose
  // buffers are too small for this text, prepares it first.
  GfxResult SetText(const char* text, size_t length);
  // Moves the laid-out text so that the pen is at (x, y), recolours it and refills the buffers.
  void Place(float x, float y);
  // Background (when on), then per page with characters: shadow (when on), then text. Between
  // BeginScene and EndScene; the caller's states are restored afterwards.
  GfxResult Draw();

  void Size(float* width, float* height) const;
  float Width() const { return m_layout.width; }
  float Height() const { return m_layout.height; }

  // Device reset: drop and make again the state blocks.
  void InvalidateDeviceObjects();
  GfxResult RestoreDeviceObjects();
  // Drops the pages, buffers, state blocks, laid-out text and the device.
  void Release();

  // Settings (defaults in brackets). Colours are ARGB. They take effect at the next Place or SetText.
  void SetColor(uint32_t argb) { m_color = argb; }  // [0xFFFFFF00]
  uint32_t Color() const { return m_color; }
  void SetBackground(bool on, uint32_t argb) {  // [off, 0x20000000]
    m_background = on;
    m_backgroundColor = argb;
  }
  void SetBackgroundMargin(float x, float y) {  // [1, 1]
    m_marginX = x;
    m_marginY = y;
  }
  void SetShadow(bool on, uint32_t argb) {  // [off, 0xFF000000]
    m_shadow = on;
    m_shadowColor = argb;
  }
  void SetShadowOffset(float x, float y) {  // [1, 1]
    m_shadowX = x;
    m_shadowY = y;
  }
  // Where the next text is laid out, without moving the current one. [0, 0]
  void SetPenPosition(float x, float y) {
    m_penX = x;
    m_penY = y;
  }
  float PenX() const { return m_penX; }
  float PenY() const { return m_penY; }
  void SetColumnHeightLimit(float pixels) { m_columnLimit = pixels; }  // [0 = none]
  void SetLineSpacing(float pixels) { m_lineSpacing = pixels; }        // [0]
  // Set before Build: the tab character gets no glyph. [none]
  void SetTab(char tab, float column) {
    m_tab = tab;
    m_tabColumn = column;
  }

  // For tests and diagnostics.
  const CGlyphAtlas& Glyphs() const { return m_atlas; }
  const STextLayout& Layout() const { return m_layout; }
  uint32_t PageCount() const { return uint32_t(m_pages.size()); }
  IGfxTexture* PageTexture(uint32_t page) const { return page < m_pages.size() ? m_pages[page].texture.Get() : nullptr; }
  uint32_t PageCapacity(uint32_t page) const { return page < m_pages.size() ? m_pages[page].capacity : 0; }
  float SpaceWidth() const;

 private:
  struct SPage {
    CGfxPtr<IGfxTexture> texture;
    CGfxPtr<IGfxVertexBuffer> buffer;
    uint32_t capacity = 0;  // characters the buffer holds
  };
  GfxResult MakePageTexture(uint32_t page);
  GfxResult MakeBuffers(const std::vector<uint32_t>& characters);
  void LayOut(const char* text, size_t length);
  bool FitsBuffers() const;
  void Refill();
  void FillBackground();
  GfxResult MakeStateBlocks();
  void RecordTextStates();

  std::shared_ptr<CGlyphSurface> m_surface;
  CGfxPtr<IGfxDevice> m_device;
  CGlyphAtlas m_atlas;
  std::vector<SPage> m_pages;
  CGfxPtr<IGfxVertexBuffer> m_shadowBuffer;  // every page's shadow, page after page
  uint32_t m_shadowCapacity = 0;
  CGfxPtr<IGfxVertexBuffer> m_backgroundBuffer;
  STextLayout m_layout;
  float m_laidOutX = 0, m_laidOutY = 0;  // the pen position m_layout's vertices belong to
  uint32_t m_savedState = 0, m_textState = 0;  // state block tokens, 0 = none

  uint32_t m_color = 0xFFFFFF00u;
  bool m_background = false;
  uint32_t m_backgroundColor = 0x20000000u;
  float m_marginX = 1, m_marginY = 1;
  bool m_shadow = false;
  uint32_t m_shadowColor = 0xFF000000u;
  float m_shadowX = 1, m_shadowY = 1;
  float m_penX = 0, m_penY = 0;
  float m_columnLimit = 0;
  float m_lineSpacing = 0;
  char m_tab = 0;
  float m_tabColumn = 0;
};
