// Arbitrary bytes as an image member uploaded as a colour-keyed texture on the recording device, with
// limits chosen from the input's size (formats, powers of two, square). A texture that loads fits the
// device's limits, and its item goes when released.
#include <cstddef>
#include <cstdint>

#include "package/DataBlock.h"
#include "package/texture/TextureManager.h"
#include "tests/fuzz/texture/FuzzDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  constexpr uint32_t kMaxSide = 64; // the resampling filter's cost grows with the target size
  CGfxPtr<CRecordingDevice> device = fuzz::MakeDevice(kMaxSide);
  CTextureManager manager;
  manager.SetupFormats(device.Get(), fuzz::Caps(size & 1, size & 2, size & 4, kMaxSide));
  const uint32_t colourKey = size & 8 ? 0xFFFF0000u : 0xFF000000u;
  const CDataBlock block = CDataBlock::Copy(data, size);
  CTextureItem* item = manager.GetFromSource("Fuzz.bmp", kImageFromMemory, &block, colourKey);
  if (!item) {
    if (manager.Count() != 0)
      __builtin_trap();
    return 0;
  }
  if (!item->texture || item->width == 0 || item->height == 0 || item->width > kMaxSide || item->height > kMaxSide ||
      item->levels == 0)
    __builtin_trap();
  if (manager.GetFromSource("other\\FUZZ.BMP", kImageFromMemory, &block, colourKey) != item)
    __builtin_trap(); // the same file part is the same texture
  manager.Release(item);
  manager.Release(item);
  if (manager.Count() != 0)
    __builtin_trap();
  return 0;
}
