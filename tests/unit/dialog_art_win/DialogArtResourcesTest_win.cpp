// The settings dialog loads its pictures from the program's own resources by these names and ids;
// the program file is opened as data, so nothing of it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = std::string(LR_BINARY_DIR) + "/Lumareef/Lumareef.scr";
        m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr) << path << " error " << GetLastError();
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
};

TEST_F(ProgramResources, RandomFishBitmapHasTheSpeciesIconSize)
{
    auto* bitmap = static_cast<HBITMAP>(LoadImageA(m_module, "FISHRANDOM.BMP", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    BITMAP info{};
    ASSERT_NE(GetObjectA(bitmap, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 80);
    EXPECT_EQ(info.bmHeight, 40);
    EXPECT_EQ(info.bmBitsPixel, 24);
    DeleteObject(bitmap);
}

TEST_F(ProgramResources, SpeakerIconsLoadAtBothSizesWithAlpha)
{
    for (int id : {208, 210})
        for (int side : {16, 32}) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(side));
            auto* icon = static_cast<HICON>(LoadImageA(m_module, MAKEINTRESOURCEA(id), IMAGE_ICON, side, side, 0));
            ASSERT_NE(icon, nullptr) << GetLastError();
            ICONINFO parts{};
            ASSERT_TRUE(GetIconInfo(icon, &parts));
            BITMAP colour{};
            ASSERT_NE(parts.hbmColor, nullptr);
            ASSERT_NE(GetObjectA(parts.hbmColor, sizeof(colour), &colour), 0);
            EXPECT_EQ(colour.bmWidth, side);
            EXPECT_EQ(colour.bmHeight, side);
            // Alpha survives: clear corners, a solid glyph and soft edges between them.
            BITMAPINFO format{};
            format.bmiHeader.biSize = sizeof(format.bmiHeader);
            format.bmiHeader.biWidth = side;
            format.bmiHeader.biHeight = -side; // top-down
            format.bmiHeader.biPlanes = 1;
            format.bmiHeader.biBitCount = 32;
            format.bmiHeader.biCompression = BI_RGB;
            std::vector<uint32_t> pixels(size_t(side) * side);
            HDC screen = GetDC(nullptr);
            EXPECT_EQ(GetDIBits(screen, parts.hbmColor, 0, UINT(side), pixels.data(), &format, DIB_RGB_COLORS), side);
            ReleaseDC(nullptr, screen);
            int clear = 0, solid = 0, soft = 0;
            for (uint32_t p : pixels) {
                const uint32_t alpha = p >> 24;
                clear += alpha == 0;
                solid += alpha == 255;
                soft += alpha > 0 && alpha < 255;
            }
            EXPECT_EQ(pixels[0] >> 24, 0u);
            EXPECT_GT(clear, side * side / 4);
            EXPECT_GT(solid, side * side / 8);
            EXPECT_GT(soft, 0);
            DeleteObject(parts.hbmColor);
            DeleteObject(parts.hbmMask);
            DestroyIcon(icon);
        }
}

} // namespace
