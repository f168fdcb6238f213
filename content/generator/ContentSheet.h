#pragma once
// The contact sheet of the generated content: the species sheet of the preview renderer with a
// row of tank pictures below it.
#include <string>

namespace content {

bool WriteContentSheet(const std::string& packageDir, const std::string& pngPath, std::string& error);

} // namespace content
