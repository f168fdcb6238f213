// The generated fish packages read with the program's own readers: the package reader, the .x mesh
// loader with its face sort and subsets, and the image decoders; the part deformers' set-up rules
// are replayed on the loaded model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "content/fish/FishPackages.h"
#include "content/fish/FishDesigns.h"
#include "mesh/MeshModelData.h"
#include "package/VmfPackage.h"
#include "package/image/ImageDecode.h"
#include "tests/unit/content_fish/GeneratedFish.h"

namespace fs = std::filesystem;

void PrintTo(const FishSpecies& species, std::ostream* os);

namespace {

std::vector<uint32_t> SubsetVertices(const MeshModelData& model, const char* fragment) {
  std::vector<uint32_t> out;
  for (size_t s : model.FindSubsets(fragment, false)) {
    const AttributeRange& r = model.subsets[s].range;
    for (uint32_t f = r.faceStart; f < r.faceStart + r.faceCount; ++f)
      for (int c = 0; c < 3; ++c) out.push_back(model.mesh.indices[f * 3 + c]);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool Near(const Float3& a, const Float3& b) {
  return std::fabs(a.x - b.x) < 0.0001f && std::fabs(a.y - b.y) < 0.0001f && std::fabs(a.z - b.z) < 0.0001f;
}

class ProductReaders : public ::testing::TestWithParam<FishSpecies> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fishtest::OpenFishPackage(GetParam().number, file_, package_));
  }
  std::vector<uint8_t> file_;
  CVmfPackage package_;
};

TEST_P(ProductReaders, DeformerSetupFindsEveryPart) {
  const CDataBlock* x = package_.Read("x");
  ASSERT_NE(x, nullptr);
  MeshModelData model;
  const char* reason = "";
  ASSERT_TRUE(LoadMeshModelData(x->Data(), x->Size(), model, &reason)) << reason;
  const std::vector<uint32_t> body = SubsetVertices(model, "-b");
  ASSERT_FALSE(body.empty());
  const auto& p = model.mesh.positions;

  for (const char* fragment : {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo2"}) {
    const std::vector<uint32_t> part = SubsetVertices(model, fragment);
    ASSERT_FALSE(part.empty()) << fragment;
    size_t records = 0;
    for (uint32_t m : part) {
      size_t hits = 0;
      for (uint32_t b : body) hits += Near(p[m], p[b]) ? 1 : 0;
      EXPECT_GT(hits, 0u) << fragment << " vertex " << m << " lies on no body vertex";
      records += hits;
    }
    EXPECT_GE(records, part.size()) << fragment;
  }

  // The mouth pairs "-mo2" and "-mo1" vertices by rank: each pair must be one lip point closed and
  // open, so the pairs lie close together and the open shape really differs.
  const std::vector<uint32_t> closed = SubsetVertices(model, "-mo2");
  const std::vector<uint32_t> open = SubsetVertices(model, "-mo1");
  ASSERT_EQ(closed.size(), open.size());
  const float length = GetParam().shape.length;
  size_t moved = 0;
  for (size_t i = 0; i < closed.size(); ++i) {
    const Float3 a = p[closed[i]], b = p[open[i]];
    const float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    EXPECT_LT(d, 0.06f * length) << "pair " << i << " joins two different lip points";
    moved += d > 0.0001f ? 1 : 0;
  }
  EXPECT_GT(moved, 0u);

  // The breathing sides push by up to 0.27 of their part's height: keep that a small bulge.
  float minY = 1e9f, maxY = -1e9f;
  for (uint32_t i : SubsetVertices(model, "-si")) minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
  EXPECT_LT(0.27f * (maxY - minY), 0.03f * length);
}

TEST_P(ProductReaders, ImagesDecodeWithTheirSizes) {
  const int number = GetParam().number;
  char name[32];
  struct Case {
    std::string member;
    int width, height;
  };
  std::vector<Case> cases;
  std::snprintf(name, sizeof(name), "%04d-b.tga", number);
  cases.push_back({name, 256, 256});
  std::snprintf(name, sizeof(name), "Icon%04d.bmp", number);
  cases.push_back({name, kFishIconWidth, kFishIconHeight});
  for (const char* fragment : {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo1", "-mo2"}) {
    std::snprintf(name, sizeof(name), "%04d%s.bmp", number, fragment);
    cases.push_back({name, 4, 4});
  }
  for (const Case& c : cases) {
    const CDataBlock* block = package_.Read(c.member);
    ASSERT_NE(block, nullptr) << c.member;
    CImage image;
    const char* reason = "";
    ASSERT_TRUE(DecodeImage(block->Data(), block->Size(), image, &reason)) << c.member << ": " << reason;
    EXPECT_EQ(image.width, c.width) << c.member;
    EXPECT_EQ(image.height, c.height) << c.member;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ProductReaders, ::testing::ValuesIn(ShippedSpecies()),
                         [](const ::testing::TestParamInfo<FishSpecies>& info) {
                           return "Fish" + std::to_string(info.param.number);
                         });

}  // namespace
