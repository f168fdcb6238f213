/*
 * Builds one PNG with the species sheet on top and a grid of labelled tank pictures below. The
 * species part passes through a temporary file next to the target, while the tanks are rendered in
 * memory. All tanks are rendered before the sheet is allocated, because its size depends on
 * theirs.
 */
#include "content/generator/ContentSheet.h"

#include "content/generator/PngRead.h"
#include "content/generator/TankPicture.h"
#include "content/image/ImageEncode.h"
#include "content/image/Paint.h"
#include "content/preview/ContactSheet.h"
#include "content/tank/TankScenes.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace content {

bool WriteContentSheet(const std::string& packageDir, const std::string& pngPath, std::string& error)
{
    const std::string fishPng = pngPath + ".fish.png";
    CImage fish;
    if (WriteContactSheet(packageDir, fishPng, error))
        fish = ReadPngFile(fishPng);
    // Removed on success and failure alike; the error code overload keeps a missing file from
    // throwing.
    std::error_code ec;
    std::filesystem::remove(fishPng, ec);
    if (fish.Empty())
        return false;

    // Tanks two to a row, as wide as the species cells.
    const int perRow = 2;
    // A species sheet 1000 wide gives 1000 / 2 - 8 = 492. The minimum of 240 can make the tank
    // rows wider than the species sheet, hence the max in the sheet's width.
    const int tankWidth = std::max(240, fish.Width() / perRow - 8);
    std::vector<CImage> tanks;
    std::vector<std::string> names(kTankCount);
    for (int n = 0; n < kTankCount; ++n) {
        CImage pic = RenderTankPicture(n, tankWidth, error, &names[size_t(n)]);
        if (pic.Empty())
            return false;
        tanks.push_back(std::move(pic));
    }
    const int label = 16;
    const int rowHeight = tanks[0].Height() + 8 + label;
    // Rounds up, so three tanks would still get two rows.
    const int rows = (kTankCount + perRow - 1) / perRow;
    CImage sheet(std::max(fish.Width(), (tankWidth + 8) * perRow), fish.Height() + rowHeight * rows, Rgb(24, 28, 36));
    sheet.Draw(fish, 0, 0);
    for (int n = 0; n < kTankCount; ++n) {
        const int x = 4 + (n % perRow) * (tankWidth + 8), y = fish.Height() + 4 + (n / perRow) * rowHeight;
        DrawLabel(sheet, x, y + 4, TankPackageName(n) + "  " + names[size_t(n)], Rgb(230, 230, 230));
        sheet.Draw(tanks[size_t(n)], x, y + label);
    }
    const Bytes png = EncodePng(sheet);
    if (!WriteFileAtomically(pngPath, png.data(), png.size())) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

} // namespace content
