#pragma once
// The tank packages "Tank0000.vmf" ... built from the scenes.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The package file of tank n (header name "TankNNNN"); false with a reason on failure.
bool BuildTankPackage(int n, std::vector<uint8_t>& bytes, std::string& error);
// dir/TankNNNN.vmf for tank n, written to a temporary name and renamed into place.
bool WriteTankPackage(int n, const std::string& dir, std::string& error);

} // namespace content
