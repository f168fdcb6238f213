#pragma once
// The built fish: vertices with the painting parameters the texture generator needs, faces tagged
// with their part, and the conversion into the .x mesh with its marker subsets.
#include <cstdint>
#include <string>
#include <vector>

#include "content/fish/FishShape.h"
#include "content/fish/XFileWriter.h"

struct FishVertex {
  XVector3 position;
  XVector3 normal;
  XVector2 uv;
  FishPart part = FishPart::Body;
  // Painting parameters. Body: p1 = s along the body, p2 = height in the section (-1 belly .. 1
  // back). Median and paired fins: p1 = position along the root (0 rear .. 1 front; tail: -1 bottom
  // .. 1 top), p2 = distance from the root to the edge (0 .. 1). Eyes: p1, p2 = offsets from the
  // eye centre in eye radii.
  float p1 = 0, p2 = 0;
};

enum FishFaceFlag : uint8_t { kFaceGill = 1, kFaceMouth = 2 };

struct FishFace {
  uint32_t v[3];
  FishPart part;
  uint8_t flags;
};

struct CFishGeometry {
  std::vector<FishVertex> vertices;
  std::vector<FishFace> faces;
  // Open-mouth positions of the vertices of the mouth faces (index = vertex index), for "-mo1".
  std::vector<std::pair<uint32_t, XVector3>> openMouth;
  // Side-view box of the fish in model units, which the body texture maps onto.
  float minZ = 0, maxZ = 0, minY = 0, maxY = 0;
  // Model position = (body position + (0, 0, shift)) * scale, body positions in body lengths.
  float scale = 1, shift = 0;
};

// Texture-space layout shared by the builder and the painter: the side view fills rows above
// kSideViewV; the strip below holds the eye (u 0..1/8), the pectoral fins (1/8..3/8) and the pelvic
// fins (3/8..5/8).
constexpr float kSideViewV = 0.875f;

CFishGeometry BuildFishGeometry(const FishShape& shape);

// The fragments that name the marker textures, in the order the deformers are set up.
extern const char* const kMarkerFragments[10];  // "-ta" .. "-mo2"

// Mesh for the "x" member: material 0 is the body ("NNNN-b.tga"), then one marker material per
// fragment ("NNNN-ta.bmp" ...), each marker a copy of the faces of its part.
XMeshData BuildFishMesh(const CFishGeometry& geometry, int fishNumber);
