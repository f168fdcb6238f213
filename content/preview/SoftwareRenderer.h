#pragma once
// A small software rasteriser for previews of the generated content: perspective projection,
// depth buffer, bilinear texture mapping with the texture's alpha (alpha test at 8, blending of
// translucent texels after the opaque ones), one directional light with ambient, and supersampling
// for smooth edges. Portable and deterministic (the same scene gives the same pixels everywhere).
//
// Input for tank pictures and species icons alike: a RenderMesh holds positions, normals,
// texture coordinates and triangles, with a texture (borrowed) or a flat colour.
#include <cstdint>
#include <vector>

#include "content/image/Image.h"

struct RenderVec3 {
  float x = 0, y = 0, z = 0;
};

struct RenderVertex {
  RenderVec3 position;
  RenderVec3 normal;
  float u = 0, v = 0;
};

struct RenderMesh {
  std::vector<RenderVertex> vertices;
  std::vector<uint32_t> indices;     // three per triangle
  const content::CImage* texture = nullptr;  // borrowed; null draws `colour`
  uint32_t colour = 0xffffffff;      // multiplied with the texture (ARGB)
  bool wrapTexture = true;           // repeat (tank textures) or clamp (fish atlases)
};

// Row-vector transform as the program uses: rows side, up, forward, position.
struct RenderTransform {
  float rows[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  static RenderTransform RotationY(float angle);
  static RenderTransform Translation(float x, float y, float z);
  RenderTransform Then(const RenderTransform& next) const;  // this, followed by next
  RenderVec3 Point(RenderVec3 p) const;
  RenderVec3 Direction(RenderVec3 d) const;
};

class CSoftwareRenderer {
 public:
  // width x height output pixels, rendered internally at `supersample` times that size.
  CSoftwareRenderer(int width, int height, int supersample = 3);

  // Vertical gradient from top to bottom colour; clears the depth buffer.
  void Clear(uint32_t top, uint32_t bottom);
  // Camera at `eye` looking at `target`; `up` is a hint. fovY in radians.
  void LookAt(RenderVec3 eye, RenderVec3 target, RenderVec3 up, float fovY);
  // Light travelling along `direction` (it need not be normalised); colours ARGB.
  void SetLight(RenderVec3 direction, uint32_t diffuse, uint32_t ambient);

  // Draws the mesh in two passes: opaque texels (alpha 250 and above) write depth, then
  // translucent texels blend over what is there.
  void Draw(const RenderMesh& mesh, const RenderTransform& world);

  // The picture at output size (box-filtered from the supersampled one).
  content::CImage Resolve() const;

 private:
  struct Projected {
    float sx, sy, invZ, uOverZ, vOverZ, light;
    bool valid;
  };
  void DrawTriangle(const Projected& a, const Projected& b, const Projected& c, const RenderMesh& mesh, bool opaquePass);
  uint32_t SampleTexture(const RenderMesh& mesh, float u, float v) const;

  int m_width, m_height, m_scale;
  int m_w, m_h;  // internal size
  std::vector<uint32_t> m_colour;
  std::vector<float> m_depth;  // 1/z, larger is nearer
  RenderVec3 m_eye{0, 0, -10}, m_right{1, 0, 0}, m_up{0, 1, 0}, m_forward{0, 0, 1};
  float m_focal = 1.0f;
  RenderVec3 m_lightDir{0, -1, 0};
  float m_diffuse[3] = {1, 1, 1}, m_ambient[3] = {0.4f, 0.4f, 0.4f};
};
