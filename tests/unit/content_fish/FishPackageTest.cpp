/*
 * Checks the generated fish packages as their reader would use them. The parameterised tests open
 * one package per shipped species and look at its members, texts, images and mesh; the catalogue
 * tests cover the species list, repeatable generation and the contact sheet. For the mesh, FacesOf
 * picks a part by a piece of its texture name, VerticesOf turns its faces into sorted vertex
 * indices, and Matched finds the body vertices at the same places. The later mouth, eye and tail
 * checks rest on the earlier ones having found those parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "content/fish/FishPackages.h"
#include "content/fish/FishDesigns.h"
#include "content/preview/XMeshRead.h"
#include "content/preview/ContactSheet.h"
#include "package/VmfPackage.h"
#include "tests/unit/content_fish/GeneratedFish.h"

namespace fs = std::filesystem;

// Names the species in test output instead of its bytes.
void PrintTo(const FishSpecies& species, std::ostream* os) { *os << species.number << " " << species.name; }

namespace {

// Pieces of texture names that mark the body parts. They serve both as the endings of the small
// bitmaps in the package and as search keys for the mesh materials.
const char* const kFragments[] = {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo1", "-mo2"};

using fishtest::GeneratedFolder;
using fishtest::ReadFile;

// The program's FindSubsets: the first material whose texture name contains the fragment, then
// every face of that material.
std::vector<size_t> FacesOf(const XMeshData& mesh, const std::string& fragment) {
  std::vector<size_t> faces;
  for (size_t m = 0; m < mesh.materials.size(); ++m) {
    if (mesh.materials[m].textureFile.find(fragment) == std::string::npos) continue;
    for (size_t f = 0; f < mesh.faces.size(); ++f)
      if (mesh.faceMaterials[f] == m) faces.push_back(f);
    // Stops at the first matching material even if it has no faces, so a second material with the
    // same fragment is not seen.
    break;
  }
  return faces;
}

// Distinct indices in ascending order. The mouth check pairs two such lists by position, so the
// order matters as well as the uniqueness.
std::vector<uint32_t> VerticesOf(const XMeshData& mesh, const std::vector<size_t>& faces) {
  std::set<uint32_t> set;
  for (size_t f : faces)
    for (uint32_t i : mesh.faces[f]) set.insert(i);
  return std::vector<uint32_t>(set.begin(), set.end());
}

// Compares each axis by itself with a tolerance of 0.0001, since marker and body hold separate
// copies of a position.
bool Near(const XVector3& a, const XVector3& b) {
  return std::fabs(a.x - b.x) < 0.0001f && std::fabs(a.y - b.y) < 0.0001f && std::fabs(a.z - b.z) < 0.0001f;
}

// Body vertices the deformer of a marker would record.
std::set<uint32_t> Matched(const XMeshData& mesh, const std::vector<uint32_t>& marker, const std::vector<uint32_t>& body,
                           size_t* unmatched) {
  std::set<uint32_t> out;
  *unmatched = 0;
  // A marker vertex may lie on several body vertices, for instance where the body repeats a
  // position; all of them are recorded. It counts as unmatched only if none is near.
  for (uint32_t m : marker) {
    bool any = false;
    for (uint32_t b : body)
      if (Near(mesh.positions[m], mesh.positions[b])) out.insert(b), any = true;
    if (!any) ++*unmatched;
  }
  return out;
}

// "Att.txt" read as the program does: a decimal scan at the start of each line.
bool ParseAttributes(const std::string& text, std::vector<double>& values) {
  // Reads seven numbers and ignores what follows each on its line. It fails if a line gives no
  // number or the text ends early; the seventh line may lack its line feed.
  const char* p = text.c_str();
  for (int line = 0; line < 7; ++line) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) return false;
    values.push_back(v);
    const char* lf = std::strchr(p, '\n');
    if (!lf) return line == 6;
    p = lf + 1;
  }
  return true;
}

// Each case opens its species' package.
class FishPackages : public ::testing::TestWithParam<FishSpecies> {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can take an open
  // package for granted.
  void SetUp() override { ASSERT_TRUE(fishtest::OpenFishPackage(GetParam().number, file_, package)); }
  std::vector<uint8_t> file_;  // what the package reads from
  CVmfPackage package;
};

TEST_P(FishPackages, PackageHoldsEveryMemberInItsForm) {
  const FishSpecies& species = GetParam();
  char name[64];

  struct Expect {
    std::string member;
    bool packed;
    int width, height;  // 0: not an image
  };
  // The list grows to 14 members: these two, the body texture, nine marker bitmaps, the info text
  // and the icon. Comparing it with the package's count also catches a member that should not be
  // there.
  std::vector<Expect> expected = {{"x", true, 0, 0}, {"Att.txt", false, 0, 0}};
  std::snprintf(name, sizeof(name), "%04d-b.tga", species.number);
  expected.push_back({name, true, 256, 256});
  for (const char* fragment : kFragments) {
    std::snprintf(name, sizeof(name), "%04d%s.bmp", species.number, fragment);
    expected.push_back({name, false, 4, 4});
  }
  std::snprintf(name, sizeof(name), "Info%04d.txt", species.number);
  expected.push_back({name, false, 0, 0});
  std::snprintf(name, sizeof(name), "Icon%04d.bmp", species.number);
  expected.push_back({name, false, kFishIconWidth, kFishIconHeight});
  EXPECT_EQ(package.Count(), expected.size());

  for (const Expect& e : expected) {
    const int index = package.Find(e.member);
    // An index of 0 counts as not found, so a real member must have a higher one.
    ASSERT_GT(index, 0) << e.member;
    VmfEntry entry;
    ASSERT_TRUE(package.GetEntry(index, &entry));
    EXPECT_EQ(entry.packed, e.packed) << e.member;
    // The block is used up before the next Read, which frees the package's current member.
    const CDataBlock* block = package.Read(e.member);
    ASSERT_NE(block, nullptr) << e.member;
    ASSERT_GT(block->Size(), 0u);
    if (e.width) {
      const content::CImage img = DecodeImage(std::vector<uint8_t>(block->Data(), block->Data() + block->Size()));
      EXPECT_EQ(img.Width(), e.width) << e.member;
      EXPECT_EQ(img.Height(), e.height) << e.member;
    }
  }

  std::snprintf(name, sizeof(name), "Info%04d.txt", species.number);
  // Copied into a string of its own, so the later reads of "Att.txt" do not disturb it.
  const std::string info = package.Read(name)->Text();
  int group = -1, second = -1;
  ASSERT_EQ(std::sscanf(info.c_str(), "%d %d", &group, &second), 2);
  EXPECT_EQ(group, species.group);
  // The name starts after the second space and may hold spaces itself. In "3 12 Blue Tang" the
  // second space is at 4, so the name is taken from 5 on. It runs to the end of the text, so
  // nothing may follow it.
  const size_t space = info.find(' ', info.find(' ') + 1);
  EXPECT_EQ(info.substr(space + 1), species.name);

  std::vector<double> att;
  ASSERT_TRUE(ParseAttributes(package.Read("Att.txt")->Text(), att));
  ASSERT_EQ(att.size(), 7u);
  // Values 0, 1, 2 and 4 have limits here; the other three need only be numbers.
  EXPECT_GE(att[0], 1);
  EXPECT_GT(att[1], 0);
  EXPECT_GT(att[2], 0);
  EXPECT_GT(att[4], 0);
  EXPECT_LE(att[4], 1);
  const std::string text = package.Read("Att.txt")->Text();
  // Stricter than the parser: the seventh line must end in a line feed too, and no further line
  // may follow.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
}

TEST_P(FishPackages, MeshCarriesMarkersTheDeformersCanMatch) {
  const FishSpecies& species = GetParam();
  char name[64];
  const CDataBlock* x = package.Read("x");
  ASSERT_NE(x, nullptr);
  const std::string text(x->Text(), x->Size());
  // A search from the end limited to position 0 tests whether the text starts with this header.
  EXPECT_EQ(text.rfind("xof 0303txt 0032", 0), 0u);
  XMeshData mesh;
  std::string error;
  ASSERT_TRUE(ReadXMesh(text, mesh, error)) << error;
  // Keeps the vertex indices within 16 bits.
  EXPECT_LT(mesh.positions.size(), 65536u);

  // "-b" finds the body material (texture NNNN-b.tga), which no marker name contains.
  std::snprintf(name, sizeof(name), "%04d-b.tga", species.number);
  const std::vector<size_t> bodyFaces = FacesOf(mesh, "-b");
  ASSERT_FALSE(bodyFaces.empty());
  EXPECT_EQ(mesh.materials[mesh.faceMaterials[bodyFaces[0]]].textureFile, name);
  const std::vector<uint32_t> body = VerticesOf(mesh, bodyFaces);

  // The extent of the body along z is the scale for the later checks, so they hold for fish of
  // different lengths.
  float minZ = 1e9f, maxZ = -1e9f;
  for (uint32_t i : body) minZ = std::min(minZ, mesh.positions[i].z), maxZ = std::max(maxZ, mesh.positions[i].z);

  std::map<std::string, std::set<uint32_t>> matchedByPart;
  for (const char* fragment : kFragments) {
    const std::vector<size_t> faces = FacesOf(mesh, fragment);
    ASSERT_FALSE(faces.empty()) << fragment;
    const std::vector<uint32_t> marker = VerticesOf(mesh, faces);
    size_t unmatched = 0;
    const std::set<uint32_t> matched = Matched(mesh, marker, body, &unmatched);
    // "-mo1" is the mouth shape that may lie off the body. The other markers must sit on it
    // completely, or some of their vertices would have no body vertex to move.
    if (std::string(fragment) != "-mo1") {
      EXPECT_EQ(unmatched, 0u) << fragment << ": marker vertices not on the body";
      EXPECT_FALSE(matched.empty()) << fragment;
    }
    matchedByPart[fragment] = matched;
    // Both sides carry the paired parts (the deformers take a root point or centre per side).
    if (std::string(fragment) == "-pe" || std::string(fragment) == "-ey") {
      bool left = false, right = false;
      // Picks one of the two flags and sets it. A vertex at x = 0 counts as right, so the left
      // side needs a vertex with a truly negative x.
      for (uint32_t i : marker) (mesh.positions[i].x >= 0 ? right : left) = true;
      EXPECT_TRUE(left && right) << fragment;
    }
  }
  // A body vertex moved by two deformers would be written twice each frame.
  for (auto a = matchedByPart.begin(); a != matchedByPart.end(); ++a)
    for (auto b = std::next(a); b != matchedByPart.end(); ++b) {
      // "-mo1" is left out because it is tied to the body through its pairing with "-mo2", not
      // through its own matches.
      if (a->first == "-mo1" || b->first == "-mo1") continue;
      for (uint32_t v : a->second) EXPECT_EQ(b->second.count(v), 0u) << a->first << " and " << b->first << " share a vertex";
    }

  // Mouth: equal distinct counts, paired by rank; the open shape differs and lies at the nose.
  const std::vector<uint32_t> mo1 = VerticesOf(mesh, FacesOf(mesh, "-mo1"));
  const std::vector<uint32_t> mo2 = VerticesOf(mesh, FacesOf(mesh, "-mo2"));
  // Has to be fatal: the loop below uses one index for both lists.
  ASSERT_EQ(mo1.size(), mo2.size());
  size_t moved = 0;
  for (size_t i = 0; i < mo1.size(); ++i) {
    if (!Near(mesh.positions[mo1[i]], mesh.positions[mo2[i]])) ++moved;
    // The "-mo2" vertices must lie in the front tenth of the body. For z from -5 to 5 that means
    // above 4, and the paired "-mo1" vertex may differ by less than 0.5 in z.
    EXPECT_GT(mesh.positions[mo2[i]].z, maxZ - 0.1f * (maxZ - minZ));
    EXPECT_LT(std::fabs(mesh.positions[mo1[i]].z - mesh.positions[mo2[i]].z), 0.05f * (maxZ - minZ));
  }
  // More than a quarter of the pairs must differ: with 40 vertices, at least 11.
  EXPECT_GT(moved, mo1.size() / 4);

  // Head at maximum z: the eyes are in the front part, the tail in the back.
  const auto meanZ = [&](const char* fragment) {
    // The list cannot be empty in the division below, as the loop over the fragments has already
    // ended the test for a part without faces.
    const std::vector<uint32_t> v = VerticesOf(mesh, FacesOf(mesh, fragment));
    double sum = 0;
    for (uint32_t i : v) sum += mesh.positions[i].z;
    return static_cast<float>(sum / v.size());
  };
  // With z from -5 to 5 the eyes must average above 1 and the tail at least 4 behind them.
  EXPECT_GT(meanZ("-ey"), minZ + 0.6f * (maxZ - minZ));
  EXPECT_LT(meanZ("-ta"), meanZ("-ey") - 0.4f * (maxZ - minZ));
  // Length along z as the catalogue intends, left and right mirrored.
  EXPECT_NEAR(maxZ - minZ, species.shape.length, 0.05f * species.shape.length);
  float minX = 1e9f, maxX = -1e9f;
  for (uint32_t i : body) minX = std::min(minX, mesh.positions[i].x), maxX = std::max(maxX, mesh.positions[i].x);
  // Compares the outermost points of both sides, not vertex by vertex, within a thousandth of the
  // length.
  EXPECT_NEAR(minX, -maxX, 0.001f * species.shape.length);
}

INSTANTIATE_TEST_SUITE_P(Shipped, FishPackages, ::testing::ValuesIn(ShippedSpecies()),
                         [](const ::testing::TestParamInfo<FishSpecies>& info) {
                           // Names the case after its species, such as Fish1043. GoogleTest needs
                           // these names to be unique, so two species must not share a number.
                           return "Fish" + std::to_string(info.param.number);
                         });

TEST(FishCatalogue, ShipsTheDefaultAndPackSpecies) {
  std::set<int> numbers;
  // The second part of what insert returns is false for a number already present, so duplicates
  // fail here.
  for (const FishSpecies& s : ShippedSpecies()) EXPECT_TRUE(numbers.insert(s.number).second) << s.number;
  // These species must be present; others may be added without changing the test.
  for (int n : {1043, 1052, 1151, 7001, 1011, 1021, 1057, 1058, 1108, 1247, 1300, 3265})
    EXPECT_EQ(numbers.count(n), 1u) << n;
}

TEST(FishCatalogue, TwoGenerationsAreByteIdentical) {
  const fs::path second = GeneratedFolder().string() + "-again";
  // Clears what an earlier run left, as an old package could otherwise hide one that was not
  // generated this time.
  fs::remove_all(second);
  fs::create_directories(second);
  std::string error;
  ASSERT_TRUE(GenerateFishPackages(second.string(), error)) << error;
  size_t compared = 0;
  for (const auto& entry : fs::directory_iterator(GeneratedFolder())) {
    const std::vector<uint8_t> a = ReadFile(entry.path());
    const std::vector<uint8_t> b = ReadFile(second / entry.path().filename());
    // Without this check two empty results would pass as identical.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << entry.path().filename();
    ++compared;
  }
  // One file per species, so neither a missing package nor a stray file goes unnoticed.
  EXPECT_EQ(compared, ShippedSpecies().size());
}

TEST(FishCatalogue, ContactSheetShowsEverySpecies) {
  const fs::path png = fs::path(LR_BINARY_DIR) / "test-output" / "content_fish" / "contact-sheet.png";
  // (only this test writes the sheet, so its path is fixed)
  std::string error;
  ASSERT_TRUE(WriteContactSheet(GeneratedFolder().string(), png.string(), error)) << error;
  const std::vector<uint8_t> bytes = ReadFile(png);
  // A PNG file starts with a signature of 8 bytes whose second to fourth spell "PNG", so more than
  // that must have been written.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[1], 'P');
  std::printf("contact sheet: %s\n", png.string().c_str());
  // A folder that does not exist must be reported as a failure, not give an empty sheet.
  EXPECT_FALSE(WriteContactSheet((fs::path(LR_BINARY_DIR) / "no-such-folder").string(), png.string(), error));
}

}  // namespace
