/*
 * Describes the scene's font and sets up its two text sprites. The caller opens a font from
 * AquariumTextFont and hands it to the builders, which set colours and offsets before calling
 * Build.
 */
#include "package/text/AquariumTexts.h"

SFontDesc AquariumTextFont(int32_t pixelsPerInchY) {
  SFontDesc d;
  d.face = "Arial";
  // At 96 pixels per inch this is -(960 / 72) = -13.
  d.height = FontHeightForPoints(10, pixelsPerInchY);
  d.weight = 700;
  d.antialiased = true;
  d.charSet = 1;            // DEFAULT_CHARSET
  d.pitchAndFamily = 0x12;  // VARIABLE_PITCH | FF_ROMAN
  return d;
}

GfxResult BuildStatusText(CTextSprite& sprite, IGfxDevice* device, IRasterFont* font, int32_t pixelsPerInchY) {
  sprite.SetColor(0xFFFFFF00u);
  sprite.SetShadow(true, 0xFF000000u);
  sprite.SetShadowOffset(1, 1);
  // The corner's distance grows with the font on a finer screen.
  sprite.SetPenPosition(float(ScaleForDpi(4, pixelsPerInchY)), float(ScaleForDpi(2, pixelsPerInchY)));
  // The - 1 leaves out the literal's closing zero, which is no glyph.
  GfxResult r = sprite.Build(device, kStatusGlyphSet, sizeof kStatusGlyphSet - 1, font, font);
  if (GfxFailed(r)) return r;
  r = sprite.Prepare("Lumareef", 8);
  // Reserve runs even when Prepare failed, but Prepare's error is the one returned.
  GfxResult reserve = sprite.Reserve(kStatusReserve);
  return GfxFailed(r) ? r : reserve;
}

GfxResult BuildHelpText(CTextSprite& sprite, IGfxDevice* device, IRasterFont* font, const char* help, size_t length) {
  sprite.SetColor(0xC0FFFFFFu);
  sprite.SetBackground(true, 0x00000000u);
  sprite.SetBackgroundMargin(1, 1);
  sprite.SetShadow(true, 0xFF000000u);
  sprite.SetShadowOffset(1, 1);
  // Before Build: the tab character gets no glyph.
  sprite.SetTab(kHelpTab, kHelpTabColumn);
  return sprite.Build(device, help, length, font, font);
}
