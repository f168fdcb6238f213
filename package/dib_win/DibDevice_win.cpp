/*
 * Moves pictures between GDI objects and CDib blocks in both directions. A capture stretches the
 * screen area into a temporary device bitmap and then passes it to BitmapToDib, so both ways into
 * a DIB share one GetDIBits path. Drawing needs no device bitmap, because GDI reads the DIB's own
 * header, table and rows. The palette functions swap red and blue between the DIB's table and
 * PALETTEENTRY order. Failures come back as null, false or 0.
 */
#include "package/dib_win/DibDevice_win.h"

#include <algorithm>
#include <cstring>

namespace {

// BITMAPINFO with room for the largest colour table GDI fills in.
struct SBitmapInfo
{
  // BITMAPINFO declares a single colour entry, so a full 256-entry table written by GDI would run
  // past it.
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

const BITMAPINFO* InfoOf(const CDib& dib)
{
  // The block starts with the 40-byte header followed by the table, exactly BITMAPINFO's layout.
  return reinterpret_cast<const BITMAPINFO*>(dib.Block());
}

// RAII for a memory device context.
class CMemoryDc
{
public:
  // Creation can fail, so callers test Get() before using the handle.
  explicit CMemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
  ~CMemoryDc()
  {
    if (dc_)
      DeleteDC(dc_);
  }
  CMemoryDc(const CMemoryDc&) = delete;
  CMemoryDc& operator=(const CMemoryDc&) = delete;
  HDC Get() const { return dc_; }

private:
  HDC dc_;
};

} // namespace

std::unique_ptr<CDib> BitmapToDib(HBITMAP bitmap, uint32_t bits)
{
  BITMAP info{};
  // GetObjectA returns the bytes it stored; anything other than a full BITMAP is rejected.
  if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info)
    return nullptr;
  if (bits == 0) {
    bits = static_cast<uint32_t>(info.bmBitsPixel) * static_cast<uint32_t>(info.bmPlanes);
    if (bits == 15)
      bits = 16;
  }
  auto dib = CreateDib(info.bmWidth, info.bmHeight, bits, 0);
  if (!dib)
    return nullptr;
  SBitmapInfo request{};
  // GDI gets a copy of the header so that it writes the colour table into request; the pixels go
  // straight into the DIB.
  std::memcpy(&request.header, dib->Block(), sizeof request.header);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(dib->Height()), dib->Pixels(),
                             reinterpret_cast<BITMAPINFO*>(&request), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != dib->Height())
    return nullptr;
  // GetDIBits fills the table of the requested depth: the bitmap's colours, or a standard table.
  std::memcpy(dib->Palette(), request.colours, 4 * dib->PaletteCount());
  return dib;
}

std::unique_ptr<CDib> CaptureToDib(HDC dc, const RECT& rect, int32_t width, int32_t height, uint32_t bits)
{
  if (!dc || rect.right <= rect.left || rect.bottom <= rect.top || width <= 0 || height <= 0 ||
      width > CDib::kMaxSide || height > CDib::kMaxSide)
    return nullptr;
  // Made from dc, not from the memory context: a new memory context holds a monochrome bitmap, and
  // a bitmap compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (!bitmap)
    return nullptr;
  bool copied = false;
  {
    CMemoryDc memory(dc);
    if (memory.Get()) {
      HGDIOBJ old = SelectObject(memory.Get(), bitmap);
      // Halftone needs the brush origin set again after the mode change.
      SetStretchBltMode(memory.Get(), HALFTONE);
      SetBrushOrgEx(memory.Get(), 0, 0, nullptr);
      copied = StretchBlt(memory.Get(), 0, 0, width, height, dc, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, SRCCOPY) != FALSE;
      // The bitmap must be deselected before GetDIBits reads it and before DeleteObject can free
      // it.
      SelectObject(memory.Get(), old);
    }
  }
  std::unique_ptr<CDib> dib = copied ? BitmapToDib(bitmap, bits) : nullptr;
  DeleteObject(bitmap);
  return dib;
}

