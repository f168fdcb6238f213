// PNG through stb_image: what it reads we need not write. Only its PNG reader is compiled in, without
// stdio, so the library adds no other way in. Its JPEG reader stays out: the version the system
// keeps (2.27) writes past its Huffman tables on damaged files; JpegDecoder.cpp reads JPEG instead.
#include <cstdlib>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384 // kMaxImageSide; stb refuses larger sides itself
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == kMaxImageSide, "stb's side limit follows the decoders' limit");

namespace {

// A PNG cannot describe more pixels than this per byte of file: DEFLATE expands at most 1032:1. A
// header claiming more is refused before stb allocates for it.
constexpr uint64_t kMaxPixelsPerByte = 1032;

struct StbFormat
{
  ImageFileType type;
  const char* notThis;   // the reason when the bytes are not this format
  const char* corrupt;   // the reason when stb refuses the data
  const char* truncated; // the reason when the header claims more pixels than the file can hold
};

const StbFormat kPng = {ImageFileType::Png, "not a PNG file", "corrupt PNG", "truncated PNG"};

// stb grows its buffer for the image data to whatever a chunk's length field says before it reads
// the chunk, so one damaged length could ask for gigabytes. Every chunk must fit in the file (the
// last one's checksum may be cut off: stb takes a file whose end chunk is missing).
bool PngChunksFit(const uint8_t* data, size_t size)
{
  size_t pos = 8; // after the signature
  while (size - pos >= 8) {
    const uint32_t length = (uint32_t(data[pos]) << 24) | (uint32_t(data[pos + 1]) << 16) |
                            (uint32_t(data[pos + 2]) << 8) | uint32_t(data[pos + 3]);
    if (length > size - pos - 8)
      return false;
    pos += 8 + size_t(length);
    if (size - pos < 4)
      break;
    pos += 4;
  }
  return true;
}

bool DecodeWithStb(const uint8_t* data, size_t size, const StbFormat& f, CImage& image, const char** reason)
{
  image = CImage{};
  if (SniffImageType(data, size) != f.type)
    return ImageFail(reason, f.notThis);
  // stb takes an int length; no picture of ours comes near 2 GiB.
  if (size > 0x7FFFFFFFu)
    return ImageFail(reason, f.corrupt);
  if (f.type == ImageFileType::Png && !PngChunksFit(data, size))
    return ImageFail(reason, f.truncated);
  const int length = static_cast<int>(size);
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels))
    return ImageFail(reason, f.corrupt);
  if (w <= 0 || h <= 0 || !ImageSizeAllowed(static_cast<uint32_t>(w), static_cast<uint32_t>(h)))
    return ImageFail(reason, "bad PNG size");
  if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxPixelsPerByte * size)
    return ImageFail(reason, f.truncated);

  // Asked for four channels, stb expands grey, palette and transparency chunks to RGBA; `channels`
  // then says what the file held (2 and 4 carry alpha, including a palette's or colour's tRNS).
  stbi_uc* rgba = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!rgba)
    return ImageFail(reason, f.corrupt);
  if (!image.Allocate(static_cast<uint32_t>(w), static_cast<uint32_t>(h))) {
    stbi_image_free(rgba);
    return ImageFail(reason, "bad PNG size");
  }
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const stbi_uc* p = rgba + 4 * i;
    image.pixels[i] = MakeArgb(p[3], p[0], p[1], p[2]);
  }
  stbi_image_free(rgba);
  image.fileType = f.type;
  image.mipLevels = 1;
  const bool alpha = channels == 2 || channels == 4;
  image.sourceFormat = alpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
  return true;
}


} // namespace

bool DecodePng(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  return DecodeWithStb(data, size, kPng, image, reason);
}
