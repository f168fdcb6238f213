/*
 * Copies a device's back buffer into a tightly packed array of 32-bit pixels whose top byte is
 * cleared, taking 16-bit and 32-bit formats only.
 */
#include "app/framework/BackBufferPixels.h"

#include <cstring>

#include "app/device/DeviceFormats.h"
#include "package/image/PixelConvert.h"

bool ReadBackBuffer(IGfxDevice& device, std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  CGfxPtr<IGfxSurface> surface;
  if (GfxFailed(device.GetBackBuffer(0, surface.Out())) || !surface) return false;
  SGfxSurfaceDesc desc{};
  if (GfxFailed(surface->GetDesc(&desc))) return false;
  const uint32_t bits = FormatBits(desc.Format);
  if (bits != 16 && bits != 32) return false;
  SGfxLockedRect locked{};
  // The outputs are written only after the lock succeeds, so a false result leaves all three as
  // they were.
  if (GfxFailed(surface->LockRect(&locked, nullptr, GFX_LOCK_READONLY))) return false;
  pixels->resize(size_t(desc.Width) * desc.Height);
  const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
  for (uint32_t y = 0; y < desc.Height; ++y) {
    // Rows are stepped by the pitch, which may be larger than the width times the pixel size.
    const uint8_t* row = bytes + size_t(y) * uint32_t(locked.Pitch);
    uint32_t* out = pixels->data() + size_t(y) * desc.Width;
    for (uint32_t x = 0; x < desc.Width; ++x) {
      uint32_t value = 0;
      if (bits == 32) {
        std::memcpy(&value, row + x * 4, 4);
        out[x] = value & 0x00FFFFFF;
      } else {
        uint16_t half = 0;
        std::memcpy(&half, row + x * 2, 2);
        out[x] = UnpackPixel(desc.Format, half) & 0x00FFFFFF;
      }
    }
  }
  // Every early return lies before the lock, so this one unlock is enough.
  surface->UnlockRect();
  *width = desc.Width;
  *height = desc.Height;
  return true;
}