bool DrawDib(HDC dc, const RECT& target, const CDib& dib, const DibRect* source)
{
  DibRect from{0, 0, dib.Width(), dib.Height()};
  if (source) {
    // Only the source is clipped. The target keeps its size, so a 120-pixel source cut to 100 is
    // stretched over a 120-pixel target.
    from.left = std::max(source->left, 0);
    from.top = std::max(source->top, 0);
    from.right = std::min(source->right, dib.Width());
    from.bottom = std::min(source->bottom, dib.Height());
  }
  const int sourceWidth = from.right - from.left, sourceHeight = from.bottom - from.top;
  const int targetWidth = target.right - target.left, targetHeight = target.bottom - target.top;
  if (!dc || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
    return false;
  // The rows are stored bottom-up, and GDI counts a bottom-up DIB's source y from its bottom row.
  const int sourceY = dib.Height() - from.bottom;
  // For a picture 100 rows high, source rows 10 to 30 give sourceY 70. Pixels() holds the whole
  // picture, hence start scan 0 and the full height.
  if (sourceWidth == targetWidth && sourceHeight == targetHeight)
    return SetDIBitsToDevice(dc, target.left, target.top, static_cast<DWORD>(sourceWidth),
                             static_cast<DWORD>(sourceHeight), from.left, sourceY, 0,
                             static_cast<UINT>(dib.Height()), dib.Pixels(), InfoOf(dib), DIB_RGB_COLORS) != 0;
  // The context belongs to the caller, so its stretch mode and brush origin are saved here and put
  // back after the stretch.
  const int oldMode = SetStretchBltMode(dc, HALFTONE);
  POINT oldOrigin{};
  SetBrushOrgEx(dc, 0, 0, &oldOrigin);
  const int lines = StretchDIBits(dc, target.left, target.top, targetWidth, targetHeight, from.left, sourceY,
                                  sourceWidth, sourceHeight, dib.Pixels(), InfoOf(dib), DIB_RGB_COLORS, SRCCOPY);
  SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
  if (oldMode)
    SetStretchBltMode(dc, oldMode);
  return lines > 0;
}

HPALETTE PaletteFromDib(const CDib& dib)
{
  const uint32_t count = dib.PaletteCount();
  if (count == 0 || count > 256)
    return nullptr;
  // Laid out like LOGPALETTE, which declares only one entry, with room for 256.
  struct
  {
    WORD version;
    WORD count;
    PALETTEENTRY entries[256];
  } logical{};
  logical.version = 0x300;
  logical.count = static_cast<WORD>(count);
  const uint8_t* table = dib.Palette();
  for (uint32_t i = 0; i < count; ++i) {
    // The table is stored (blue, green, red, 0).
    logical.entries[i].peRed = table[4 * i + 2];
    logical.entries[i].peGreen = table[4 * i + 1];
    logical.entries[i].peBlue = table[4 * i];
    logical.entries[i].peFlags = 0;
  }
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
}

uint32_t DibFromPalette(HPALETTE palette, CDib& dib)
{
  if (!palette || dib.PaletteCount() == 0)
    return 0;
  PALETTEENTRY entries[256];
  const UINT available = GetPaletteEntries(palette, 0, 256, entries);
  // Bounded by both tables: a 256-entry palette fills just 16 entries of a 16-colour DIB. If
  // GetPaletteEntries fails, the count is 0 and the table stays untouched.
  const uint32_t count = std::min<uint32_t>(available, dib.PaletteCount());
  uint8_t* table = dib.Palette();
  for (uint32_t i = 0; i < count; ++i) {
    table[4 * i] = entries[i].peBlue;
    table[4 * i + 1] = entries[i].peGreen;
    table[4 * i + 2] = entries[i].peRed;
    table[4 * i + 3] = 0;
  }
  return count;
}
