/*
 * Renders the body of a fish mesh, framed to fit the picture. FishRenderMesh drops the faces whose
 * material is not a body one, and RenderFishView then measures the remaining faces, so hidden
 * parts cannot affect the framing. From that box it derives the camera distance, and a
 * CSoftwareRenderer local to the call draws and resolves the picture.
 */
#include "content/preview/FishView.h"

#include <algorithm>
#include <cmath>

// Vertices are copied whole so that face indices stay valid without renumbering. Normals and uvs
// must be as long as positions, and faceMaterials must have an entry for every face.
RenderMesh FishRenderMesh(const XMeshData& mesh) {
  RenderMesh out;
  out.wrapTexture = false;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    RenderVertex v;
    v.position = {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z};
    v.normal = {mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z};
    v.u = mesh.uvs[i].u;
    v.v = mesh.uvs[i].v;
    out.vertices.push_back(v);
  }
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    const uint32_t m = mesh.faceMaterials[f];
    if (m >= mesh.materials.size() || mesh.materials[m].textureFile.find("-b") == std::string::npos) continue;
    for (uint32_t i : mesh.faces[f]) out.indices.push_back(i);
  }
  return out;
}

content::CImage RenderFishView(const XMeshData& mesh, const content::CImage& texture, FishViewAngle angle, int width,
                               int height, const FishViewOptions& options) {
  RenderMesh rm = FishRenderMesh(mesh);
  if (!texture.Empty()) rm.texture = &texture;
  // The box starts inverted so the first vertex sets both ends. Walking the indices leaves out
  // vertices that no visible face uses.
  RenderVec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (uint32_t i : rm.indices) {
    const RenderVec3 p = rm.vertices[i].position;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  CSoftwareRenderer renderer(width, height, options.supersample);
  renderer.Clear(options.backgroundTop, options.backgroundBottom);
  // Without visible faces the box is still inverted and cannot be framed, so the plain background
  // is returned.
  if (rm.indices.empty()) return renderer.Resolve();

  const RenderVec3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  const float fov = 0.5f;
  const float aspect = static_cast<float>(width) / height;
  const float tanHalf = std::tan(fov * 0.5f);
  RenderVec3 dir;  // from the fish towards the camera
  float across = 0, up = hi.y - lo.y, depth = 0;
  switch (angle) {
    case FishViewAngle::Side: dir = {1, 0, 0}, across = hi.z - lo.z, depth = hi.x - lo.x; break;
    case FishViewAngle::Front: dir = {0, 0, 1}, across = hi.x - lo.x, depth = hi.z - lo.z; break;
    case FishViewAngle::ThreeQuarter:
      dir = {0.8f, 0.25f, 0.55f};
      // An estimate of the slanted width: 0.85 of the diagonal of the box seen from above.
      across = std::hypot(hi.z - lo.z, hi.x - lo.x) * 0.85f, depth = across;
      break;
  }
  const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  dir = {dir.x / len, dir.y / len, dir.z / len};
  // Takes the larger distance of the two that fit width and height, then adds half the depth so
  // that the near side of the box fits too. With aspect 2, across 4, up 1, depth 1 and margin
  // 1.12: max(3.92, 1.96) * 1.12 + 0.5 is about 4.89.
  const float distance =
      std::max(across * 0.5f / (tanHalf * aspect), up * 0.5f / tanHalf) * options.margin + depth * 0.5f;
  const RenderVec3 eye{centre.x + dir.x * distance, centre.y + dir.y * distance, centre.z + dir.z * distance};
  renderer.LookAt(eye, centre, {0, 1, 0}, fov);
  // Light from above, a little from the camera's side and from the front of the fish.
  renderer.SetLight({-dir.x * 0.55f + 0.1f, -0.8f, -dir.z * 0.55f - 0.25f}, 0xffe8eef0, 0xff707880);
  renderer.Draw(rm, RenderTransform());
  return renderer.Resolve();
}
