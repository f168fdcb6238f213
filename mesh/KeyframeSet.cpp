/*
 * Takes the largest time by scanning every key of the four lists, so it relies on no key order.
 */
#include "mesh/KeyframeSet.h"

namespace {
template <typename List>
void Longest(const List& list, uint32_t& longest)
{
  for (const auto& k : list)
    if (k.time > longest)
      longest = k.time;
}
} // namespace

uint32_t CKeyframeSet::AnimationLength() const
{
  uint32_t longest = 0;
  Longest(rotation, longest);
  Longest(scale, longest);
  Longest(position, longest);
  Longest(matrix, longest);
  return longest;
}
