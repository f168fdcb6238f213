#pragma once
// A picture of a shipped tank as the program's camera frames it (4:3), drawn with the preview
// renderer: for the contact sheet and for judging the scenes without Windows.
#include "content/image/Image.h"

#include <string>

namespace content {

// Empty picture (with a reason) when the tank cannot be composed.
// displayName (when given) receives the tank's "Info.txt" name.
CImage RenderTankPicture(int tank, int width, std::string& error, std::string* displayName = nullptr);

} // namespace content
