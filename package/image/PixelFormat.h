#pragma once
// Pixel format codes with the Direct3D 8 numeric values, so that the portable image code and the device
// layer speak of the same formats without the device headers.
#include <cstdint>

namespace PixelFormat {
constexpr uint32_t Unknown = 0;
constexpr uint32_t R8G8B8 = 20;
constexpr uint32_t A8R8G8B8 = 21;
constexpr uint32_t X8R8G8B8 = 22;
constexpr uint32_t R5G6B5 = 23;
constexpr uint32_t X1R5G5B5 = 24;
constexpr uint32_t A1R5G5B5 = 25;
constexpr uint32_t A4R4G4B4 = 26;
constexpr uint32_t A8 = 28;
constexpr uint32_t X4R4G4B4 = 30;
constexpr uint32_t P8 = 41;
constexpr uint32_t L8 = 50;
constexpr uint32_t A8L8 = 51;
constexpr uint32_t A4L4 = 52;

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t DXT1 = FourCC('D', 'X', 'T', '1');
constexpr uint32_t DXT2 = FourCC('D', 'X', 'T', '2');
constexpr uint32_t DXT3 = FourCC('D', 'X', 'T', '3');
constexpr uint32_t DXT4 = FourCC('D', 'X', 'T', '4');
constexpr uint32_t DXT5 = FourCC('D', 'X', 'T', '5');
} // namespace PixelFormat

inline bool IsDxtFormat(uint32_t format)
{
  return format == PixelFormat::DXT1 || format == PixelFormat::DXT2 || format == PixelFormat::DXT3 ||
         format == PixelFormat::DXT4 || format == PixelFormat::DXT5;
}

// Bytes of one pixel for the uncompressed formats the texture path writes (0 for DXT and unknown).
uint32_t PixelFormatBytes(uint32_t format);
// Bytes of one row of `width` pixels; for DXT formats one row of 4x4 blocks.
uint64_t PixelFormatPitch(uint32_t format, uint32_t width);
// Rows of data: the height, or the number of block rows for DXT formats.
uint32_t PixelFormatRows(uint32_t format, uint32_t height);
