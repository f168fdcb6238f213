/*
 * Builds, loads, saves and copies bitmaps held as one block of info header, palette and bottom-up
 * rows. Creating, loading and copying all go through AllocateDib, which sizes the block and writes
 * the header. The accessors then read width, height and depth back from that header and derive
 * palette and row positions from them, so the header must keep matching the block. Loading checks
 * layout and length before it copies any pixels, and saving puts a 14-byte file header in front of
 * the block.
 */
#include "package/image/Dib.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "package/image/BmpHeader.h"
#include "package/image/ByteOrder.h"
#include "package/image/ImageDecode.h"
#include "platform/FileSystem.h"

namespace {

// (red, green, blue) of the 4-bit table.
const uint8_t kSixteenColours[16][3] = {
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0},   {128, 128, 128}, {192, 192, 192}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// The system palette's static colours (red, green, blue): ten at the start, ten at the end.
const uint8_t kStaticColoursLow[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},
                                          {0, 0, 128},   {128, 0, 128}, {0, 128, 128},   {192, 192, 192},
                                          {192, 220, 192}, {166, 202, 240}};
const uint8_t kStaticColoursHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                           {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                           {0, 255, 255},   {255, 255, 255}};

// The tables list red first while a DIB palette entry stores blue first, so the order is reversed:
// {128, 0, 0} becomes the bytes 0, 0, 128, 0.
void PutEntry(uint8_t* palette, uint32_t index, const uint8_t rgb[3])
{
  palette[4 * index] = rgb[2];
  palette[4 * index + 1] = rgb[1];
  palette[4 * index + 2] = rgb[0];
  palette[4 * index + 3] = 0;
}

// Rounds the row's bits up to whole 32-bit words. A row of 5 pixels at 24 bits has 120 bits, so 4
// words or 16 bytes, of which 15 hold pixels.
uint32_t StrideFor(int32_t width, uint32_t bits)
{
  return static_cast<uint32_t>(((static_cast<uint64_t>(width) * bits + 31) / 32) * 4);
}

bool DepthAllowed(uint32_t bits)
{
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

// Returns null for a size or depth it does not accept, so callers pass their numbers on unchecked
// and test the result.
std::unique_ptr<CDib> AllocateDib(int32_t width, int32_t height, uint32_t bits)
{
  if (width <= 0 || height <= 0 || width > CDib::kMaxSide || height > CDib::kMaxSide || !DepthAllowed(bits))
    return nullptr;
  const uint32_t stride = StrideFor(width, bits);
  const uint32_t paletteCount = bits <= 8 ? (1u << bits) : 0;
  auto dib = std::unique_ptr<CDib>(new CDib());
  // With sides of at most 16384 and 4 bytes a pixel the rows take at most 2^30 bytes, so the image
  // size written below fits its 32-bit field.
  dib->block_.assign(CDib::kInfoSize + 4ull * paletteCount + static_cast<uint64_t>(stride) * height, 0);
  uint8_t* h = dib->block_.data();
  PutLe32(h, CDib::kInfoSize);
  PutLe32(h + 4, static_cast<uint32_t>(width));
  PutLe32(h + 8, static_cast<uint32_t>(height));
  PutLe16(h + 12, 1);
  PutLe16(h + 14, bits);
  // Compression 0 is BI_RGB. The header fields after the image size stay zero from the assign; a
  // zero colour count means the full 2^bits palette.
  PutLe32(h + 16, 0);
  PutLe32(h + 20, stride * static_cast<uint32_t>(height));
  return dib;
}

int32_t CDib::Width() const
{
  return static_cast<int32_t>(Le32(block_.data() + 4));
}
int32_t CDib::Height() const
{
  return static_cast<int32_t>(Le32(block_.data() + 8));
}
uint32_t CDib::Bits() const
{
  return Le16(block_.data() + 14);
}
// Must use the same rounding as AllocateDib, because Row() finds the rows in the block with it.
uint32_t CDib::Stride() const
{
  return StrideFor(Width(), Bits());
}
uint32_t CDib::PaletteCount() const
{
  return Bits() <= 8 ? (1u << Bits()) : 0;
}

// Neither this nor SetPixelValue checks x and y: the caller must keep them inside the picture.
uint32_t CDib::PixelValue(int32_t x, int32_t y) const
{
  const uint8_t* row = Row(y);
  switch (Bits()) {
  case 1:
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  case 4:
    // An even x is the high half of its byte, an odd x the low half.
    return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
  case 8:
    return row[x];
  case 16:
    return Le16(row + 2 * x);
  case 24:
    // Bytes are stored blue, green, red, so the packed value reads 0x00RRGGBB.
    return static_cast<uint32_t>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
  default:
    return Le32(row + 4 * x);
  }
}

void CDib::SetPixelValue(int32_t x, int32_t y, uint32_t v)
{
  uint8_t* row = Row(y);
  switch (Bits()) {
  case 1: {
    // At 1 and 4 bits the byte also holds neighbouring pixels, so just this pixel's bits are
    // cleared and set. For x = 10 the mask is 0x20 in byte 1.
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~mask) | ((v & 1) ? mask : 0));
    break;
  }
  case 4: {
    int shift = (x & 1) ? 0 : 4;
    row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(15 << shift)) | ((v & 15) << shift));
    break;
  }
  case 8:
    row[x] = static_cast<uint8_t>(v);
    break;
  case 16:
    PutLe16(row + 2 * x, v);
    break;
  case 24:
    row[3 * x] = static_cast<uint8_t>(v);
    row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
    row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
    break;
  default:
    PutLe32(row + 4 * x, v);
    break;
  }
}

