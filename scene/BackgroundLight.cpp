/*
 * Keeps the scene's directional light and the gradient quad, and pushes both to the 3D device.
 * Restore creates the vertex buffer, Build sets the geometry and the light direction, and Apply
 * supplies the colours and fills the buffer; Draw then uses what the buffer holds. Reshape moves
 * the quad and keeps the colours of the last Apply. The vertices are computed in memory first and
 * copied to the buffer whole.
 */
#include "scene/BackgroundLight.h"

#include <algorithm>
#include <cstring>

float BackgroundSplit(float width, float height, float ratio, bool wideCamera)
{
  if (wideCamera)
    return height;
  // With ratio 0.5, 1600 x 900 gives 450. 1280 x 1024 takes the other formula, 1024 - 0.5 x 960 =
  // 544, and a 768 x 1024 portrait screen gives 1024 - 0.5 x 768 = 640.
  if (height < 0.75f * width)
    return height * ratio;
  // A portrait screen shows what a square one shows (the camera fits its height): the sand's share of
  // the height is a square's.
  return height - (1.0f - ratio) * 0.75f * std::max(width, height);
}

void BackgroundQuad(float width, float split, uint32_t top, uint32_t bottom, SScreenVertex out[BACKGROUND_VERTICES])
{
  const float xs[BACKGROUND_VERTICES] = {0.0f, 0.0f, width * 0.5f, width, width};
  const float ys[BACKGROUND_VERTICES] = {split, 0.0f, split, 0.0f, split};
  for (int i = 0; i < BACKGROUND_VERTICES; ++i)
    out[i] = {xs[i], ys[i], BACKGROUND_DEPTH, 1.0f, ys[i] == 0.0f ? top : bottom, 0.0f, 0.0f};
}

GfxResult CBackgroundLight::Restore(IGfxDevice* device)
{
  Release();
  if (!device)
    return GFX_E_INVALIDCALL;
  m_device.Share(device);
  const GfxResult hr = device->CreateVertexBuffer(sizeof m_vertices, GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC,
                                                  SCREEN_VERTEX_FVF, GFX_POOL_DEFAULT, m_buffer.Out());
  if (GfxFailed(hr))
    Release();
  return hr;
}

void CBackgroundLight::Release()
{
  m_buffer.Reset();
  m_device.Reset();
}

void CBackgroundLight::Build(float width, float split, const Vec3& direction)
{
  m_width = width;
  m_split = split;
  m_x = m_y = 0.0f;
  // A fresh light drops the colours of the last Apply, and the quad is not recomputed here, so
  // Apply has to follow before drawing.
  m_light = SGfxLight{};
  m_light.Type = GFX_LIGHT_DIRECTIONAL;
  m_light.Direction = {direction.x, direction.y, direction.z};
  m_light.Range = 1000.0f;
  if (m_device) {
    m_device->SetLight(0, &m_light);
    m_device->LightEnable(0, true);
  }
}

GfxResult CBackgroundLight::Apply(const SLightFrame& frame)
{
  const SGfxColorValue c{frame.light.r, frame.light.g, frame.light.b, 1.0f};
  m_light.Diffuse = c;
  m_light.Ambient = c;
  m_top = frame.top;
  m_bottom = frame.bottom;
  // Done before the device check, so Vertices() and Light() are up to date even without a device.
  PlaceQuad();
  if (!m_device)
    return GFX_E_INVALIDCALL;
  m_device->SetLight(0, &m_light);
  m_device->SetRenderState(GFX_RS_AMBIENT, frame.ambient);
  return Refill();
}

GfxResult CBackgroundLight::Reshape(float width, float split, float x, float y)
{
  if (width == m_width && split == m_split && x == m_x && y == m_y)
    return GFX_OK;
  m_width = width;
  m_split = split;
  m_x = x;
  m_y = y;
  PlaceQuad();
  return Refill();
}

void CBackgroundLight::PlaceQuad()
{
  BackgroundQuad(m_width, m_split, m_top, m_bottom, m_vertices);
  // The corner is added after the colours are chosen, because BackgroundQuad recognises the upper
  // edge by y = 0.
  for (SScreenVertex& v : m_vertices) {
    v.x += m_x;
    v.y += m_y;
  }
}

GfxResult CBackgroundLight::Refill()
{
  if (!m_buffer)
    return GFX_E_INVALIDCALL;
  uint8_t* p = nullptr;
  // Discarding is fine because the whole vertex array is written again below.
  const GfxResult hr = m_buffer->Lock(0, 0, &p, GFX_LOCK_DISCARD);
  if (GfxFailed(hr))
    return hr;
  std::memcpy(p, m_vertices, sizeof m_vertices);
  return m_buffer->Unlock();
}

GfxResult CBackgroundLight::Draw()
{
  if (!m_buffer)
    return GFX_E_INVALIDCALL;
  IGfxDevice* d = m_device.Get();
  d->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_FALSE);
  d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
  d->SetStreamSource(0, m_buffer.Get(), sizeof(SScreenVertex));
  d->SetVertexShader(SCREEN_VERTEX_FVF);
  const GfxResult hr = d->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, 3);
  // The depth states are switched back on even if the draw failed; its result is kept and returned
  // afterwards.
  d->SetRenderState(GFX_RS_ZENABLE, GFX_ZB_TRUE);
  d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
  return hr;
}
