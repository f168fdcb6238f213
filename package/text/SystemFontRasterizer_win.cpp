// The product draws text with GDI; should the drawing surface not be available, text is drawn as boxes.
#include "package/text/FixedFontRasterizer.h"
#include "package/text/GdiFontRasterizer.h"

IFontRasterizer& SystemFontRasterizer() {
  static std::unique_ptr<IFontRasterizer> gdi = CreateGdiFontRasterizer();
  static CFixedFontRasterizer fallback;
  if (gdi) return *gdi;
  return fallback;
}
