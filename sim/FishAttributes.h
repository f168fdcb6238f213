#pragma once
// A species' attributes, one value per line of its "Att.txt" member.
#include <cstddef>

struct CFishAttributes {
  int count = 0;              // fish of this species to create
  float cruiseFactor = 0.0f;  // cruise speed = factor x size
  float swimFrequency = 0.6f;
  float swimAmplitude = 0.5f;
  float heightLimit = 1.0f;   // highest level as a fraction of the tank height; 0.95 or more: no limit
  float schoolSpacing = 0.0f;
  float schoolStrength = 0.0f;  // 0 switches schooling off
};

// Parses the seven lines. Each value is a decimal number at the start of its line (leading white space,
// line feeds included, is skipped as a C decimal scan does); the rest of the line is ignored. A missing
// or malformed value, or one out of range, rejects the whole file: false, and *out is left unchanged.
bool ParseFishAttributes(const char* data, size_t size, CFishAttributes* out);
