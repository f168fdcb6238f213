/*
 * Turns the shipped species into package files. A species' shape becomes geometry, the geometry
 * yields both the mesh and the painted body texture, and mesh and texture together are rendered
 * into the icon. BuildFishMembers does all this in memory and returns the encoded members in
 * package order; GenerateFishPackages hands them to a writer and chooses the path. A failure ends
 * the run with a reason in the error string, and packages written for earlier species stay on
 * disk.
 */
#include "content/fish/FishPackages.h"

#include <cstdio>

#include "content/fish/FishGeometry.h"
#include "content/fish/FishTexture.h"
#include "content/image/ImageEncode.h"
#include "content/preview/FishView.h"
#include "content/vmf/VmfWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Each marker texture is a flat 4 x 4 picture of its own colour (never drawn; only the name matters,
// the colour helps when a marker is inspected in a viewer).
const uint32_t kMarkerColours[9] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff,
                                    0xff00ffff, 0xff808080, 0xffff8000, 0xff8000ff};

}  // namespace

// Two decimals limit what a design can express: a heightLimit of 0.946 is written as 0.95, which
// already means no limit.
std::string FishAttributeText(const FishAttributes& a) {
  char text[256];
  std::snprintf(text, sizeof(text), "%d\r\n%.2f\r\n%.2f\r\n%.2f\r\n%.2f\r\n%.2f\r\n%.2f\r\n", a.count,
                static_cast<double>(a.cruise), static_cast<double>(a.swimFrequency), static_cast<double>(a.swimAmplitude),
                static_cast<double>(a.heightLimit), static_cast<double>(a.schoolSpacing),
                static_cast<double>(a.schoolStrength));
  return text;
}

bool BuildFishMembers(const FishSpecies& species, std::vector<FishMember>& members, std::string& error) {
  members.clear();
  const CFishGeometry geometry = BuildFishGeometry(species.shape);
  const XMeshData mesh = BuildFishMesh(geometry, species.number);
  // Checked before any text is produced; exactly 65535 vertices still pass, with 65534 as the
  // highest index.
  if (mesh.positions.size() > 65535) {
    error = "mesh has more vertices than 16-bit indices reach";
    return false;
  }
  std::string xText;
  if (!WriteXFile(mesh, xText, error)) return false;
  const content::CImage texture = PaintFishTexture(geometry, species.painter);

  char name[32];
  members.push_back({"x", Bytes(xText), true});
  std::snprintf(name, sizeof(name), "%04d-b.tga", species.number);
  members.push_back({name, content::EncodeTga(texture, true), true});
  for (int m = 0; m < 9; ++m) {
    std::snprintf(name, sizeof(name), "%04d%s.bmp", species.number, kMarkerFragments[m]);
    members.push_back({name, content::EncodeBmp24(content::CImage(4, 4, kMarkerColours[m])), false});
  }
  std::snprintf(name, sizeof(name), "Info%04d.txt", species.number);
  char info[128];
  // snprintf cuts an overlong species name to fit the buffer instead of overrunning it.
  std::snprintf(info, sizeof(info), "%d 0 %s", species.group, species.name);
  members.push_back({name, Bytes(info), false});

  FishViewOptions icon;
  icon.margin = 1.06f;
  icon.supersample = 4;
  const content::CImage picture =
      RenderFishView(mesh, texture, FishViewAngle::Side, kFishIconWidth, kFishIconHeight, icon);
  std::snprintf(name, sizeof(name), "Icon%04d.bmp", species.number);
  members.push_back({name, content::EncodeBmp24(picture), false});
  members.push_back({"Att.txt", Bytes(FishAttributeText(species.attributes)), false});
  // The encoders' results were stored unchecked above, so an empty member is the sign that
  // encoding failed.
  for (const FishMember& member : members) {
    if (member.bytes.empty()) {
      error = "could not encode member " + member.name;
      return false;
    }
  }
  return true;
}

bool GenerateFishPackages(const std::string& outDir, std::string& error) {
  for (const FishSpecies& species : ShippedSpecies()) {
    std::vector<FishMember> members;
    if (!BuildFishMembers(species, members, error)) {
      error = "Fish" + std::to_string(species.number) + ": " + error;
      return false;
    }
    CVmfWriter writer;
    // The loop variable is a non-const reference because the bytes are moved into the writer; the
    // members must not be read afterwards.
    for (FishMember& member : members) {
      if (!writer.Add(member.name, std::move(member.bytes), member.packed, kContentFileTime)) {
        error = writer.LastError();
        return false;
      }
    }
    char file[32];
    std::snprintf(file, sizeof(file), "Fish%04d.vmf", species.number);
    std::string path = outDir;
    // An empty outDir gets no slash, so the file name stays relative to the current directory.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += file;
    if (!writer.Write(path)) {
      error = writer.LastError();
      return false;
    }
  }
  return true;
}
