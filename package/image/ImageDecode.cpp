#include "package/image/ImageDecode.h"

ImageFileType SniffImageType(const uint8_t* data, size_t size)
{
  if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    return ImageFileType::Bmp;
  if (size >= 4 && data[0] == 'D' && data[1] == 'D' && data[2] == 'S' && data[3] == ' ')
    return ImageFileType::Dds;
  return ImageFileType::Tga;
}

bool DecodeImage(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  switch (SniffImageType(data, size)) {
  case ImageFileType::Bmp:
    return DecodeBmp(data, size, image, reason);
  case ImageFileType::Dds:
    return DecodeDds(data, size, image, reason);
  default:
    return DecodeTga(data, size, image, reason);
  }
}
