/*
 * Connects the water surface to a real window: it loads the logo, gives the surface a bitmap to
 * write into, and copies that bitmap to the banner. Create must succeed before Step has a picture
 * to work on. After that each Step reads m_source, writes the refracted picture into m_outputBits
 * and shows it through m_memory, which Draw also uses for repaints. BannerProc turns mouse
 * messages into drops, drags and rain on the same surface, and they become visible with the next
 * Step.
 */
#include "dialog/LogoRipple_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstring>

#include "controls/Dpi_win.h"
#include "package/VmfPackage.h"
#include "package/dib_win/DibDevice_win.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;

}  // namespace

// The subclass carries a pointer to this object, so it has to go before the object does. If the
// window died first, BannerProc has already set m_window to null.
LumaLogoRipple::~LumaLogoRipple() {
  if (m_window) RemoveWindowSubclass(m_window, BannerProc, kSubclassId);
  Release();
}

// The DC's own bitmap is selected back first, because GDI does not delete a bitmap that is still
// selected into a DC. Clearing the members lets Create call this again, and lets it clean up after
// a half-finished CreateOutput.
void LumaLogoRipple::Release() {
  if (m_memory) {
    if (m_oldBitmap) SelectObject(m_memory, m_oldBitmap);
    DeleteDC(m_memory);
  }
  if (m_output) DeleteObject(m_output);
  m_memory = nullptr;
  m_output = nullptr;
  m_oldBitmap = nullptr;
  m_outputBits = nullptr;
  m_outputStride = 0;
}

bool LumaLogoRipple::CreateOutput(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, like the surface's rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_output = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_memory = CreateCompatibleDC(nullptr);
  if (!m_output || !bits || !m_memory) return false;
  m_oldBitmap = SelectObject(m_memory, m_output);
  m_outputBits = static_cast<uint8_t*>(bits);
  // DIB rows are padded to a multiple of four bytes: 617 pixels need 1851 bytes and get 1852,
  // while 616 pixels need exactly 1848.
  m_outputStride = (3 * width + 3) / 4 * 4;
  return m_oldBitmap != nullptr;
}

bool LumaLogoRipple::Create(HWND banner, CVmfPackage& systemPackage) {
  Release();
  m_window = banner;
  const CDataBlock* member = systemPackage.Read("LumaLogo.bmp");
  if (!member) return false;
  std::unique_ptr<CDib> picture = LoadBmp(member->Data(), member->Size());
  if (!picture) return false;

  RECT client = {};
  GetClientRect(banner, &client);
  m_dpi = WindowDpi(banner);
  const int width = UnscaleForDpi(client.right - client.left, m_dpi);
  const int height = UnscaleForDpi(client.bottom - client.top, m_dpi);
  if (!m_surface.Create(width, height) || !CreateOutput(width, height)) return false;

  if (picture->Bits() == 24 && picture->Width() == width && picture->Height() == height) {
    m_source = std::move(picture);
  } else {
    // Any other size or depth is drawn into the output to the banner's size and taken from there.
    const RECT target = {0, 0, width, height};
    if (!DrawDib(m_memory, target, *picture, nullptr)) return false;
    // GDI may batch its drawing, so the section's bits are complete only after the flush.
    GdiFlush();
    m_source = CreateDib(width, height, 24, 0);
    // Equal strides are what allow the whole picture to be copied with one memcpy.
    if (!m_source || m_source->Stride() != uint32_t(m_outputStride)) return false;
    std::memcpy(m_source->Pixels(), m_outputBits, m_source->ImageSize());
  }
  // The output starts as the plain logo.
  GdiFlush();
  // Copied row by row, each side with its own stride; only the 3 x width pixel bytes are taken,
  // not the padding.
  for (int row = 0; row < height; ++row)
    std::memcpy(m_outputBits + size_t(row) * size_t(m_outputStride),
                m_source->Pixels() + size_t(row) * m_source->Stride(), size_t(3 * width));

  // The banner's mouse: SS_NOTIFY makes the static take the clicks instead of passing them through.
  SetWindowLongPtrA(banner, GWL_STYLE, GetWindowLongPtrA(banner, GWL_STYLE) | SS_NOTIFY);
  return SetWindowSubclass(banner, BannerProc, kSubclassId, DWORD_PTR(this)) != FALSE;
}

void LumaLogoRipple::Step() {
  if (!m_source || !m_outputBits) return;
  GdiFlush();  // GDI is done with the section before its bits are written
  m_surface.Tick({m_source->Pixels(), int(m_source->Stride())}, {m_outputBits, m_outputStride});
  // A hidden banner still advances its water; only the copying to the screen is skipped.
  if (!m_window || !IsWindowVisible(m_window)) return;
  if (HDC dc = GetDC(m_window)) {
    RECT client = {};
    GetClientRect(m_window, &client);
    Show(dc, client);
    ReleaseDC(m_window, dc);
  }
}

bool LumaLogoRipple::Show(HDC dc, const RECT& target) const {
  const int width = target.right - target.left, height = target.bottom - target.top;
  if (width == m_surface.Width() && height == m_surface.Height())
    return BitBlt(dc, target.left, target.top, width, height, m_memory, 0, 0, SRCCOPY) != FALSE;
  // HALFTONE averages source pixels for a smoother enlargement. Windows requires the brush origin
  // to be set again after choosing this mode, or the brush pattern can be misaligned.
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, target.left, target.top, nullptr);
  return StretchBlt(dc, target.left, target.top, width, height, m_memory, 0, 0, m_surface.Width(),
                    m_surface.Height(), SRCCOPY) != FALSE;
}

bool LumaLogoRipple::Draw(const DRAWITEMSTRUCT& item) const {
  if (!m_memory) return false;
  return Show(item.hDC, item.rcItem);
}

LRESULT CALLBACK LumaLogoRipple::BannerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  auto* banner = reinterpret_cast<LumaLogoRipple*>(self);
  // Signed: with the capture held, a drag goes on past the banner's edges (where it only counts as
  // activity).
  const int x = UnscaleForDpi(GET_X_LPARAM(lParam), banner->m_dpi);
  const int y = UnscaleForDpi(GET_Y_LPARAM(lParam), banner->m_dpi);
  switch (message) {
    case WM_LBUTTONDOWN:
      SetCapture(window);
      banner->m_surface.LeftButtonDown(x, y);
      break;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) banner->m_surface.Drag(x, y);
      break;
    case WM_LBUTTONUP:
      // The capture is released only if this window still holds it, so another window's capture is
      // left alone.
      if (GetCapture() == window) ReleaseCapture();
      break;
    case WM_RBUTTONDOWN:
      banner->m_surface.RightButtonDown(x, y);
      break;
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole banner
    case WM_NCDESTROY:
      // This is the window's last message. Clearing m_window keeps Step and the destructor away
      // from a dead handle.
      RemoveWindowSubclass(window, BannerProc, kSubclassId);
      banner->m_window = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}
