/*
 * Reads a tank mesh file into a tree of nodes linked by child and sibling pointers, and can work
 * out a box for each subset. ReadTankMesh walks the tree with an explicit stack and calls
 * Reader::Node once per record, whose flags tell which sections follow. Counts are checked against
 * the remaining data before memory is sized by them. After a complete read, all nodes are pointed
 * at the single timing block in the mesh. The first error drops every node and hands back its
 * reason.
 */
#include "mesh/TankMesh.h"

#include <cstring>

#include "mesh/ByteReader.h"
#include "mesh/VertexFormat.h"

namespace {

// Each bit announces an optional section, and Node reads the sections in ascending bit order. The
// child and sibling bits add nothing to the record itself; ReadTankMesh uses them to expect
// further records.
constexpr uint16_t kGeometry = 0x0001;
constexpr uint16_t kSubsets = 0x0002;
constexpr uint16_t kSubsetBoxes = 0x0004;
constexpr uint16_t kMaterials = 0x0008;
constexpr uint16_t kValues = 0x0010;
constexpr uint16_t kTiming = 0x0100;
constexpr uint16_t kKeyframes = 0x0200;
constexpr uint16_t kChild = 0x1000;
constexpr uint16_t kSibling = 0x2000;

constexpr uint32_t kMaterialBytes = 92;
constexpr uint32_t kSubsetBytes = 28;
constexpr uint32_t kBoxBytes = 24;
constexpr uint32_t kMaxVertices = 65536; // 16-bit indices address at most this many

struct Reader
{
  CByteReader in;
  const char* reason = "bad tank mesh";

  // Always returns false, so a caller can record the reason and leave in one statement. Only the
  // pointer is kept, so the text must outlive the reader, as a string literal does.
  bool Fail(const char* text)
  {
    reason = text;
    return false;
  }
  bool Floats(float* out, size_t n)
  {
    for (size_t i = 0; i < n; ++i)
      if (!in.F32(out[i]))
        return false;
    return true;
  }
  bool Box(TankBox& b) { return Floats(b.min, 3) && Floats(b.max, 3); }
  // A count followed by `count` items of at least `itemBytes` each.
  bool Count(uint32_t& n, uint64_t itemBytes)
  {
    if (!in.U32(n))
      return Fail("truncated tank mesh");
    // Refusing here keeps a damaged count from driving a huge resize in the caller.
    if (!in.Fits(n, itemBytes))
      return Fail("count exceeds data");
    return true;
  }
  template <int N>
  bool KeyList(std::vector<Keyframe<N>>& list)
  {
    uint32_t count;
    if (!Count(count, 4 + 4 * N))
      return false;
    list.resize(count);
    // Each key read goes in front: the last key of the file ends up first.
    for (uint32_t i = 0; i < count; ++i) {
      // With three keys, the first one read lands in slot 2 and the last in slot 0. Filling from
      // the back gives the same order as inserting in front, without shifting the list each time.
      Keyframe<N>& k = list[count - 1 - i];
      if (!in.U32(k.time) || !Floats(k.value.data(), N))
        return Fail("truncated keyframes");
    }
    return true;
  }

