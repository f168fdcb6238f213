#pragma once
// .x meshes read back into the content tools' mesh form, through the program's own reader
// (mesh/XFileReader.h), so the previews and the content tests see a mesh as the program does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/fish/XFileWriter.h"

// False with the reader's reason in `error` on a malformed file. Missing normals or texture
// coordinates come back as zero vectors; a mesh without a material list has one white material.
bool ReadXMesh(const uint8_t* data, size_t size, XMeshData& mesh, std::string& error);
bool ReadXMesh(std::string_view text, XMeshData& mesh, std::string& error);