std::unique_ptr<CDib> CreateDib(int32_t width, int32_t height, uint32_t bits, uint32_t fill)
{
  auto dib = AllocateDib(width, height, bits);
  if (!dib)
    return nullptr;
  uint8_t* palette = dib->Palette();
  if (bits == 4) {
    for (uint32_t i = 0; i < 16; ++i)
      PutEntry(palette, i, kSixteenColours[i]);
  } else if (bits == 8) {
    for (uint32_t i = 0; i < 10; ++i) {
      PutEntry(palette, i, kStaticColoursLow[i]);
      PutEntry(palette, 246 + i, kStaticColoursHigh[i]);
    }
  }
  // `fill` has red in its low byte, the reverse of the stored pixel value, so the channels are
  // split here and packed again below.
  const uint32_t red = fill & 255, green = (fill >> 8) & 255, blue = (fill >> 16) & 255;
  uint32_t value;
  switch (bits) {
  case 16:
    // Keeps the top five bits of each channel: pure red, 0x000000FF, becomes 31 << 10 = 0x7C00.
    value = (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
    break;
  case 24:
    value = red << 16 | green << 8 | blue;
    break;
  case 32:
    value = 0xFF000000u | red << 16 | green << 8 | blue;
    break;
  default:
    // The byte is repeated along the row as it is, not as one palette index: at 4 bits 0x12 paints
    // indices 1, 2, 1, 2.
    value = fill & 255;
    break;
  }
  // Bytes that hold pixels, without the row padding, which stays zero. At 4 bits a width of 5 uses
  // 3 bytes of a 4-byte row.
  const size_t used = (static_cast<size_t>(width) * bits + 7) / 8;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = dib->Row(y);
    if (bits <= 8) {
      std::memset(row, static_cast<int>(value), used);
    } else {
      for (int32_t x = 0; x < width; ++x)
        dib->SetPixelValue(x, y, value);
    }
  }
  return dib;
}

