#pragma once
#include "content/image/Image.h"

#include <string>

namespace content {

// Empty picture when the file is missing or not a PNG.
CImage ReadPngFile(const std::string& path);

} // namespace content
