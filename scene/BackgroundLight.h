#pragma once
// The light and the background through the 3D interface: light 0 (directional, the tank's light
// direction), the scene ambient level, and the gradient quad behind the tank — five screen-space
// vertices drawn as a strip of three triangles, in a 140-byte dynamic buffer.
#include <cstdint>

#include "platform/gfx/Gfx.h"
#include "scene/LightSystem.h"
#include "scene/ScreenVertex.h"
#include "sim/Vec3.h"

constexpr int BACKGROUND_VERTICES = 5;
constexpr float BACKGROUND_DEPTH = 0.99999899f;

// The split height: the gradient covers the screen above it, the clear colour (black) shows below.
// The whole height with the raised wide-screen camera; otherwise Ht x r on screens wider than 4:3
// (Ht < 0.75 Wd), and Ht - (1 - r) x 0.75 Wd on the others (both give Ht x r at 4:3); on portrait
// screens Ht takes Wd's place there, as the camera fits their height.
float BackgroundSplit(float width, float height, float ratio, bool wideCamera);
// Strip order (0, c), (0, 0), (Wd / 2, c), (Wd, 0), (Wd, c); the vertices at y = 0 take `top`.
void BackgroundQuad(float width, float split, uint32_t top, uint32_t bottom, SScreenVertex out[BACKGROUND_VERTICES]);

class CBackgroundLight {
 public:
  CBackgroundLight() = default;
  ~CBackgroundLight() { Release(); }
  CBackgroundLight(const CBackgroundLight&) = delete;
  CBackgroundLight& operator=(const CBackgroundLight&) = delete;

  // RestoreLights' buffer (write-only, dynamic); the caller then builds the background.
  GfxResult Restore(IGfxDevice* device);
  void Release();
  bool Restored() const { return m_buffer.Get() != nullptr; }

  // BuildBackground's geometry and light: the quad's corners for the back buffer and split, light 0
  // made directional along `direction` and enabled.
  void Build(float width, float split, const Vec3& direction);
  // ApplyLights' device part: light 0's colours, the ambient level, the gradient colours (the buffer is
  // refilled).
  GfxResult Apply(const SLightFrame& frame);
  // The same gradient for a screen of another width and split with its corner at (x, y) of the back
  // buffer (another monitor's view); the buffer is refilled. Reshape with the width and split of Build
  // and no offset returns to the scene's own quad.
  GfxResult Reshape(float width, float split, float x, float y);
  // DrawBackground: without depth test or writes, no texture set.
  GfxResult Draw();

  const SScreenVertex* Vertices() const { return m_vertices; }
  const SGfxLight& Light() const { return m_light; }

 private:
  GfxResult Refill();
  // The quad for the width, split, corner and colours held.
  void PlaceQuad();

  CGfxPtr<IGfxDevice> m_device;
  CGfxPtr<IGfxVertexBuffer> m_buffer;
  SScreenVertex m_vertices[BACKGROUND_VERTICES] = {};
  float m_width = 0.0f, m_split = 0.0f, m_x = 0.0f, m_y = 0.0f;
  uint32_t m_top = 0, m_bottom = 0;  // the gradient's colours of the last Apply
  SGfxLight m_light{};
};
