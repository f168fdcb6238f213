/*
 * Reads a window icon's bitmaps as 32-bit rows, has IconPixelsToArgb merge them and stores the
 * result through FromArgb. IconToSurface owns the bitmaps GetIconInfo hands out, so every path
 * after that call runs down to the deletes at the end.
 */
#include "package/texture/IconSurface_win.h"

#include <vector>

namespace {

// The bitmap's pixels as 32-bit rows, bottom-up.
bool ReadRows(HBITMAP bitmap, uint32_t width, uint32_t height, std::vector<uint32_t>& rows)
{
  rows.assign(static_cast<size_t>(width) * height, 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  // A positive height asks GetDIBits for bottom-up rows, the order IconPixelsToArgb expects. At 32
  // bits per pixel rows need no padding, so width x height words are enough.
  info.bmiHeader.biHeight = static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(nullptr);
  const int read = GetDIBits(dc, bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // GetDIBits returns the number of lines it read; a partial read counts as failure.
  return read == static_cast<int>(height);
}

} // namespace

GfxResult IconToSurface(IGfxDevice* device, HICON icon, CCursorSurface& surface, POINT* hotSpot)
{
  ICONINFO info{};
  if (!device || !icon || !GetIconInfo(icon, &info))
    return GFX_E_INVALIDCALL;
  GfxResult hr = GFX_E_FAIL;
  BITMAP mask{};
  if (info.hbmMask && GetObject(info.hbmMask, sizeof(mask), &mask)) {
    const uint32_t width = static_cast<uint32_t>(mask.bmWidth);
    const uint32_t maskHeight = static_cast<uint32_t>(mask.bmHeight);
    std::vector<uint32_t> maskRows, colourRows;
    bool ok = ReadRows(info.hbmMask, width, maskHeight, maskRows);
    if (ok && info.hbmColor)
      ok = ReadRows(info.hbmColor, width, maskHeight, colourRows);
    std::vector<uint32_t> pixels;
    uint32_t height = 0;
    // The null colour pointer is what marks the icon as monochrome, with both halves in the mask.
    if (ok && IconPixelsToArgb(info.hbmColor ? colourRows.data() : nullptr, maskRows.data(), width, maskHeight,
                               pixels, height))
      hr = surface.FromArgb(device, width, height, pixels);
  }
  // Filled in even when the pixels could not be converted, so callers should go by the returned
  // result.
  if (hotSpot) {
    hotSpot->x = static_cast<LONG>(info.xHotspot);
    hotSpot->y = static_cast<LONG>(info.yHotspot);
  }
  if (info.hbmMask)
    DeleteObject(info.hbmMask);
  if (info.hbmColor)
    DeleteObject(info.hbmColor);
  return hr;
}
