// lr_content: generates every shipped package into a folder.
//   lr_content [--out DIR] [--preview FILE.png] [--pictures PICDIR] [--dialog-art ARTDIR]
// writes DIR/System.vmf, DIR/Tank0000.vmf ... DIR/Tank0003.vmf and every DIR/Fish%04d.vmf; with
// --preview a contact sheet of every species and tank; with --pictures the pack installers' 24-bit
// pictures of every tank (PICDIR/Tank%04d.bmp, 154 x 114) and species (PICDIR/Fish%04d.bmp,
// 82 x 42); with --dialog-art the settings dialog's resource pictures (ARTDIR/FishRandom.bmp, the
// Mute and Volume icons as .ico files and as resource parts) and an enlarged view of them
// (ARTDIR/DialogArtSheet.png). Only --dialog-art may be given without --out.
#include "content/fish/FishPackages.h"
#include "content/generator/ContentSheet.h"
#include "content/generator/TankPicture.h"
#include "content/image/ImageEncode.h"
#include "content/preview/ContactSheet.h"
#include "content/preview/FishView.h"
#include "content/system/DialogArt.h"
#include "content/system/SystemPackage.h"
#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
int Usage()
{
    std::fprintf(stderr, "usage: lr_content [--out DIR] [--preview FILE.png] [--pictures PICDIR] [--dialog-art ARTDIR]\n");
    return 2;
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "lr_content: %s\n", what.c_str());
    return 1;
}
bool WriteBytes(const std::string& path, const content::Bytes& bytes)
{
    return !bytes.empty() && WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Pack installer pictures, as large as the confirmation's picture box shows them.
constexpr int kTankPictureWidth = 154, kTankPictureHeight = 114;
constexpr int kFishPictureWidth = 82, kFishPictureHeight = 42;

// A 24-bit BMP; false with a reason when the picture is empty or cannot be written.
bool WritePicture(const std::string& path, const content::CImage& pic, std::string& error)
{
    const content::Bytes bmp = content::EncodeBmp24(pic); // empty for an empty picture
    if (bmp.empty() || !WriteFileAtomically(path, bmp.data(), bmp.size())) {
        if (error.empty())
            error = "cannot write " + path;
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

int WriteDialogArt(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const content::DialogArtFile& file : content::DialogArtFiles()) {
        const std::string path = dir + "/" + file.name;
        if (!WriteBytes(path, file.bytes)) // empty bytes: a picture that could not be encoded
            return Fail("cannot write " + path);
        std::printf("wrote %s\n", path.c_str());
    }
    const std::string sheet = dir + "/DialogArtSheet.png";
    if (!WriteBytes(sheet, content::EncodePng(content::DialogArtSheet(6))))
        return Fail("cannot write " + sheet);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::string out, preview, pictures, dialogArt;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--preview") && i + 1 < argc)
            preview = argv[++i];
        else if (!std::strcmp(argv[i], "--pictures") && i + 1 < argc)
            pictures = argv[++i];
        else if (!std::strcmp(argv[i], "--dialog-art") && i + 1 < argc)
            dialogArt = argv[++i];
        else
            return Usage();
    }
    if (out.empty() && (dialogArt.empty() || !preview.empty() || !pictures.empty()))
        return Usage();
    if (!dialogArt.empty()) {
        if (const int failed = WriteDialogArt(dialogArt))
            return failed;
        if (out.empty())
            return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out))
        return Fail("cannot create the folder " + out);

    std::string error;
    if (!content::WriteSystemPackage(out, error))
        return Fail(error);
    std::printf("wrote %s/System.vmf\n", out.c_str());
    for (int n = 0; n < content::kTankCount; ++n) {
        if (!content::WriteTankPackage(n, out, error))
            return Fail(error);
        std::printf("wrote %s/%s.vmf\n", out.c_str(), content::TankPackageName(n).c_str());
    }
    if (!GenerateFishPackages(out, error))
        return Fail(error);
    std::vector<std::string> fish;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Fish", 0) == 0 && entry.path().extension() == ".vmf")
            fish.push_back(name);
    }
    std::sort(fish.begin(), fish.end());
    for (const std::string& name : fish)
        std::printf("wrote %s/%s\n", out.c_str(), name.c_str());
    if (!pictures.empty()) {
        std::filesystem::create_directories(pictures, ec);
        for (int n = 0; n < content::kTankCount; ++n) {
            // The installer's picture box is 154 x 114: the 4:3 view one row taller, cut at the bottom.
            const content::CImage view = content::RenderTankPicture(n, kTankPictureWidth, error);
            content::CImage pic;
            if (!view.Empty()) {
                pic = content::CImage(kTankPictureWidth, kTankPictureHeight);
                pic.Draw(view, 0, 0);
            }
            if (!WritePicture(pictures + "/" + content::TankPackageName(n) + ".bmp", pic, error))
                return Fail(error);
        }
        for (const std::string& name : fish) {
            FishPackageView view;
            if (!ReadFishPackage(out + "/" + name, view, error))
                return Fail(error);
            const content::CImage pic = RenderFishView(view.mesh, view.texture, FishViewAngle::Side,
                                                       kFishPictureWidth, kFishPictureHeight);
            const std::string base = name.substr(0, name.size() - 4); // without ".vmf"
            if (!WritePicture(pictures + "/" + base + ".bmp", pic, error))
                return Fail(error);
        }
    }
    if (!preview.empty()) {
        if (!content::WriteContentSheet(out, preview, error))
            return Fail(error);
        std::printf("contact sheet: %s\n", std::filesystem::absolute(preview).string().c_str());
    }
    return 0;
}
