#pragma once
// "System.vmf": every member the program reads from the system package, and "Food.vmf" inside it.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct SystemMember {
    std::string name;
    std::vector<uint8_t> bytes;
    bool packed;
};

// The food pellet package (member "x" with the pellet mesh, and its texture "food.bmp").
bool BuildFoodPackage(std::vector<uint8_t>& bytes, std::string& error);
bool BuildSystemMembers(std::vector<SystemMember>& members, std::string& error);
// The whole "System.vmf" file.
bool BuildSystemPackage(std::vector<uint8_t>& bytes, std::string& error);
// Writes dir/System.vmf (temporary name, then renamed into place).
bool WriteSystemPackage(const std::string& dir, std::string& error);

} // namespace content
