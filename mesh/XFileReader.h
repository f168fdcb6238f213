#pragma once
// Reader of DirectX .x files in all four forms: text ("xof 0303txt 0032"), binary tokens ("bin "),
// compressed text ("tzip") and compressed binary ("bzip"); 0302 and 64-bit float files are read the same
// way; every form gives the mesh its text form gives. It reads the data objects fish and food meshes
// use: Mesh with MeshNormals, MeshTextureCoords and MeshMaterialList, Material with TextureFilename, Frame with FrameTransformMatrix. Templates and every
// other data object are skipped by their braces.
//
// What comes out, as the device's .x loader gives it:
// - every Mesh of the file merged into one, each transformed by the matrices of the frames around it
//   (row vectors: position' = position x local x parent x ...; normals by the inverse transpose, then
//   normalised), materials appended mesh after mesh;
// - faces with more than three corners split into fans (0, i, i + 1), each triangle keeping its face's
//   material; a mesh without a material list gets one white material;
// - where MeshNormals gives a position different normals on different faces, the position is repeated
//   (copies appended after the file's vertices), so each vertex has one normal; texture coordinates
//   belong to the position and go with it;
// - a material list with fewer face indices than faces repeats its last index for the rest.
// At most 65535 vertices result (16-bit index buffers).
#include <cstddef>
#include <cstdint>

#include "mesh/MeshData.h"

constexpr uint32_t kMaxMeshVertices = 65535;
constexpr size_t kXHeaderSize = 16;

// False with a short reason on anything malformed: a wrong header, counts larger than the data that
// follows, indices out of range, missing braces or separators where numbers belong.
bool ReadXFile(const uint8_t* data, size_t size, MeshData& mesh, const char** reason = nullptr);
