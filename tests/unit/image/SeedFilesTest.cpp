#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "package/image/ImageDecode.h"

// Every seed of the image fuzz targets is a valid file of its format: they must all decode, so that the
// fuzzers start from the decoders' working paths. Shipped pictures can be checked the same way.
TEST(ImageSeedFiles, AllDecode)
{
  namespace fs = std::filesystem;
  const fs::path corpus = fs::path(LR_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
  int count = 0;
  for (const char* target : {"image_bmp_fuzz", "image_tga_fuzz", "image_dds_fuzz", "image_jpg_fuzz"}) {
    for (const auto& entry : fs::directory_iterator(corpus / target)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      CImage image;
      const char* reason = "";
      EXPECT_TRUE(DecodeImage(bytes.data(), bytes.size(), image, &reason)) << entry.path() << ": " << reason;
      ++count;
    }
  }
  EXPECT_GE(count, 15);
}
