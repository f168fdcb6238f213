#pragma once
// Writes the tank packages "Tank0000.vmf" ... from the scenes.
#include <string>

namespace content {

// dir/TankNNNN.vmf for tank n; false with a reason on failure.
bool WriteTankPackage(int n, const std::string& dir, std::string& error);

} // namespace content
