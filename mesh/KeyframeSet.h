#pragma once
// CKeyframeSet: the four key lists a tank mesh node may carry. Each list holds its keys newest-read
// first (every key read is put in front), as the file loader builds them. The node's animated matrix
// they drive starts as identity.
#include <array>
#include <cstdint>
#include <vector>

template <int N>
struct Keyframe
{
  uint32_t time = 0;
  std::array<float, N> value{};
};

class CKeyframeSet
{
public:
  std::vector<Keyframe<4>> rotation;  // quaternion x, y, z, w
  std::vector<Keyframe<3>> scale;
  std::vector<Keyframe<3>> position;
  std::vector<Keyframe<16>> matrix;
  std::array<float, 16> animated{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // The largest key time over the four lists; 0 without keys.
  uint32_t AnimationLength() const;
  bool Empty() const { return rotation.empty() && scale.empty() && position.empty() && matrix.empty(); }
};
