/*
 * Draws the credits once into a memory bitmap and scrolls them by copying the part at a moving
 * offset on each paint. LumaSetupPage_Help places the panel, attaches LumaCredit to it and asks
 * for a repaint on every second Tick() while shown; LumaCredit::Paint() copies the part and then
 * advances the scroller. Prepare() reads the panel's size and resolution, so the control must be
 * placed before Attach() or Remake(). Release() frees the picture and fonts and may run
 * repeatedly, since it clears the handles.
 */
#include "dialog/HelpPage_win.h"

#include <string>

#include "controls/Dpi_win.h"

namespace {
constexpr int kSeparator = 1125, kPanel = 1126;
constexpr SRect kSeparatorRect = {13, 6, 278, 19};
constexpr SRect kPanelRect = {8, 28, 288, 134};
constexpr int kHeadingHeight = 20, kBodyHeight = 19;

HFONT CreditFont(int height, int dpi) {
  // A negative height asks for the character height instead of the cell height, which includes
  // internal leading.
  return CreateFontA(-FontHeightForDpi(height, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Arial");
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
  return size.cx;
}
}  // namespace

LumaCredit::~LumaCredit() { Release(); }

bool LumaCredit::Attach(HWND page, int id) {
  if (!AttachControl(page, id, "")) return false;
  Prepare();
  return true;
}

void LumaCredit::Release() {
  // A bitmap cannot be deleted while a device context holds it, so the old one is selected back
  // first.
  if (m_picture) {
    SelectObject(m_picture, m_oldBitmap);
    DeleteDC(m_picture);
    m_picture = nullptr;
  }
  for (HGDIOBJ object : {HGDIOBJ(m_bitmap), HGDIOBJ(m_headingFont), HGDIOBJ(m_bodyFont)})
    if (object) DeleteObject(object);
  m_bitmap = nullptr;
  m_headingFont = m_bodyFont = nullptr;
}

void LumaCredit::Prepare() {
  const int dpi = WindowDpi(Window());
  m_headingFont = CreditFont(kHeadingHeight, dpi);
  m_bodyFont = CreditFont(kBodyHeight, dpi);
  RECT client = {};
  GetClientRect(Window(), &client);
  m_width = client.right;

  HDC screen = GetDC(Window());
  m_picture = CreateCompatibleDC(screen);
  HGDIOBJ oldFont = SelectObject(m_picture, m_headingFont);
  SIZE xy = {};
  GetTextExtentPoint32A(m_picture, "Xy", 2, &xy);
  const int lineHeight = xy.cy > 0 ? int(xy.cy) : kHeadingHeight;
  const SCreditsLayout layout = LayoutCredits(CreditEntries(), lineHeight, client.bottom);
  m_height = layout.pictureHeight;
  // Made from the panel's context, as a new memory context holds a one-pixel monochrome bitmap and
  // would give a monochrome picture.
  m_bitmap = CreateCompatibleBitmap(screen, m_width, m_height);
  ReleaseDC(Window(), screen);
  m_oldBitmap = HBITMAP(SelectObject(m_picture, m_bitmap));

  const RECT all = {0, 0, m_width, m_height};
  FillRect(m_picture, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  SetBkMode(m_picture, TRANSPARENT);
  for (const SCreditLine& line : layout.lines) {
    const bool heading = line.kind == ECreditKind::Heading;
    SelectObject(m_picture, heading ? m_headingFont : m_bodyFont);
    // Centred: a 100-pixel line in a 288-pixel panel starts at 94.
    const int x = (m_width - TextWidth(m_picture, line.text)) / 2;
    if (!heading) {
      SetTextColor(m_picture, RGB(255, 255, 255));
      TextOutA(m_picture, x, line.top, line.text.c_str(), int(line.text.size()));
      continue;
    }
    // The layers are drawn in order at their own offsets, so later ones cover earlier ones.
    for (const SHeadingLayer& layer : HeadingLayers()) {
      SetTextColor(m_picture, RGB(layer.red, layer.green, layer.blue));
      TextOutA(m_picture, x + layer.dx, line.top + layer.dy, line.text.c_str(), int(line.text.size()));
    }
  }
  // Takes the heading or body font out of the context so that Release() can delete both.
  SelectObject(m_picture, oldFont);

  if (HBITMAP logo = HBITMAP(LoadImageA(GetModuleHandleA(nullptr), "TIDEWICK.BMP", IMAGE_BITMAP, 0, 0, 0))) {
    BITMAP info = {};
    GetObjectA(logo, sizeof info, &info);
    HDC source = CreateCompatibleDC(m_picture);
    HGDIOBJ old = SelectObject(source, logo);
    // Drawn for 96 DPI; a finer screen gets it smoothly enlarged, like the text around it.
    const int width = ScaleForDpi(info.bmWidth, dpi), height = ScaleForDpi(info.bmHeight, dpi);
    SetStretchBltMode(m_picture, HALFTONE);
    // Windows asks for the brush origin to be set after choosing HALFTONE, or brushes may be
    // misaligned.
    SetBrushOrgEx(m_picture, 0, 0, nullptr);
    StretchBlt(m_picture, (m_width - width) / 2, layout.logoTop, width, height, source, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(logo);
  }
  m_scroller = std::make_unique<CCreditsScroller>(lineHeight);
}

void LumaCredit::Restart() {
  if (m_scroller) m_scroller->Restart();
}

void LumaCredit::Invalidate() const {
  if (Window()) InvalidateRect(Window(), nullptr, FALSE);
}

LRESULT LumaCredit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The picture and fonts go with the window; Paint() then finds no picture and the destructor's
  // Release() has nothing left to do.
  if (message == WM_NCDESTROY) Release();
  LRESULT result = 0;
  if (HandlePainting(message, wParam, &result)) return result;
  return CallDefault(message, wParam, lParam);
}

void LumaCredit::Paint(HDC dc, const RECT&) {
  if (!m_picture || !m_scroller) return;
  RECT client = {};
  GetClientRect(Window(), &client);
  BitBlt(dc, 0, 0, client.right, client.bottom, m_picture, 0, m_scroller->Offset(), SRCCOPY);
  m_scroller->Advance();
}

void LumaSetupPage_Help::PlaceOwnControls() {
  const int dpi = WindowDpi(Window());
  for (const auto& [id, written] : {std::pair{kSeparator, kSeparatorRect}, std::pair{kPanel, kPanelRect}}) {
    const SRect r = ScaledRect(written, dpi);
    if (HWND item = Item(id)) MoveWindow(item, r.x, r.y, r.width, r.height, FALSE);
  }
}

void LumaSetupPage_Help::OnInit() {
  PlaceOwnControls();
  AddSeparator(kSeparator);
  m_credits.Attach(Window(), kPanel);
}

void LumaSetupPage_Help::OnOwnControlsDpiChanged() {
  PlaceOwnControls();
  m_credits.Remake();
}

void LumaSetupPage_Help::OnShown(bool shown) {
  m_shown = shown;
  if (!shown) return;
  m_credits.Restart();
  m_credits.Invalidate();
}

void LumaSetupPage_Help::Tick() {
  if (!m_shown || !Window()) return;
  // m_oddTick starts false, so tick 1 sets it and skips, and tick 2 clears it and repaints. Ticks
  // while hidden return above and leave it unchanged.
  m_oddTick = !m_oddTick;
  if (!m_oddTick) m_credits.Invalidate();
}
