/*
 * Works out memory sizes for pixel data and vertices, and vertex counts for draws, from the codes
 * alone, without a device. Pitch times rows is the byte size of a tightly packed image,
 * block-compressed or not. Unknown pixel formats get a pitch of 0 and unknown primitive types a
 * vertex count of 0, with no other error signal.
 */
#include "platform/gfx/GfxTypes.h"

uint32_t GfxFormatBytesPerPixel(GfxFormat format) {
  switch (format) {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_A2B10G10R10:
    case GFX_FMT_G16R16:
    case GFX_FMT_D32:
    case GFX_FMT_D24S8:
    case GFX_FMT_D24X8:
    case GFX_FMT_D24X4S4:
    case GFX_FMT_INDEX32:
      return 4;
    case GFX_FMT_R8G8B8:
      return 3;
    case GFX_FMT_R5G6B5:
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_A8R3G3B2:
    case GFX_FMT_X4R4G4B4:
    case GFX_FMT_A8P8:
    case GFX_FMT_A8L8:
    case GFX_FMT_D16_LOCKABLE:
    case GFX_FMT_D15S1:
    case GFX_FMT_D16:
    case GFX_FMT_INDEX16:
      return 2;
    case GFX_FMT_R3G3B2:
    case GFX_FMT_A8:
    case GFX_FMT_P8:
    case GFX_FMT_L8:
    case GFX_FMT_A4L4:
      return 1;
    // Compressed formats land here too; GfxFormatPitch sizes them by block and does not ask for
    // their pixel size.
    default:
      return 0;
  }
}

bool GfxFormatIsCompressed(GfxFormat format) {
  return format == GFX_FMT_DXT1 || format == GFX_FMT_DXT2 || format == GFX_FMT_DXT3 ||
         format == GFX_FMT_DXT4 || format == GFX_FMT_DXT5;
}

uint32_t GfxFormatPitch(GfxFormat format, uint32_t width) {
  if (GfxFormatIsCompressed(format)) {
    uint32_t blockBytes = format == GFX_FMT_DXT1 ? 8 : 16;
    // Rounds up to whole blocks: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks, 16 bytes.
    return (width + 3) / 4 * blockBytes;
  }
  return width * GfxFormatBytesPerPixel(format);
}

uint32_t GfxFormatRows(GfxFormat format, uint32_t height) {
  return GfxFormatIsCompressed(format) ? (height + 3) / 4 : height;
}

uint32_t GfxVertexCount(GfxPrimitiveType type, uint32_t count) {
  switch (type) {
    case GFX_PT_POINTLIST:
      return count;
    case GFX_PT_LINELIST:
      return count * 2;
    case GFX_PT_LINESTRIP:
      return count + 1;
    case GFX_PT_TRIANGLELIST:
      return count * 3;
    case GFX_PT_TRIANGLESTRIP:
    case GFX_PT_TRIANGLEFAN:
      // The first triangle takes three vertices and each further one adds one, so 2 triangles use
      // 4.
      return count + 2;
    default:
      return 0;
  }
}

// Adds up position, flagged fields and texture sets: 0x312 gives 12 + 12 + 3 * 8 = 48.
uint32_t GfxFvfStride(uint32_t fvf) {
  uint32_t size = 0;
  switch (fvf & GFX_FVF_POSITION_MASK) {
    case GFX_FVF_XYZ:
      size = 12;
      break;
    case GFX_FVF_XYZRHW:
      size = 16;
      break;
    case 0x006:
    case 0x008:
    case 0x00A:
    case 0x00C:
    case 0x00E:
      // XYZB1..XYZB5: position plus 1..5 blend weights.
      size = 12 + 4 * (((fvf & GFX_FVF_POSITION_MASK) - 0x004) / 2);
      break;
    default:
      return 0;
  }
  if (fvf & GFX_FVF_NORMAL) size += 12;
  if (fvf & GFX_FVF_PSIZE) size += 4;
  if (fvf & GFX_FVF_DIFFUSE) size += 4;
  if (fvf & GFX_FVF_SPECULAR) size += 4;
  uint32_t sets = (fvf & GFX_FVF_TEXCOUNT_MASK) >> GFX_FVF_TEXCOUNT_SHIFT;
  // The count field can hold up to 15, but bits 16 to 31 have room for the sizes of eight sets.
  if (sets > 8) return 0;
  for (uint32_t i = 0; i < sets; ++i) {
    // Two bits per set from bit 16: 0 = two floats, 1 = three, 2 = four, 3 = one.
    static const uint32_t kFloats[4] = {2, 3, 4, 1};
    size += 4 * kFloats[(fvf >> (16 + 2 * i)) & 3];
  }
  return size;
}

SGfxMatrix GfxIdentityMatrix() {
  SGfxMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}
