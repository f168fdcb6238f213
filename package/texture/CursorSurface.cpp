/*
 * Turns decoded images, ARGB arrays and cells of a sheet into the one surface each object holds.
 * Every path gathers its pixels in ordinary memory first, then goes through CreateSurface, which
 * replaces the old surface, and Write, which copies the rows under a lock. CopyCell reads another
 * surface and ends in FromArgb, so both share one upload. IconPixelsToArgb stands apart: it
 * touches no device and merges mask and colour rows into an array that FromArgb accepts.
 */
#include "package/texture/CursorSurface.h"

#include <algorithm>
#include <cstring>

#include "package/DataBlock.h"
#include "package/DataStream.h"
#include "package/image/ImageDecode.h"
#include "package/image/ImageOps.h"
#include "package/image/PixelConvert.h"
#include "package/image/PixelFormat.h"
#include "package/image/TextureFormats.h"

GfxResult CCursorSurface::CreateSurface(IGfxDevice* device, uint32_t width, uint32_t height, GfxFormat format)
{
  // The old surface and its size go first, so after a failure the object has no surface and
  // reports 0 x 0 instead of the size of something already released.
  m_surface.Reset();
  m_width = m_height = 0;
  if (!device)
    return GFX_E_INVALIDCALL;
  const GfxResult hr = device->CreateImageSurface(width, height, format, m_surface.Out());
  if (GfxFailed(hr))
    return hr;
  m_width = width;
  m_height = height;
  m_format = format;
  return GFX_OK;
}

// Uses m_surface without a test: the callers return early when CreateSurface fails.
GfxResult CCursorSurface::Write(const std::vector<uint8_t>& bytes, uint64_t pitch, uint32_t rows)
{
  SGfxLockedRect locked{};
  const GfxResult hr = m_surface->LockRect(&locked, nullptr, 0);
  if (GfxFailed(hr))
    return hr;
  // The lock has succeeded by now, so it is undone before leaving. A zero or negative pitch would
  // not survive the unsigned row arithmetic below.
  if (!locked.pBits || locked.Pitch <= 0) {
    m_surface->UnlockRect();
    return GFX_E_FAIL;
  }
  // Only the shorter of the two row lengths is copied: a source pitch of 128 and a surface pitch
  // of 256 give 128 bytes per row. The loop also ends at the first row the source does not hold in
  // full.
  const size_t rowBytes = static_cast<size_t>(std::min<uint64_t>(pitch, static_cast<uint64_t>(locked.Pitch)));
  for (uint32_t row = 0; row < rows && (row + 1) * pitch <= bytes.size(); ++row)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
                bytes.data() + static_cast<size_t>(row * pitch), rowBytes);
  return m_surface->UnlockRect();
}

GfxResult CCursorSurface::LoadSurface(IGfxDevice* device, const std::string& name, int kind, const CDataBlock* block,
                                      uint32_t colourKey)
{
  if (!device)
    return GFX_E_INVALIDCALL;
  // Declared outside the branch because data points into it until DecodeImage has run.
  CDataBlock read;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (kind == 1) {
    if (!block || !block->IsValid())
      return GFX_E_INVALIDARG;
    data = block->Data();
    size = block->Size();
  } else {
    CDataStream stream;
    if (!stream.Open(name, kind))
      return GFX_E_NOTFOUND;
    read = stream.ReadAll();
    if (!read)
      return GFX_E_NOTFOUND;
    data = read.Data();
    size = read.Size();
  }
  CImage image;
  if (!DecodeImage(data, size, image))
    return GFX_E_INVALIDARG;
  ApplyColourKey(image, colourKey);
  uint32_t format = CursorSurfaceFormat(image.sourceFormat, colourKey);
  std::vector<uint8_t> bytes;
  // The fallback changes format along with bytes, because the surface, the pitch and the row count
  // below must all describe the format the bytes are really in.
  if (!ConvertPixels(image, format, bytes)) {
    format = PixelFormat::A8R8G8B8;
    if (!ConvertPixels(image, format, bytes))
      return GFX_E_FAIL;
  }
  // Nothing above touches the members, so an image that cannot be read, decoded or converted
  // leaves the previous surface in place.
  const GfxResult hr = CreateSurface(device, image.width, image.height, static_cast<GfxFormat>(format));
  if (GfxFailed(hr))
    return hr;
  return Write(bytes, PixelFormatPitch(format, image.width), PixelFormatRows(format, image.height));
}

