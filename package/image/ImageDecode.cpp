/*
 * Chooses a decoder from the first bytes of the data and hands the whole buffer on to it. Data
 * with no known signature falls through to TGA, but is first compared with formats that are
 * recognised and not read, so that the caller gets a fitting reason instead of a TGA error.
 */
#include "package/image/ImageDecode.h"

#include <cstring>

namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* signature, size_t length)
{
  // The length test comes first so that memcmp never reads past a short buffer.
  return size >= length && std::memcmp(data, signature, length) == 0;
}

} // namespace

ImageFileType SniffImageType(const uint8_t* data, size_t size)
{
  if (StartsWith(data, size, "BM", 2))
    return ImageFileType::Bmp;
  if (StartsWith(data, size, "DDS ", 4))
    return ImageFileType::Dds;
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8))
    return ImageFileType::Png;
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3))
    return ImageFileType::Jpeg;
  // TGA stands for "no signature matched", not for a positive match; empty data ends here too.
  return ImageFileType::Tga;
}

const char* UnreadImageFormat(const uint8_t* data, size_t size)
{
  // Each of these first bytes makes a TGA colour-map type above 1, which no TGA file has.
  struct Known
  {
    const char* signature;
    size_t length;
    const char* reason;
  };
  // Lengths are given explicitly because some signatures contain zero bytes, where a string length
  // would stop early.
  static const Known kKnown[] = {
      {"GIF8", 4, "GIF images are not read"},
      {"II*\0", 4, "TIFF images are not read"},
      {"MM\0*", 4, "TIFF images are not read"},
      {"8BPS", 4, "PSD images are not read"},
      {"#?RADIANCE", 10, "HDR images are not read"},
      {"#?RGBE", 6, "HDR images are not read"},
      {"\0\0\0\x0CjP  ", 8, "JPEG 2000 images are not read"},
  };
  for (const Known& k : kKnown)
    if (StartsWith(data, size, k.signature, k.length))
      return k.reason;
  // RIFF is a container shared with other formats such as WAV, so the type at byte 8 decides;
  // hence the 12-byte minimum.
  if (size >= 12 && StartsWith(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
    return "WebP images are not read";
  // Netpbm: "P1" to "P7" and a white-space character.
  if (size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '7' &&
      (data[2] == ' ' || data[2] == '\n' || data[2] == '\r' || data[2] == '\t'))
    return "PNM images are not read";
  return nullptr;
}

bool DecodeImage(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  switch (SniffImageType(data, size)) {
  case ImageFileType::Bmp:
    return DecodeBmp(data, size, image, reason);
  case ImageFileType::Dds:
    return DecodeDds(data, size, image, reason);
  case ImageFileType::Png:
    return DecodePng(data, size, image, reason);
  case ImageFileType::Jpeg:
    return DecodeJpeg(data, size, image, reason);
  default:
    if (const char* unread = UnreadImageFormat(data, size))
      return ImageFail(reason, unread);
    return DecodeTga(data, size, image, reason);
  }
}
