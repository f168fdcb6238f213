#pragma once
// The tool bar, the cursor sheets and the logo banner of the system package.
#include "content/image/Image.h"

namespace content {

// "LumaTool.tga": 256 x 128; the top half is the bar, the bottom half the same bar highlighted.
// Buttons sit on the bar's x ranges (hand 34-78, feed 78-126, settings 126-178, exit 178-228).
CImage ToolBarImage();
// Cursor sheets: five columns (arrow, human hand, cat paw, dog paw, feed) by two rows (normal,
// pressed) of cell x cell pixels on pure red.
CImage CursorSheet(int cell);
// "LumaLogo.bmp": 616 x 78 banner reading "Lumareef" over sunlit water and a reef silhouette.
CImage LogoBanner();

constexpr int kToolBarWidth = 256, kToolBarHeight = 128;
constexpr int kLogoWidth = 616, kLogoHeight = 78;

} // namespace content
