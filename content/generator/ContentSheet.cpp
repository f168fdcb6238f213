#include "content/generator/ContentSheet.h"

#include "content/generator/PngRead.h"
#include "content/generator/TankPicture.h"
#include "content/image/ImageEncode.h"
#include "content/image/Paint.h"
#include "content/preview/ContactSheet.h"
#include "content/tank/TankScenes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace content {

namespace {
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f)
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}
} // namespace

bool WriteContentSheet(const std::string& packageDir, const std::string& pngPath, std::string& error)
{
    const std::string fishPng = pngPath + ".fish.png";
    CImage fish;
    if (WriteContactSheet(packageDir, fishPng, error))
        fish = ReadPngFile(fishPng);
    std::error_code ec;
    std::filesystem::remove(fishPng, ec);
    if (fish.Empty())
        return false;

    // Tanks two to a row, as wide as the species cells.
    const int perRow = 2;
    const int tankWidth = std::max(240, fish.Width() / perRow - 8);
    std::vector<CImage> tanks;
    for (int n = 0; n < kTankCount; ++n) {
        CImage pic = RenderTankPicture(n, tankWidth, error);
        if (pic.Empty())
            return false;
        tanks.push_back(std::move(pic));
    }
    const int rowHeight = tanks[0].Height() + 8;
    const int rows = (kTankCount + perRow - 1) / perRow;
    CImage sheet(std::max(fish.Width(), (tankWidth + 8) * perRow), fish.Height() + rowHeight * rows, Rgb(24, 28, 36));
    sheet.Draw(fish, 0, 0);
    for (int n = 0; n < kTankCount; ++n)
        sheet.Draw(tanks[size_t(n)], 4 + (n % perRow) * (tankWidth + 8), fish.Height() + 4 + (n / perRow) * rowHeight);
    if (!WriteFile(pngPath, EncodePng(sheet))) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

} // namespace content
