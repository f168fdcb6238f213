#pragma once
// The aquarium's two text objects as the scene sets them up after the device is created: the status
// line (messages and frame rate) and the help page. Both use one font, made by the caller from
// AquariumTextFont and deleted after building.
#include <cstddef>

#include "package/text/FontRasterizer.h"
#include "package/text/TextSprite.h"
#include "platform/DpiScale.h"

// The only characters a status-line text can show (besides the space).
constexpr char kStatusGlyphSet[] = "0123456789.:%()abceilmnoprstuvwxBDFGHLMNPRSWX";
constexpr size_t kStatusReserve = 40;
constexpr char kHelpTab = '=';
constexpr float kHelpTabColumn = 120;

// "Arial", bold, 10 points for the screen's vertical resolution, anti-aliased, default character set,
// variable pitch, roman family.
SFontDesc AquariumTextFont(int32_t pixelsPerInchY);

// Status line: the glyph set above, text 0xFFFFFF00, black shadow at (1, 1), pen (4, 2) (pixels at 96
// DPI, scaled for the screen's resolution); prepared with "Lumareef", then room for 40 characters so
// that changing messages never makes new buffers.
GfxResult BuildStatusText(CTextSprite& sprite, IGfxDevice* device, IRasterFont* font,
                          int32_t pixelsPerInchY = kDefaultDpi);
// Help page: glyphs for the help text itself, text 0xC0FFFFFF, background 0x00000000 with margins
// (1, 1), black shadow at (1, 1), tab "=" at 120 pixels (placing it is the scene's work).
GfxResult BuildHelpText(CTextSprite& sprite, IGfxDevice* device, IRasterFont* font, const char* help, size_t length);
