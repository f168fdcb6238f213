// Arbitrary bytes after a compressed .x header (first byte: float size and, in bit 1, text or binary
// tokens inside): the MSZIP blocks, then whatever they inflate to.
#include "XFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  LoadWithHeader(data[0] & 2 ? "bzip" : "tzip", data, size);
  return 0;
}
