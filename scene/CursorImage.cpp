/*
 * Cuts one cell out of the cursor sheet, turns the key colour into transparency and hands the
 * result to the device as its cursor. ComposeCursorImage makes the pixels; SetDeviceCursor needs
 * them with size equal to the layout's surface, and uploads them through CreateCursorSurface.
 */
#include "scene/CursorImage.h"

#include <cstddef>
#include <cstring>

std::vector<uint32_t> ComposeCursorImage(const uint32_t* sheet, int sheetWidth, int sheetHeight,
                                         const SCursorSheet& layout, const SCursorCell& cell)
{
  const int size = layout.surface > 0 ? layout.surface : 0;
  std::vector<uint32_t> image(size_t(size) * size_t(size), 0u);
  if (!sheet || sheetWidth <= 0 || sheetHeight <= 0)
    return image;
  const int x0 = cell.column * layout.cell, y0 = cell.row * layout.cell;
  // A cell of 46 on a surface of 64 leaves 18 columns and rows transparent; a larger cell is cut.
  const int n = layout.cell < size ? layout.cell : size;
  for (int y = 0; y < n; ++y) {
    const int sy = y0 + y;
    if (sy < 0 || sy >= sheetHeight)
      continue;
    for (int x = 0; x < n; ++x) {
      const int sx = x0 + x;
      if (sx < 0 || sx >= sheetWidth)
        continue;
      const uint32_t p = sheet[size_t(sy) * size_t(sheetWidth) + size_t(sx)];
      // The sheet's alpha is ignored both ways: kept pixels are forced opaque.
      image[size_t(y) * size_t(size) + size_t(x)] = (p & 0xFFFFFFu) == CURSOR_TRANSPARENT_RGB ? 0u : (p | 0xFF000000u);
    }
  }
  return image;
}

GfxResult CreateCursorSurface(IGfxDevice* device, const std::vector<uint32_t>& pixels, int size,
                              CGfxPtr<IGfxSurface>* out)
{
  // The copy below reads size x size pixels, so a mismatched vector is refused.
  if (!device || !out || size <= 0 || pixels.size() != size_t(size) * size_t(size))
    return GFX_E_INVALIDCALL;
  CGfxPtr<IGfxSurface> surface;
  GfxResult hr = device->CreateImageSurface(uint32_t(size), uint32_t(size), GFX_FMT_A8R8G8B8, surface.Out());
  if (GfxFailed(hr))
    return hr;
  SGfxLockedRect locked{};
  hr = surface->LockRect(&locked, nullptr, 0);
  if (GfxFailed(hr))
    return hr;
  // Row by row, because the surface's pitch may be wider than size x 4 bytes.
  for (int y = 0; y < size; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch, &pixels[size_t(y) * size_t(size)],
                size_t(size) * 4);
  surface->UnlockRect();
  *out = std::move(surface);
  return GFX_OK;
}

GfxResult SetDeviceCursor(IGfxDevice* device, const std::vector<uint32_t>& pixels, int size, CGfxPtr<IGfxSurface>* kept)
{
  CGfxPtr<IGfxSurface> surface;
  GfxResult hr = CreateCursorSurface(device, pixels, size, &surface);
  if (GfxFailed(hr))
    return hr;
  hr = device->SetCursorProperties(0, 0, surface.Get());
  // On failure `kept` still holds its earlier surface.
  if (GfxSucceeded(hr) && kept)
    *kept = std::move(surface);
  return hr;
}