  bool Node(TankNode& node);
};

bool Reader::Node(TankNode& node)
{
  uint8_t nameLength;
  if (!in.U16(node.flags) || !in.U8(nameLength))
    return Fail("truncated node record");
  // The length is a single byte, at most 255, so any name fits. The buffer is used again for the
  // texture names.
  char name[256];
  if (!in.Bytes(name, nameLength))
    return Fail("truncated node record");
  // The stored length may include padding, so the name ends at the first zero byte if there is
  // one.
  node.name.assign(name, strnlen(name, nameLength));
  if (!Floats(node.matrix.data(), 16) || !Box(node.box) || !Floats(node.sphere, 4))
    return Fail("truncated node record");

  if (node.flags & kGeometry) {
    uint32_t indexCount;
    if (!in.U32(node.vertexFormat) || !in.U32(node.vertexCount) || !in.U32(indexCount))
      return Fail("truncated geometry");
    node.stride = FvfStride(node.vertexFormat);
    // A zero stride has to be refused before Fits, which accepts any count of zero-sized items.
    if (node.stride == 0)
      return Fail("bad vertex format");
    if (node.vertexCount > kMaxVertices)
      return Fail("too many vertices");
    if (!in.Fits(node.vertexCount, node.stride))
      return Fail("count exceeds data");
    node.vertices.resize(static_cast<size_t>(node.vertexCount) * node.stride);
    in.Bytes(node.vertices.data(), node.vertices.size());
    if (!in.Fits(indexCount, 2))
      return Fail("count exceeds data");
    node.indices.resize(indexCount);
    for (uint16_t& i : node.indices) {
      in.U16(i);
      // Later code such as Position can then look up the vertex of any stored index. With no
      // vertices, even index 0 is refused.
      if (i >= node.vertexCount)
        return Fail("index out of range");
    }
  }
  if (node.flags & kSubsets) {
    uint32_t count;
    if (!Count(count, kSubsetBytes))
      return false;
    node.subsets.resize(count);
    for (TankSubset& s : node.subsets) {
      // These seven reads need no check: Count has made sure that 28 bytes per subset are present.
      in.U32(s.material);
      in.U32(s.firstIndex);
      in.U32(s.triangleCount);
      in.U32(s.firstVertex);
      in.U32(s.vertexCount);
      in.U32(s.reserved[0]);
      in.U32(s.reserved[1]);
      // The sums are made in 64 bits, since in 32 bits a first index near the maximum plus its
      // triangles could wrap to a small number and pass.
      if (static_cast<uint64_t>(s.firstIndex) + 3ull * s.triangleCount > node.indices.size() ||
          static_cast<uint64_t>(s.firstVertex) + s.vertexCount > node.vertexCount)
        return Fail("subset outside the geometry");
    }
    std::vector<uint8_t> block;
    bool present;
    // An absent block comes back empty, which passes the size test and leaves the triangle
    // materials empty.
    if (!in.PackedBlock(block, present))
      return Fail("bad triangle material block");
    if (block.size() % 4 != 0)
      return Fail("bad triangle material block");
    node.triangleMaterials.resize(block.size() / 4);
    if (!block.empty())
      std::memcpy(node.triangleMaterials.data(), block.data(), block.size()); // little-endian hosts only
  }
  if (node.flags & kSubsetBoxes) {
    // This section stores no count of its own; it has one box per subset, so the subsets must have
    // been read before.
    if (!in.Fits(node.subsets.size(), kBoxBytes))
      return Fail("truncated subset boxes");
    node.subsetBoxes.resize(node.subsets.size());
    for (TankBox& b : node.subsetBoxes)
      Box(b);
  }
  if (node.flags & kMaterials) {
    uint32_t count;
    // The extra byte is the length byte that each material's texture name has at the least. The
    // names follow after all the materials, not between them.
    if (!Count(count, kMaterialBytes + 1))
      return false;
    node.materials.resize(count);
    for (TankMaterial& m : node.materials) {
      in.Bytes(m.bytes.data(), kMaterialBytes);
      if (m.ColourKey() != 0) { // keyed textures are drawn blended: source alpha, inverse source alpha
        m.bytes[69] = 1;
        m.bytes[70] = 5;
        m.bytes[71] = 6;
      }
    }
    node.textureNames.resize(count);
    for (std::string& texture : node.textureNames) {
      uint8_t length;
      if (!in.U8(length) || !in.Bytes(name, length))
        return Fail("truncated texture names");
      texture.assign(name, strnlen(name, length));
    }
  }
  if (node.flags & kValues) {
    uint32_t count;
    if (!Count(count, 4))
      return false;
    node.values.resize(count);
    for (uint32_t& v : node.values)
      in.U32(v);
  }
  if (node.flags & kTiming) {
    CNodeTiming& t = node.fileTiming;
    // The fields are read one by one because the file packs them without padding, unlike the class
    // in memory.
    if (!in.U32(t.a) || !in.U8(t.aVariation) || !in.U32(t.b) || !in.U8(t.bVariation) || !in.F32(t.c) ||
        !in.U8(t.cVariation) || !in.U32(t.d))
      return Fail("truncated timing block");
    node.hasTimingBlock = true;
  }
  if (node.flags & kKeyframes) {
    CKeyframeSet& k = node.keyframes;
    // The lists follow each other without a tag, so their order is fixed. Each has its own count,
    // which may be zero.
    if (!KeyList(k.rotation) || !KeyList(k.scale) || !KeyList(k.position) || !KeyList(k.matrix))
      return false;
  }
  return true;
}

} // namespace

