/*
 * Keeps the bar's centre, fade and hovered item, tests mouse points against them and turns them
 * into two textured quads. The fade doubles as visibility: Show sets it just above 0, Advance
 * raises it to 1, and Hide puts it back to 0, after which moves, clicks and drawing do nothing.
 * Changes to the centre, fade or hovered item end in UpdateQuads, so DrawToolBar only submits
 * stored vertices.
 */
#include "scene/ToolBar.h"

#include <algorithm>

namespace {
const SToolButton kButtons[4] = {{-94, -50}, {-50, -2}, {-2, 50}, {50, 100}};
const SToolButton kNone = {0, 0};

void SetQuad(SScreenVertex q[4], float left, float top, float right, float bottom, float u0, float u1, float v0,
             float v1, uint32_t color)
{
  q[0] = {left, bottom, 0.0f, 1.0f, color, u0, v1};
  q[1] = {left, top, 0.0f, 1.0f, color, u0, v0};
  q[2] = {right, bottom, 0.0f, 1.0f, color, u1, v1};
  q[3] = {right, top, 0.0f, 1.0f, color, u1, v0};
}
}  // namespace

// Items start at 1 and the table at 0. Anything that is not a button gets an empty range, which
// gives the highlight zero width.
const SToolButton& ToolButton(int item)
{
  return item >= TOOLITEM_HAND && item <= TOOLITEM_EXIT ? kButtons[item - 1] : kNone;
}

CToolBar::CToolBar() { UpdateQuads(); }

void CToolBar::Place(int x, int y, int width, int height)
{
  // Lower limit first, then the upper one, so the right and bottom margins win on a tiny client.
  x = std::max(x, Scaled(TOOLBAR_MARGIN_X));
  // At 96 DPI on a client 200 wide, x = 50 is first raised to 114 and then lowered to 86.
  x = std::min(x, width - Scaled(TOOLBAR_MARGIN_X));
  y = std::max(y, Scaled(TOOLBAR_MARGIN_Y));
  y = std::min(y, height - Scaled(TOOLBAR_MARGIN_Y));
  m_cx = x;
  m_cy = y;
}

void CToolBar::Show(int mouseX, int mouseY, int width, int height)
{
  m_fade = TOOLBAR_FADE_START;
  m_dragging = false;
  Place(mouseX, mouseY, width, height);
  // The test follows Place because the margins may have moved the centre off the mouse. At 96 DPI
  // a mouse at x = 10 on a wide client puts the centre at 114, so dx is -104 and the hit is the
  // bar, not a button.
  m_hovered = HitTest(mouseX, mouseY);
  UpdateQuads();
}

void CToolBar::Hide()
{
  m_fade = 0.0f;
  m_dragging = false;
  m_hovered = TOOLITEM_NONE;
  UpdateQuads();
}

int CToolBar::HitTest(int x, int y) const
{
  const int dx = x - m_cx, dy = y - m_cy;
  const int halfWidth = Scaled(TOOLBAR_HIT_HALF_WIDTH), halfHeight = Scaled(TOOLBAR_HIT_HALF_HEIGHT);
  if (dx < -halfWidth || dx > halfWidth || dy < -halfHeight || dy > halfHeight)
    return TOOLITEM_NONE;
  const int buttonHalfHeight = Scaled(TOOLBAR_BUTTON_HALF_HEIGHT);
  // Both ends count and the scan runs left to right, so dx = -50 matches hand before feed. Points
  // outside the buttons, such as dx = -100, fall through to the bar.
  if (dy >= -buttonHalfHeight && dy <= buttonHalfHeight)
    for (int item = TOOLITEM_HAND; item <= TOOLITEM_EXIT; ++item)
      if (dx >= Scaled(kButtons[item - 1].from) && dx <= Scaled(kButtons[item - 1].to))
        return item;
  return TOOLITEM_BAR;
}

void CToolBar::OnMouseMove(int x, int y, int width, int height)
{
  if (!Visible())
    return;
  // No hit test is made during a drag, so the bar stays the hovered item even where the margins
  // hold it back from the mouse.
  if (m_dragging) {
    Place(x, y, width, height);
    UpdateQuads();
    return;
  }
  Hover(HitTest(x, y));
}

int CToolBar::OnLeftDown(int x, int y)
{
  if (!Visible())
    return TOOLITEM_NONE;
  // The click is tested at its own position, so it does not rely on an earlier move.
  Hover(HitTest(x, y));
  if (m_hovered == TOOLITEM_BAR)
    m_dragging = true;
  return m_hovered;
}

void CToolBar::Hover(int item)
{
  m_hovered = item;
  UpdateQuads();
}

void CToolBar::Advance(float frameTime)
{
  if (!Visible() || m_fade >= 1.0f)
    return;
  // A negative frame time counts as 0; otherwise it could pull the fade down to 0 and hide the
  // bar.
  m_fade = std::min(1.0f, m_fade + std::max(frameTime, 0.0f));
  UpdateQuads();
}

bool CToolBar::HighlightShown(RunMode mode) const
{
  if (!Visible() || m_hovered < TOOLITEM_HAND || m_hovered > TOOLITEM_EXIT)
    return false;
  return !(m_hovered == TOOLITEM_SETTINGS && mode == ScreenSaver);
}

void CToolBar::UpdateQuads()
{
  const float left = float(m_cx - Scaled(TOOLBAR_WIDTH / 2)), right = float(m_cx + Scaled(TOOLBAR_WIDTH / 2));
  const float top = float(m_cy - Scaled(TOOLBAR_HEIGHT / 2)), bottom = float(m_cy + Scaled(TOOLBAR_HEIGHT / 2));
  // The fade becomes the top byte of the vertex colour: 0.01 gives 2 and 1 gives 255.
  const uint32_t alpha = uint32_t(std::clamp(m_fade, 0.0f, 1.0f) * 255.0f);
  SetQuad(m_bar, left, top, right, bottom, 0.0f, 1.0f, 0.0f, 0.5f, alpha << 24 | 0x00FFFFFFu);
  const SToolButton& b = ToolButton(m_hovered);
  const float hl = float(m_cx + Scaled(b.from)), hr = float(m_cx + Scaled(b.to));
  // The highlight samples the same columns of the highlighted half of the texture.
  const float width = right - left;
  // For feed at 96 DPI the quad starts 78 pixels from the bar's left edge and ends at 126, so u
  // runs from 78/256 to 126/256.
  SetQuad(m_highlight, hl, top, hr, bottom, (hl - left) / width, (hr - left) / width, 0.5f, 1.0f, 0xFFFFFFFFu);
}

GfxResult DrawToolBar(IGfxDevice* device, const CToolBar& bar, IGfxTexture* texture, RunMode mode)
{
  if (!bar.Visible())
    return GFX_OK;
  device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
  device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
  device->SetVertexShader(SCREEN_VERTEX_FVF);
  device->SetTexture(0, texture);
  GfxResult hr = device->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, bar.BarQuad(), sizeof(SScreenVertex));
  if (GfxSucceeded(hr) && bar.HighlightShown(mode))
    hr = device->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, bar.HighlightQuad(), sizeof(SScreenVertex));
  return hr;
}
