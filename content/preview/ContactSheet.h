#pragma once
// The contact sheet: every species package in a folder drawn from the side and from the front,
// labelled with its number and name, into one PNG, so the look of the content can be judged
// without the program.
#include <string>

#include "content/fish/XFileWriter.h"
#include "content/image/Image.h"

// Reads every Fish*.vmf in fishDir (in name order) and writes the sheet to pngPath. False with a
// reason when no package can be drawn or the picture cannot be written; a package that fails to
// read is drawn as an empty cell with its reason in the label.
bool WriteContactSheet(const std::string& fishDir, const std::string& pngPath, std::string& error);

// One species read back from its package: the mesh, its body texture and the info name.
struct FishPackageView {
  XMeshData mesh;
  content::CImage texture;
  std::string info;
};
bool ReadFishPackage(const std::string& path, FishPackageView& view, std::string& error);

// Draws one line of text in stb_easy_font's stroke font with its top left at x, y.
void DrawLabel(content::CImage& img, int x, int y, const std::string& text, uint32_t colour);

// Decodes a TGA or BMP file (for the previews and tests). Empty picture on failure.
content::CImage DecodeImage(const std::vector<uint8_t>& bytes);