// The index counts floats, not bytes, and must stay below 23 to remain inside the 92 bytes read
// from the file. Copying avoids any alignment demand on the byte array.
float TankMaterial::Float(int index) const
{
  float v;
  std::memcpy(&v, bytes.data() + 4 * index, 4);
  return v;
}

const float* TankMaterial::Diffuse(float out[4]) const
{
  for (int i = 0; i < 4; ++i)
    out[i] = Float(i);
  return out;
}

uint32_t TankMaterial::ColourKey() const
{
  return static_cast<uint32_t>(bytes[72]) | static_cast<uint32_t>(bytes[73]) << 8 |
         static_cast<uint32_t>(bytes[74]) << 16 | static_cast<uint32_t>(bytes[75]) << 24;
}

bool TankNode::Position(uint32_t v, float out[3]) const
{
  // The position is taken from the first 12 bytes of a vertex, so a shorter vertex has none to
  // give.
  if (v >= vertexCount || stride < 12)
    return false;
  std::memcpy(out, vertices.data() + static_cast<size_t>(v) * stride, 12);
  return true;
}

bool ReadTankMesh(const uint8_t* data, size_t size, CTankMesh& mesh, const char** reason)
{
  mesh.nodes_.clear();
  mesh.timing_ = CNodeTiming{};
  mesh.bytesRead_ = 0;
  Reader r{CByteReader(data, size)};

  // Pre-order without recursion: after a node, its sibling is pushed first and its child last, so the
  // child's whole subtree is read before the sibling.
  struct Pending
  {
    TankNode* owner;
    bool asChild;
  };
  // The entry without an owner stands for the root, so the loop runs at least once and a
  // successful read has a front node.
  std::vector<Pending> pending{{nullptr, false}};
  bool ok = true;
  while (ok && !pending.empty()) {
    Pending p = pending.back();
    pending.pop_back();
    // Each node is allocated on its own, so the pointers held in pending and in other nodes stay
    // valid while the vector grows.
    mesh.nodes_.push_back(std::make_unique<TankNode>());
    TankNode* node = mesh.nodes_.back().get();
    if (p.owner)
      (p.asChild ? p.owner->child : p.owner->sibling) = node;
    ok = r.Node(*node);
    // If a root has child A and sibling B, B is pushed first and A popped first; whatever A pushes
    // lies above B and is read before it.
    if (ok && (node->flags & kSibling))
      pending.push_back({node, false});
    if (ok && (node->flags & kChild))
      pending.push_back({node, true});
  }
  if (!ok) {
    mesh.nodes_.clear();
    if (reason)
      *reason = r.reason;
    return false;
  }
  TankNode* root = mesh.nodes_.front().get();
  root->ownsTiming = true;
  // Only the root's block is taken over. Without one, the defaults set at the start are kept and
  // randomised below.
  if (root->hasTimingBlock)
    mesh.timing_ = root->fileTiming;
  // The nodes point into the mesh object itself, so they all see the values that Randomise sets
  // next.
  for (auto& node : mesh.nodes_)
    node->timing = &mesh.timing_;
  mesh.timing_.Randomise();
  // Data after the last node is no error; the position tells the caller where the tree ended.
  mesh.bytesRead_ = r.in.Position();
  return true;
}

void ComputeSubsetBoxes(TankNode& node)
{
  node.subsetBoxes.assign(node.subsets.size(), TankBox{});
  // A single subset takes the box stored with the node, without looking at its vertices.
  if (node.subsets.size() == 1) {
    node.subsetBoxes[0] = node.box;
    return;
  }
  for (size_t s = 0; s < node.subsets.size(); ++s) {
    const TankSubset& sub = node.subsets[s];
    TankBox& box = node.subsetBoxes[s];
    // The first vertex sets both corners, so the initial box values never take part. A subset
    // without triangles keeps its initial box.
    bool first = true;
    // The reader checked that the index range and every index lie inside the geometry.
    for (uint64_t i = sub.firstIndex; i < sub.firstIndex + 3ull * sub.triangleCount && i < node.indices.size(); ++i) {
      float p[3];
      if (!node.Position(node.indices[i], p))
        continue;
      for (int k = 0; k < 3; ++k) {
        if (first || p[k] < box.min[k])
          box.min[k] = p[k];
        if (first || p[k] > box.max[k])
          box.max[k] = p[k];
      }
      first = false;
    }
  }
}

void ComputeSubsetBoxes(CTankMesh& mesh)
{
  for (const auto& node : mesh.Nodes())
    ComputeSubsetBoxes(*node);
}
