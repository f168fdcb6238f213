#pragma once
// Writer of the program's tank mesh files (".m8"): one node record, optionally followed inside it by
// a child's and a next sibling's record (pre-order). Every optional block is written when the node
// carries data for it, and its flag bit is set accordingly:
//   0x0001 geometry   0x0002 subsets (+ packed per-triangle material block)   0x0004 subset boxes
//   0x0008 materials  0x0010 value list  0x0100 timing  0x0200 keyframes  0x1000 child  0x2000 sibling
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content {

// Direct3D flexible vertex formats used by the tank meshes.
constexpr uint32_t kFvfPosition = 0x002;            // 12 bytes
constexpr uint32_t kFvfPositionTex = 0x102;         // 20 bytes: position, u, v
constexpr uint32_t kFvfPositionNormalTex = 0x112;   // 32 bytes: position, normal, u, v

uint32_t FvfStride(uint32_t fvf); // 0 for a format this writer does not know

struct M8Material {
    std::array<float, 4> diffuse{1, 1, 1, 1}; // red, green, blue, alpha
    std::array<float, 4> ambient{1, 1, 1, 1};
    std::array<float, 4> specular{0, 0, 0, 1};
    std::array<float, 4> emissive{0, 0, 0, 1};
    float power = 0.0f;
    uint8_t cull = 3;           // counter-clockwise culling; 0 = not drawn by the node's own draw
    uint8_t blend = 0;          // non-zero: alpha blending
    uint8_t sourceBlend = 0;    // Direct3D blend codes
    uint8_t destBlend = 0;
    uint32_t colorKey = 0;      // ARGB, 0 = none (0xFFFF0000: pure red is transparent)
    std::string texture;        // empty: untextured
};

struct M8Subset {
    uint32_t material = 0, firstIndex = 0, triangleCount = 0, firstVertex = 0, vertexCount = 0;
};

struct M8Box {
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

struct M8Timing {
    uint32_t a = 0;
    uint8_t aVariation = 0;
    uint32_t b = 0;
    uint8_t bVariation = 0;
    float c = 20.0f;
    uint8_t cVariation = 0;
    uint32_t d = 0;
};

struct M8Key {
    uint32_t time = 0;
    std::vector<float> values; // 4 (rotation), 3 (scale, position) or 16 (matrix)
};

struct M8Keyframes {
    std::vector<M8Key> rotation, scale, position, matrix;
};

struct M8Node {
    std::string name;
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    M8Box box;               // filled by ComputeBounds
    float sphere[4] = {0, 0, 0, 0};

    uint32_t fvf = kFvfPositionNormalTex;
    std::vector<float> vertices; // FvfStride(fvf) / 4 floats per vertex
    std::vector<uint16_t> indices;

    std::vector<M8Subset> subsets;
    bool writeSubsetBoxes = false; // boxes computed from the subsets' triangles
    std::vector<M8Material> materials;
    std::vector<uint32_t> values;
    bool hasTiming = false;
    M8Timing timing;
    bool hasKeyframes = false;
    M8Keyframes keyframes;

    std::unique_ptr<M8Node> child;
    std::unique_ptr<M8Node> sibling;

    size_t VertexCount() const;
    // Box over the positions and a sphere around the box centre that holds every position.
    void ComputeBounds();
    uint16_t Flags() const;
};

// Encodes the node (and its child and sibling chains). Empty with a reason in `error` when the node
// is inconsistent: unknown format, vertex data not a whole number of vertices, an index out of range,
// subsets that do not cover the index list, or a name or texture name longer than 254 characters.
std::vector<uint8_t> EncodeM8(const M8Node& node, std::string& error);

} // namespace content
