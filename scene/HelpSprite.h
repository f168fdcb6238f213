#pragma once
// Laying out and placing the help text object after every device restore (and after a switch between
// window and full screen while it is shown): below the status line's last text, in columns no taller
// than the screen below that, on a quarter-opaque blue background, centred on the screen. The pen's
// left edge, the margins and the tab column are pixels at 96 DPI, scaled for `dpi` (the font already
// follows the screen's resolution).
#include <string>

#include "platform/DpiScale.h"

#include "package/text/TextSprite.h"

GfxResult PlaceHelpSprite(CTextSprite& help, const CTextSprite& status, const std::string& text, int screenWidth,
                          int screenHeight, int dpi = kDefaultDpi);
