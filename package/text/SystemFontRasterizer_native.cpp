// Builds without a font system draw text as boxes of fixed size.
#include "package/text/FixedFontRasterizer.h"

IFontRasterizer& SystemFontRasterizer() {
  static CFixedFontRasterizer rasterizer;
  return rasterizer;
}
