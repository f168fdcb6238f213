#pragma once
// CNodeTiming: the timing block of a tank mesh file, owned by the root node and shared by every node of
// its tree. The loader reads it, randomises it once and keeps it; how A', B', C' and D drive playback is
// left to the renderer.
#include <cstdint>

class CNodeTiming
{
public:
  // As stored (defaults apply when the file has no timing block).
  uint32_t a = 0;
  uint8_t aVariation = 0; // percent
  uint32_t b = 0;
  uint8_t bVariation = 0;
  float c = 20.0f;
  uint8_t cVariation = 0;
  uint32_t d = 0;
  // Randomised.
  int32_t aRandom = 0;
  int32_t bRandom = 0;
  float cRandom = 0.0f;
  float elapsed = 0.0f;
  int32_t running = 1;

  // With r uniform in [0, 1] from the program's generator, drawn in this order:
  //   A' = trunc((1 + (r1 - r2) x A% x 0.01) x A) when A > 0 (r1, r2 drawn only then), else 0;
  //   B' = trunc((1 + (r3 - r4) x B% x 0.01) x B);
  //   C' = (1 + (r5 - r6) x C% x 0.01) x C;
  // then elapsed = 0 and running = 1.
  void Randomise();
};
