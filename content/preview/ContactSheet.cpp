/*
 * Builds a grid of labelled fish pictures from a folder of packages and saves it as a PNG.
 * WriteContactSheet lists and sorts the packages, then has ReadFishPackage fill a fresh
 * FishPackageView for every cell. The mesh and texture in that view are rendered twice, from the
 * side and from the front, and pasted below the label. A package that cannot be read puts its
 * reason in its label and the loop goes on, so one bad file does not lose the sheet. The stb image
 * decoder is compiled into this source file with static linkage, for in-memory TGA and BMP data.
 */
#include "content/preview/ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/image/ImageEncode.h"
#include "content/preview/FishView.h"
#include "content/preview/XMeshRead.h"
#include "package/VmfPackage.h"
#include "platform/FileSystem.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#include <stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kSideWidth = 256, kViewHeight = 128, kFrontWidth = 128, kLabelHeight = 16, kGap = 8, kColumns = 2;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

void DrawLabel(content::CImage& img, int x, int y, const std::string& text, uint32_t colour) {
  // stb_easy_font needs about 270 bytes a character on average; this leaves room for the widest.
  std::vector<char> buffer(text.size() * 1024 + 64);
  // The null colour argument leaves stb's own default in the vertices; it has no effect because
  // FillRect paints with `colour`. The return value counts quads of four 16-byte vertices, hence
  // the 64-byte stride below.
  const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer.data(),
                                        static_cast<int>(buffer.size()));
  for (int q = 0; q < quads; ++q) {
    const float* v = reinterpret_cast<const float*>(buffer.data() + q * 64);
    // Each vertex is x, y, z and a colour word (16 bytes); corners 0 and 2 span the quad.
    const int x0 = static_cast<int>(v[0]), y0 = static_cast<int>(v[1]);
    // Corner 2 starts at byte 32 of the quad, which is float index 8.
    const int x1 = static_cast<int>(v[8]), y1 = static_cast<int>(v[9]);
    img.FillRect(x + x0, y + y0, x1 - x0, y1 - y0, colour);
  }
}

content::CImage DecodeImage(const std::vector<uint8_t>& bytes) {
  // The size limit also keeps the length within the int that stb_image takes.
  if (bytes.empty() || bytes.size() > 64u * 1024 * 1024) return {};
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb return RGBA whatever the file holds, so the loop can step 4
  // bytes a pixel.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return {};
  content::CImage img(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
      img.Set(x, y, content::Argb(p[3], p[0], p[1], p[2]));
    }
  // The pixel buffer belongs to stb and must be released here, after the copy.
  stbi_image_free(pixels);
  return img;
}

// Only the mesh is required: a missing texture or info entry still returns true and leaves that
// field of the view as it was.
bool ReadFishPackage(const std::string& path, FishPackageView& view, std::string& error) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, file)) {
    error = "cannot read " + path;
    return false;
  }
  CVmfPackage package;
  const std::string name = std::filesystem::path(path).filename().string();
  if (!package.Open(name, 1, file.data(), file.size())) {
    error = "not a package: " + name;
    return false;
  }
  const CDataBlock* x = package.Read("x");
  if (!x) {
    error = "no mesh \"x\" in " + name;
    return false;
  }
  if (!ReadXMesh(x->Data(), x->Size(), view.mesh, error)) {
    error = name + ": " + error;
    return false;
  }
  // The first material with "-b" supplies the texture. FishRenderMesh selects faces by the same
  // test, so the two must change together.
  std::string textureName;
  for (const XMaterial& m : view.mesh.materials)
    if (m.textureFile.find("-b") != std::string::npos) {
      textureName = m.textureFile;
      break;
    }
  if (const CDataBlock* tex = textureName.empty() ? nullptr : package.Read(textureName))
    view.texture = DecodeImage(std::vector<uint8_t>(tex->Data(), tex->Data() + tex->Size()));
  // Characters 4 to 7 of the file name form the number: "Fish0012.vmf" gives "0012" and so the
  // entry "Info0012.txt". The length check keeps substr from throwing on a short name.
  const std::string number = name.size() >= 8 ? name.substr(4, 4) : std::string();
  if (const CDataBlock* info = package.Read("Info" + number + ".txt")) view.info = info->Text();
  return true;
}

bool WriteContactSheet(const std::string& fishDir, const std::string& pngPath, std::string& error) {
  std::vector<std::string> files;
  std::error_code ec;
  // If the folder cannot be opened, the error_code form gives an empty range instead of throwing,
  // and the check after the loop reports it.
  for (const auto& entry : std::filesystem::directory_iterator(fishDir, ec)) {
    const std::string name = entry.path().filename().string();
    // More than 8 characters means that at least one stands between "Fish" and ".vmf"; "Fish.vmf"
    // itself is skipped.
    if (name.size() > 8 && name.rfind("Fish", 0) == 0 && name.substr(name.size() - 4) == ".vmf")
      files.push_back(entry.path().string());
  }
  if (ec) {
    error = "cannot list " + fishDir;
    return false;
  }
  // Directory order is unspecified, so sorting keeps cells in a stable place. It compares text:
  // "Fish10.vmf" comes before "Fish2.vmf".
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    error = "no Fish*.vmf in " + fishDir;
    return false;
  }

  const int cellWidth = kSideWidth + kFrontWidth + kGap;
  const int cellHeight = kViewHeight + kLabelHeight + kGap;
  // Rounds up so that a partly filled last row gets space: 5 files in 2 columns give (5 + 1) / 2 =
  // 3 rows.
  const int rows = static_cast<int>((files.size() + kColumns - 1) / kColumns);
  content::CImage sheet(kGap + kColumns * cellWidth, kGap + rows * cellHeight, content::Rgb(24, 28, 34));
  int drawn = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const int x = kGap + static_cast<int>(i % kColumns) * cellWidth;
    const int y = kGap + static_cast<int>(i / kColumns) * cellHeight;
    FishPackageView view;
    std::string reason;
    const std::string label = std::filesystem::path(files[i]).stem().string();
    if (!ReadFishPackage(files[i], view, reason)) {
      DrawLabel(sheet, x, y + 4, label + "  " + reason, content::Rgb(255, 120, 120));
      continue;
    }
    sheet.Draw(RenderFishView(view.mesh, view.texture, FishViewAngle::Side, kSideWidth, kViewHeight), x, y + kLabelHeight);
    sheet.Draw(RenderFishView(view.mesh, view.texture, FishViewAngle::Front, kFrontWidth, kViewHeight),
               x + kSideWidth, y + kLabelHeight);
    DrawLabel(sheet, x, y + 4, label + "  " + view.info, content::Rgb(230, 230, 230));
    ++drawn;
  }
  if (drawn == 0) {
    error = "no package could be drawn";
    return false;
  }
  const std::vector<uint8_t> png = content::EncodePng(sheet);
  if (!WriteFileAtomically(pngPath, png.data(), png.size())) {
    error = "cannot write " + pngPath;
    return false;
  }
  return true;
}
