#pragma once
// A small reader for the .x text meshes the content tools write (and for similar text files): the
// first Mesh with its normals, texture coordinates and material list. Polygons with more than three
// corners are split into fans. Used by the previews and the content tests; the program itself loads
// meshes through its own mesh layer.
#include <string>
#include <string_view>

#include "content/fish/XFileWriter.h"

// Parses `text`; on failure returns false with a reason in `error` and leaves `mesh` unspecified.
// Missing normals or texture coordinates come back as zero vectors; a missing material list as one
// white material used by every face.
bool ReadXFile(std::string_view text, XMeshData& mesh, std::string& error);
