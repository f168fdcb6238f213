#pragma once
// "TIDEWICK.BMP", the maker's logo at the end of the About page's credits: a round wave mark with
// the word beneath, on black (the credits panel's own background, so the logo shows no box).
#include "content/image/Image.h"

namespace content {

constexpr int kMakerLogoWidth = 150, kMakerLogoHeight = 100;
CImage MakerLogo();

} // namespace content
