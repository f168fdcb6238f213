/*
 * Translates format and device-type codes into colour depths and display names with plain
 * switches. Unlisted codes give 0 or an empty text, never a null pointer, so a result can be
 * printed directly.
 */
#include "app/device/DeviceFormats.h"

uint32_t FormatBits(GfxFormat format) {
  switch (format) {
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_A8R8G8B8:
      return 32;
    case GFX_FMT_R5G6B5:
    // Counted by storage size, unused or alpha bit included: 1 + 5 + 5 + 5 = 16.
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
      return 16;
    default:
      return 0;
  }
}

const char* DepthFormatName(GfxFormat format) {
  switch (format) {
    case GFX_FMT_D16:
      return "D16";
    case GFX_FMT_D15S1:
      return "D15S1";
    case GFX_FMT_D24S8:
      return "D24S8";
    case GFX_FMT_D24X8:
      return "D24X8";
    case GFX_FMT_D24X4S4:
      return "D24X4S4";
    case GFX_FMT_D32:
      return "D32";
    case GFX_FMT_R8G8B8:
      return "R8G8B8";
    default:
      return "";
  }
}

const char* DeviceTypeName(GfxDevType type) {
  switch (type) {
    case GFX_DEVTYPE_HAL:
      return "HAL";
    case GFX_DEVTYPE_REF:
      return "REF";
    default:
      return "";
  }
}
