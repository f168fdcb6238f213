#pragma once
// CDib: a device-independent bitmap in one memory block, laid out as Windows expects it:
//   40-byte BITMAPINFOHEADER (width, positive height = bottom-up rows, 1 plane, bits, BI_RGB, image size),
//   2^bits palette entries (blue, green, red, 0) for 1, 4 and 8 bits and none above,
//   the pixel rows, bottom row first, each padded to a multiple of 4 bytes.
// The block can be handed to the GDI DIB functions as it is (the drawing operations live in the
// Windows layer).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct DibRect
{
  int32_t left, top, right, bottom; // top-down coordinates, right and bottom exclusive
};

class CDib
{
public:
  int32_t Width() const;
  int32_t Height() const; // positive
  uint32_t Bits() const;
  uint32_t Stride() const;       // bytes per row
  uint32_t PaletteCount() const; // 2^bits up to 8 bits, else 0
  uint32_t ImageSize() const { return Stride() * static_cast<uint32_t>(Height()); }

  const uint8_t* Block() const { return block_.data(); }
  size_t BlockSize() const { return block_.size(); }
  uint8_t* Palette() { return block_.data() + kInfoSize; }
  const uint8_t* Palette() const { return block_.data() + kInfoSize; }
  uint8_t* Pixels() { return Palette() + 4 * PaletteCount(); }
  const uint8_t* Pixels() const { return Palette() + 4 * PaletteCount(); }
  // Row y counted from the top of the picture.
  uint8_t* Row(int32_t y) { return Pixels() + static_cast<size_t>(Height() - 1 - y) * Stride(); }
  const uint8_t* Row(int32_t y) const { return Pixels() + static_cast<size_t>(Height() - 1 - y) * Stride(); }

  // Raw pixel value at (x, y from the top): a palette index, or the packed 16/24/32-bit value.
  uint32_t PixelValue(int32_t x, int32_t y) const;
  void SetPixelValue(int32_t x, int32_t y, uint32_t value);

  static constexpr uint32_t kInfoSize = 40;
  static constexpr int32_t kMaxSide = 16384;

private:
  friend std::unique_ptr<CDib> AllocateDib(int32_t width, int32_t height, uint32_t bits);
  std::vector<uint8_t> block_;
};

// A zeroed DIB of that size and depth (1, 4, 8, 16, 24 or 32 bits) or null. 4-bit DIBs get the 16-colour
// table and 8-bit DIBs the system's default palette (its 20 static colours, the rest black). 24- and
// 32-bit pixels take `fill`, a Windows colour 0x00BBGGRR (32-bit pixels with alpha 255); 16-bit pixels
// its X1R5G5B5 form; 1-, 4- and 8-bit pixel bytes the low byte of `fill`.
std::unique_ptr<CDib> CreateDib(int32_t width, int32_t height, uint32_t bits, uint32_t fill);

// Reads a BMP file: it must start with "BM". A top-down file is turned into bottom-up rows. Null with a
// reason for anything that is not a complete BI_RGB bitmap of a supported depth.
std::unique_ptr<CDib> LoadBmp(const uint8_t* data, size_t size, const char** reason = nullptr);
std::unique_ptr<CDib> LoadBmpFile(const char* path, const char** reason = nullptr);

// The BMP file for a DIB: "BM", total size, offset 54 + palette size, the header, palette and pixels.
std::vector<uint8_t> DibToBmpBytes(const CDib& dib);
// Writes the BMP file under `name` with its extension replaced by "bmp" (appended when it has none),
// through a temporary file renamed into place (paths as the program spells them, see
// platform/FileSystem.h). False when the file cannot be written.
bool SaveBmp(const CDib& dib, const char* name);

// A new DIB of the same depth and palette holding `rect` (clipped to the picture) or the whole picture
// (null rect). Null when the clipped rectangle is empty.
std::unique_ptr<CDib> CopyDib(const CDib& dib, const DibRect* rect);