GfxResult CCursorSurface::FromArgb(IGfxDevice* device, uint32_t width, uint32_t height,
                                   const std::vector<uint32_t>& pixels)
{
  // Checked before CreateSurface, so a short array leaves the current surface alone. A 32 x 32
  // image needs 1024 entries; extra ones are ignored.
  if (pixels.size() < static_cast<size_t>(width) * height)
    return GFX_E_INVALIDARG;
  const GfxResult hr = CreateSurface(device, width, height, GFX_FMT_A8R8G8B8);
  if (GfxFailed(hr))
    return hr;
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  if (!bytes.empty())
    std::memcpy(bytes.data(), pixels.data(), bytes.size()); // ARGB words are the format's little-endian bytes
  return Write(bytes, uint64_t(width) * 4, height);
}

GfxResult CCursorSurface::CopyCell(IGfxDevice* device, const CCursorSurface& sheet, uint32_t x, uint32_t y,
                                   uint32_t width, uint32_t height, uint32_t size)
{
  // The copy below counts 4 bytes per pixel and FromArgb makes A8R8G8B8, so the sheet must already
  // have that format.
  if (!sheet.Surface() || sheet.Format() != GFX_FMT_A8R8G8B8)
    return GFX_E_INVALIDCALL;
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, 0u);
  // The part of the cell that lies on the sheet and fits the surface.
  const uint32_t w = std::min({width, size, x < sheet.Width() ? sheet.Width() - x : 0u});
  // Comparing before subtracting keeps the unsigned difference from wrapping. With a sheet 64
  // high, y = 48 and height and size 32, h is 16; with y = 64 it is 0 and the result stays fully
  // transparent.
  const uint32_t h = std::min({height, size, y < sheet.Height() ? sheet.Height() - y : 0u});
  if (w > 0 && h > 0) {
    SGfxLockedRect locked{};
    const GfxResult hr = sheet.Surface()->LockRect(&locked, nullptr, GFX_LOCK_READONLY);
    if (GfxFailed(hr))
      return hr;
    for (uint32_t row = 0; row < h; ++row)
      std::memcpy(&pixels[static_cast<size_t>(row) * size],
                  static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y + row) * size_t(locked.Pitch) + size_t(x) * 4,
                  size_t(w) * 4);
    sheet.Surface()->UnlockRect();
  }
  // The cell is copied and the sheet unlocked by now, so the sheet may even be this object, whose
  // surface FromArgb replaces.
  return FromArgb(device, size, size, pixels);
}

bool IconPixelsToArgb(const uint32_t* colourRows, const uint32_t* maskRows, uint32_t width, uint32_t maskHeight,
                      std::vector<uint32_t>& out, uint32_t& height)
{
  // Cleared before the checks, so a false return leaves no pixels and a height of 0.
  out.clear();
  height = 0;
  if (!maskRows || width == 0 || maskHeight == 0 || width > 1024 || maskHeight > 2048)
    return false;
  const bool monochrome = colourRows == nullptr;
  if (monochrome && maskHeight % 2 != 0)
    return false;
  const uint32_t h = monochrome ? maskHeight / 2 : maskHeight;
  out.assign(static_cast<size_t>(width) * h, 0);
  for (uint32_t y = 0; y < h; ++y) {
    // Surface row y (top-down); the bitmaps are stored bottom-up. A monochrome mask holds the AND half
    // above the colour half, so its AND row lies h rows further up the stored order.
    const uint32_t maskRow = monochrome ? (2 * h - 1 - y) : (h - 1 - y);
    // For a monochrome icon with h = 32, y = 0 takes mask row 63 and colour row 31, and y = 31
    // takes mask row 32 and colour row 0.
    const uint32_t* mask = maskRows + static_cast<size_t>(maskRow) * width;
    const uint32_t* colour =
        monochrome ? maskRows + static_cast<size_t>(h - 1 - y) * width : colourRows + static_cast<size_t>(h - 1 - y) * width;
    // The top byte of both inputs is masked off. A mask of 0 with colour 0x00102030 gives
    // 0xFF102030; a white mask pixel gives 0.
    for (uint32_t x = 0; x < width; ++x)
      out[static_cast<size_t>(y) * width + x] = (mask[x] & 0x00FFFFFF) ? 0u : (0xFF000000u | (colour[x] & 0x00FFFFFF));
  }
  height = h;
  return true;
}
