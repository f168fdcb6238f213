#pragma once
// The tank mesh format (".m8"): one node record per node, a tree in pre-order (a node's child record,
// with everything below and beside it, comes before the node's next sibling record). Little-endian.
//
// Node record: u16 flags; u8 name length n (including the zero); n name bytes; 64-byte matrix (4x4
// floats, translation in the fourth row); 24-byte box (min x, y, z, max x, y, z); 16-byte sphere (centre,
// radius); then the blocks of the flag bits in this order:
//   0x0001 geometry: u32 vertex format, u32 vertex count V, u32 index count I, V x stride bytes, I x u16
//   0x0002 subsets: u32 count S, S x 28-byte records, then one packed block of u32 per-triangle materials
//   0x0004 subset boxes: S x 24 bytes (S from the subsets block)
//   0x0008 materials: u32 count M, M x 92-byte records, then per material u8 name length (0 = none) and name
//   0x0010 value list: u32 count, count x u32
//   0x0100 timing: u32 A, u8 A%, u32 B, u8 B%, f32 C, u8 C%, u32 D (19 bytes)
//   0x0200 keyframes: rotation (4 floats), scale (3), position (3), matrix (16); each u32 count, then
//          per key u32 time and the floats
//   0x1000 child record follows; 0x2000 next-sibling record follows. Other bits are ignored.
//
// This is the device-independent half of CMeshNode: the device layer copies `vertices` and `indices`
// into its buffers (dynamic, system memory), resolves `textureNames` through the texture manager (the
// open tank package, else a file) with each material's colour key, and draws subset j with material j.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/KeyframeSet.h"
#include "mesh/NodeTiming.h"

// A subset record as stored (28 bytes).
struct TankSubset
{
  uint32_t material = 0;
  uint32_t firstIndex = 0;
  uint32_t triangleCount = 0;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t reserved[2] = {0, 0};
};

struct TankBox
{
  float min[3] = {0, 0, 0};
  float max[3] = {0, 0, 0};
};

// A 92-byte material record, kept as stored (after the colour-key rule) with accessors.
struct TankMaterial
{
  std::array<uint8_t, 92> bytes{};

  // Floats 0..16: diffuse, ambient, specular, emissive (r, g, b, a each), specular power.
  float Float(int index) const;
  const float* Diffuse(float out[4]) const;
  float Power() const { return Float(16); }
  uint8_t CullMode() const { return bytes[68]; }
  uint8_t Blending() const { return bytes[69]; }
  uint8_t SourceBlend() const { return bytes[70]; }
  uint8_t DestBlend() const { return bytes[71]; }
  uint32_t ColourKey() const; // ARGB, 0 = none
  // Drawn with alpha blending: the blending flag or a colour key.
  bool Blended() const { return Blending() != 0 || ColourKey() != 0; }
};

struct TankNode
{
  uint16_t flags = 0;
  std::string name;
  std::array<float, 16> matrix{};
  TankBox box;
  float sphere[4] = {0, 0, 0, 0};

  uint32_t vertexFormat = 0;
  uint32_t stride = 0;
  uint32_t vertexCount = 0;
  std::vector<uint8_t> vertices; // vertexCount x stride
  std::vector<uint16_t> indices;

  std::vector<TankSubset> subsets;
  std::vector<uint32_t> triangleMaterials; // from the packed block (kept, not used)
  std::vector<TankBox> subsetBoxes;        // from the file or ComputeSubsetBoxes
  std::vector<TankMaterial> materials;
  std::vector<std::string> textureNames;   // one per material, empty for none
  std::vector<uint32_t> values;            // the value list (kept, not used)

  bool hasTimingBlock = false;
  CNodeTiming fileTiming;                 // this record's own timing block, as read
  CNodeTiming* timing = nullptr;          // the tree's shared timing (the root's)
  bool ownsTiming = false;                // set on the root only
  CKeyframeSet keyframes;

  TankNode* child = nullptr;   // first child
  TankNode* sibling = nullptr; // next sibling

  // Position of vertex v (the first three floats of the vertex).
  bool Position(uint32_t v, float out[3]) const;
};

// A loaded file: the node tree and its shared timing. Nodes are owned here (not by their parents), so
// a long sibling chain is neither read nor freed recursively.
class CTankMesh
{
public:
  TankNode* Root() const { return nodes_.empty() ? nullptr : nodes_.front().get(); }
  const std::vector<std::unique_ptr<TankNode>>& Nodes() const { return nodes_; } // pre-order
  CNodeTiming& Timing() { return timing_; }
  const CNodeTiming& Timing() const { return timing_; }
  size_t BytesRead() const { return bytesRead_; }

private:
  friend bool ReadTankMesh(const uint8_t*, size_t, CTankMesh&, const char**);
  std::vector<std::unique_ptr<TankNode>> nodes_;
  CNodeTiming timing_;
  size_t bytesRead_ = 0;
};

// Reads a whole file: the root record and the records it announces. The root owns the timing (its own
// block or the defaults) and every node points at it; it is then randomised. Bytes after the tree are
// not read (BytesRead tells where the tree ended). False with a reason for anything cut short or whose
// counts exceed the data that follows, an unknown vertex format, indices or subset ranges outside the
// geometry, or a packed block that does not decode.
bool ReadTankMesh(const uint8_t* data, size_t size, CTankMesh& mesh, const char** reason = nullptr);

// Subset boxes for every node of the tree: a node with one subset takes the node's box; otherwise each
// subset gets the box of the vertices its triangles use (an empty subset a zero box).
void ComputeSubsetBoxes(CTankMesh& mesh);
void ComputeSubsetBoxes(TankNode& node);
