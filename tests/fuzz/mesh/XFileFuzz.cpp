// Arbitrary bytes as an .x member: read, optimise, and use the result as the model would.
#include "XFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  LoadAndUseXFile(data, size);
  return 0;
}