std::unique_ptr<CDib> LoadBmp(const uint8_t* data, size_t size, const char** reason)
{
  BmpHeader h;
  if (!ParseBmpHeader(data, size, h, reason))
    return nullptr;
  // A DIB holds BI_RGB rows with a four-byte palette; the other layouts are for the image decoder.
  if (h.compression != kBmpRgb || h.paletteEntryBytes != 4) {
    ImageFail(reason, "unsupported BMP compression");
    return nullptr;
  }
  // The pixels follow the palette unless the file header points further on.
  const uint64_t pixels = h.PixelStart();
  // The first test keeps size - pixels from wrapping below zero, and the product is taken in 64
  // bits so a large claimed size cannot wrap either.
  if (pixels > size || static_cast<uint64_t>(h.stride) * h.rows > size - pixels) {
    ImageFail(reason, "truncated BMP");
    return nullptr;
  }
  auto dib = AllocateDib(h.width, static_cast<int32_t>(h.rows), h.bits);
  if (!dib) {
    ImageFail(reason, "BMP too large");
    return nullptr;
  }
  // The block has room for 2^bits entries, so h.paletteCount must not exceed that. A shorter
  // palette leaves the remaining entries black.
  std::memcpy(dib->Palette(), data + h.paletteOffset, 4ull * h.paletteCount);
  for (uint32_t row = 0; row < h.rows; ++row) {
    // File row `row` is picture row `row` from the top in a top-down file, from the bottom otherwise.
    int32_t y = static_cast<int32_t>(h.topDown ? row : h.rows - 1 - row);
    // Copies whole rows with their padding, which needs h.stride to equal the new DIB's Stride().
    // In a bottom-up file of 3 rows, file row 0 gets y = 2, which Row() places first in the pixel
    // area.
    std::memcpy(dib->Row(y), data + pixels + static_cast<uint64_t>(row) * h.stride, h.stride);
  }
  return dib;
}

std::unique_ptr<CDib> LoadBmpFile(const char* path, const char** reason)
{
  std::FILE* f = OpenHostFile(path, "rb");
  if (!f) {
    ImageFail(reason, "cannot open file");
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  // A zero count ends the loop at the end of the file and on a read error alike; LoadBmp then
  // judges whatever was read.
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
    // Tested after each chunk, so the buffer passes 256 MiB by at most one chunk before the load
    // is given up.
    if (bytes.size() > (256u << 20)) { // far beyond any picture the program uses
      std::fclose(f);
      ImageFail(reason, "file too large");
      return nullptr;
    }
  }
  std::fclose(f);
  return LoadBmp(bytes.data(), bytes.size(), reason);
}

std::vector<uint8_t> DibToBmpBytes(const CDib& dib)
{
  const uint32_t paletteBytes = 4 * dib.PaletteCount();
  // Pixel offset from the start of the file: 14 + 40 + 1024 = 1078 at 8 bits, 54 at 16 bits and
  // above.
  const uint32_t offset = 14 + CDib::kInfoSize + paletteBytes;
  // Zero filling also sets the four reserved bytes at offset 6, which are not written below.
  std::vector<uint8_t> bytes(14 + dib.BlockSize(), 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLe32(&bytes[2], static_cast<uint32_t>(bytes.size()));
  PutLe32(&bytes[10], offset);
  std::memcpy(bytes.data() + 14, dib.Block(), dib.BlockSize());
  return bytes;
}

bool SaveBmp(const CDib& dib, const char* name)
{
  if (!name || !*name)
    return false;
  std::string path = name;
  size_t dot = path.find_last_of('.');
  size_t sep = path.find_last_of("\\/:");
  // A dot counts as the start of an extension only after the last separator: "pic.tga" becomes
  // "pic.bmp", but "a.b\pic" keeps its folder name and becomes "a.b\pic.bmp".
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
    path.erase(dot);
  path += ".bmp";
  const std::vector<uint8_t> bytes = DibToBmpBytes(dib);
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

std::unique_ptr<CDib> CopyDib(const CDib& dib, const DibRect* rect)
{
  DibRect r = rect ? *rect : DibRect{0, 0, dib.Width(), dib.Height()};
  if (r.left < 0)
    r.left = 0;
  if (r.top < 0)
    r.top = 0;
  if (r.right > dib.Width())
    r.right = dib.Width();
  if (r.bottom > dib.Height())
    r.bottom = dib.Height();
  // Also catches a rectangle wholly outside the picture: left 12 and right 20 on a width of 10
  // clip to 12 and 10.
  if (r.right <= r.left || r.bottom <= r.top)
    return nullptr;
  auto copy = AllocateDib(r.right - r.left, r.bottom - r.top, dib.Bits());
  if (!copy)
    return nullptr;
  std::memcpy(copy->Palette(), dib.Palette(), 4ull * dib.PaletteCount());
  // Goes pixel by pixel because at 1 and 4 bits the left edge may fall inside a byte, so the bits
  // have to move to new positions.
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      copy->SetPixelValue(x - r.left, y - r.top, dib.PixelValue(x, y));
  return copy;
}
