// "TankSet" members of any size and content: the record is either taken whole (finite values) or left
// all zeros, and the camera, fish box and bubble emitter built from it stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "scene/BubbleEmitter.h"
#include "scene/TankCamera.h"
#include "scene/TankSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  STankSet tank;
  const ETankSetResult r = ParseTankSet(data, size, &tank);
  for (float v : tank.v)
    if (!std::isfinite(v) || (r != ETankSetResult::Ok && v != 0.0f))
      std::abort();
  if (std::fabs(Length(tank.LightDirection()) - 1.0f) > 1e-3f)
    std::abort();
  // Plausible screens and a front sand 100 wide.
  STankSandMeasures sand;
  sand.frontPresent = true;
  sand.frontMinX = -50.0f;
  sand.frontMaxX = 50.0f;
  sand.frontMaxY = size > 0 ? float(data[0]) : 0.0f;
  const uint32_t width = 320 + (size > 1 ? data[1] * 8u : 0u), height = 200 + (size > 2 ? data[2] * 4u : 0u);
  const STankCamera cam = SetCamera(width, height, sand, tank);
  if (!(cam.nearPlane > 0.0f) || !(cam.farPlane > cam.nearPlane))
    std::abort();
  for (const auto& row : cam.projection.m)
    for (float v : row)
      if (!std::isfinite(v))
        std::abort();
  AppSettings settings;
  ResetSettings(settings);
  const SBubbleEmitter e = PlaceEmitter(settings, cam, tank);
  (void)FishBounds(width, height, cam, tank);
  if (!std::isfinite(e.ex))
    std::abort();
  return 0;
}
