#pragma once
// Small helpers shared by the scene tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"
#include "scene/TankCamera.h"
#include "scene/TankSet.h"
#include "sim/Matrix4.h"

// p * M with the projective divide (what the device does with a point after view and projection).
inline Vec3 ProjectPoint(const Vec3& p, const Matrix4& m)
{
  float out[4];
  for (int c = 0; c < 4; ++c)
    out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

inline Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
{
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = 0.0f;
      for (int k = 0; k < 4; ++k)
        r.m[i][j] += a.m[i][k] * b.m[k][j];
    }
  return r;
}

inline std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
  std::vector<uint8_t> bytes(values.size() * 4);
  size_t i = 0;
  for (float v : values) {
    std::memcpy(&bytes[i], &v, 4);
    i += 4;
  }
  return bytes;
}

// A recording device with a back buffer of width x height.
inline CGfxPtr<CRecordingDevice> MakeRecordingDevice(uint32_t width = 640, uint32_t height = 480,
                                                     SGfxCaps caps = GfxTypicalCaps(GFX_DEVTYPE_HAL))
{
  SGfxPresentParameters pp;
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = GFX_FMT_X8R8G8B8;
  pp.EnableAutoDepthStencil = 1;
  pp.AutoDepthStencilFormat = GFX_FMT_D16;
  return CGfxPtr<CRecordingDevice>(
      new CRecordingDevice(caps, pp, GFX_CREATE_SOFTWARE_VERTEXPROCESSING, {1024, 768, 60, GFX_FMT_X8R8G8B8}));
}

// The example tank of the format description ("Tank0001"); a narrower tank narrows its fish box.
inline STankSet ExampleTank(float halfWidth = 55)
{
  STankSet t;
  const float v[TANK_SET_COUNT] = {-60, 60, 9.38f, 36, 0, -1, 0.5f, -halfWidth, halfWidth, 12.67f, 68.55f, -25, 45, 0.85f};
  for (size_t i = 0; i < TANK_SET_COUNT; ++i)
    t.v[i] = v[i];
  return t;
}

// Sand measures with both layers present: the front one width wide and centred.
inline STankSandMeasures Sand(float width, float frontMaxY, float backMaxY)
{
  STankSandMeasures s;
  s.frontPresent = true;
  s.frontMinX = -width / 2;
  s.frontMaxX = width / 2;
  s.frontMaxY = frontMaxY;
  s.backPresent = true;
  s.backMaxY = backMaxY;
  return s;
}
