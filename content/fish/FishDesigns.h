#pragma once
// The shipped fish designs: number, catalogue text, mesh shape, body painter and swimming attributes.
#include <string>
#include <vector>

#include "content/fish/FishShape.h"
#include "content/fish/FishTexture.h"

// The seven values of "Att.txt", one per line, in file order.
struct FishAttributes {
  int count;             // fish per slot
  float cruise;          // cruise speed in body lengths per second
  float swimFrequency;   // tail-beat frequency factor
  float swimAmplitude;   // tail-beat amplitude factor
  float heightLimit;     // highest level as a fraction of the tank height (0.95 and above: none)
  float schoolSpacing;   // schooling target distance factor
  float schoolStrength;  // schooling pull; 0 swims alone
};

struct FishSpecies {
  int number;
  int group;
  const char* name;
  FishShape shape;
  FishPainter painter;
  FishAttributes attributes;
};

const std::vector<FishSpecies>& ShippedSpecies();
