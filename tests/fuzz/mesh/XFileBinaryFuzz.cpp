// Arbitrary binary tokens after a binary .x header (first byte: float size).
#include "XFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  LoadWithHeader("bin ", data, size);
  return 0;
}
